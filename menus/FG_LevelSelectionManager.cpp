/*
 * Shows which horse levels are open and launches the chosen one. Start locks all entries and then
 * opens the permitted range, while a choice is written to PlayerPrefs before a delayed NextUI
 * loads the scene.
 */
#include "menus/FG_LevelSelectionManager.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/HorseLevelFiles.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/UI.h"

namespace {
constexpr const char* kHorseScene = "HorseRiderGamePlayScene";

// Keeps the button and the lock overlay opposite to each other. The entry must not be null.
void SetOpen(engine::GameObject* entry, bool open) {
  engine::Transform& t = entry->transform();
  // Child 3 is read below, so at least four children are needed; a shorter entry is logged and
  // left as it was.
  if (t.childCount() < 4) {
    engine::Log::Error("FG_LevelSelectionManager: entry '" + entry->name + "' lacks its button or lock");
    return;
  }
  if (auto* b = t.GetChild(0)->gameObject().GetComponent<engine::Button>()) b->interactable = open;
  t.GetChild(3)->gameObject().SetActive(!open);
}
}  // namespace

FG_LevelSelectionManager::FG_LevelSelectionManager() {
  Expose("selectedLevel", &FG_LevelSelectionManager::selectedLevel);
  // selectedLevel passes this same string to Invoke, so the two must stay equal.
  Expose("NextUI", &FG_LevelSelectionManager::NextUI);
  Expose("OnPress_Back", &FG_LevelSelectionManager::OnPress_Back);
}

void FG_LevelSelectionManager::Start() {
  for (engine::GameObject* entry : Levels) SetOpen(entry, false);
  UnlockLevelNo = engine::PlayerPrefs::GetInt("unlocked");
  // A negative value leaves all entries locked.
  if (UnlockLevelNo < 0) return;
  // A level without content is never offered, whatever "unlocked" says.
  const int last = std::min({UnlockLevelNo, static_cast<int>(Levels.size()) - 1, HorseLevelFiles::Count() - 1});
  // The bound is inclusive. With "unlocked" at 4, ten entries and three level files, last is
  // min(4, 9, 2) = 2 and entries 0 to 2 open. With no entries or no files it is -1 and nothing
  // opens.
  for (int i = 0; i <= last; ++i) SetOpen(Levels[static_cast<std::size_t>(i)], true);
}

void FG_LevelSelectionManager::Update() {
  UnlockLevelNo = engine::PlayerPrefs::GetInt("unlocked");
}

void FG_LevelSelectionManager::selectedLevel(int num) {
  engine::PlayerPrefs::SetInt("Level", num);
  engine::Log::Info("Current level is = " + std::to_string(engine::PlayerPrefs::GetInt("Level")));
  SoundsManager::PlayButtonPress();
  if (GameManager* gm = Toolbox::GameManager()) fakeLoading_ = gm->InstantiateUI_FakeLoading();
  Invoke("NextUI", kNextUiWait);
}

void FG_LevelSelectionManager::NextUI() {
  if (fakeLoading_) engine::Destroy(fakeLoading_.get());
  // Straight to the engine, in the background: no loading screen and no save on the way.
  engine::SceneManager::LoadSceneAsync(kHorseScene);
}

void FG_LevelSelectionManager::OnPress_Back() {
  SoundsManager::PlayButtonPress();
  gameObject().SetActive(false);
}
