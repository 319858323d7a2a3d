#include "horse/ObjectiveHandler.h"

#include "core/HorseLevelFiles.h"
#include "horse/HorseLevel.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "platform/rider/HorseController.h"
#include "platform/rider/RiderCamera.h"

ObjectiveHandler::ObjectiveHandler() {
  Expose("skyboxOn", &ObjectiveHandler::skyboxOn);
  Expose("level_caseScenerio", &ObjectiveHandler::level_caseScenerio);
  Expose("wait", &ObjectiveHandler::wait);
}

void ObjectiveHandler::Awake() {
  instance = this;
  // A "Level" past the levels that exist (ten levels; a win at level 9 or 10 raises it further) opens
  // the last one that has content rather than an empty scene.
  currentLevel = HorseLevelFiles::Playable(engine::PlayerPrefs::GetInt("Level"));
  skyboxOn(currentLevel);
  engine::Log::Info("current level is" + std::to_string(currentLevel));
  if (currentLevel < 0 || currentLevel >= static_cast<int>(AllObjectives.size())) return;
  const std::string& content = AllObjectives[static_cast<std::size_t>(currentLevel)].Levelobj;
  if (content.empty()) return;
  levelObject = engine::Resources::Instantiate(content);
  auto* track = levelObject ? levelObject->GetComponentInChildren<HorseLevelPath>(true) : nullptr;
  if (!track) {  // refused when it was built (the log says why)
    if (levelObject) engine::Destroy(levelObject.get());
    levelObject = nullptr;
    return;
  }
  path = track->points;
  fences = track->fences;
  if (Rider)
    if (auto* rider = Rider->GetComponent<engine::HorseRider>()) rider->startsMounted = true;
}

void ObjectiveHandler::Start() {
  if (!levelObject) {
    // A damaged or missing level file (named on the log when it was read) leaves nothing to ride.
    engine::Log::Error("KV >> horse level " + std::to_string(currentLevel) + " has no content; back to the menu");
    engine::SceneManager::LoadScene("Menu");
    return;
  }
  level_caseScenerio();
}

void ObjectiveHandler::skyboxOn(int level) {
  engine::Log::Info("sky" + std::to_string(level));
  if (level >= 0 && level < static_cast<int>(otherskybox.size()) && otherskybox[static_cast<std::size_t>(level)])
    engine::RenderSettings::SetSkybox(otherskybox[static_cast<std::size_t>(level)]);
}

void ObjectiveHandler::level_caseScenerio() {
  const auto i = static_cast<std::size_t>(currentLevel);
  auto pose = [i](const engine::Ref<engine::GameObject>& who, const std::vector<engine::Ref<engine::GameObject>>& at) {
    if (!who || i >= at.size() || !at[i]) return;
    who->transform().SetPositionAndRotation(at[i]->transform().position(), at[i]->transform().rotation());
  };
  pose(Player, PlayerSpawnPiont);
  pose(Rider, RiderSpawnpoint);
  pose(mainCamera, PlayerSpawnPiont);
  if (mainCamera)
    if (auto* follow = mainCamera->GetComponent<engine::RiderCamera>()) follow->Snap();
}

void ObjectiveHandler::wait() {
  level_caseScenerio();
}
