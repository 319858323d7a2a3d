/*
 * Steps through the panels by index: Start, the next and previous steps and the direct jumps go
 * through ShowUI, which turns the old panel off and records the new one. Stepping past the end
 * asks the game manager for the game scene and destroys this object. The horse mode bypasses the
 * list: it puts up a loading screen and turns its own object on after a timed wait.
 */
#include "core/UIManager.h"

#include "core/GameManager.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/audio/Audio.h"
#include "save/DB.h"

UIManager::UIManager() {
  Expose("ShowUI", &UIManager::ShowUI);
  Expose("ShowNextUI", &UIManager::ShowNextUI);
  Expose("ShowPrevUI", &UIManager::ShowPrevUI);
  Expose("DirectShowShop", &UIManager::DirectShowShop);
  Expose("DirectShowShopAfterLevelComplete", &UIManager::DirectShowShopAfterLevelComplete);
  Expose("DirectShowMain", &UIManager::DirectShowMain);
  Expose("HorseMode", &UIManager::HorseMode);
  Expose("Onclick", &UIManager::Onclick);
}

void UIManager::Start() {
  if (SoundsManager* sm = Toolbox::Soundmanager()) sm->PlayMusic_Menu();
  // Once the key is stored, later Starts open panel 2, also on a return to the menu in the same
  // run.
  if (engine::PlayerPrefs::GetInt("FirstTime") == 0) {
    ShowUI(0);
    engine::PlayerPrefs::SetInt("FirstTime", 1);
  } else {
    ShowUI(2);
  }
}

void UIManager::ShowUI(int _index) {
  // A bad index or a null entry leaves the panel on screen as it was.
  if (_index < 0 || _index >= static_cast<int>(uiList.size()) || !uiList[static_cast<size_t>(_index)]) {
    engine::Log::Error("UIManager: no panel " + std::to_string(_index) + " in a list of " +
                       std::to_string(uiList.size()));
    return;
  }
  engine::GameObject* panel = uiList[static_cast<size_t>(_index)];
  panel->SetActive(true);
  // Showing the panel that is already shown must leave it on.
  if (curUIObj && curUIObj.get() != panel) curUIObj->SetActive(false);
  curUiIndex = _index;
  curUIObj = panel;
}

void UIManager::ShowNextUI() {
  ++curUiIndex;
  // With three panels, a step from index 2 gives 3, which is past the end and starts the game
  // scene.
  if (curUiIndex < static_cast<int>(uiList.size())) {
    ShowUI(curUiIndex);
    return;
  }
  if (GameManager* gm = Toolbox::GameManager()) {
    const DB* db = Toolbox::DB();
    gm->Load_GameScene(true, db ? db->prefs.Get_LastSelectedGameModeSceneIndex() : 2, 5);
  }
  engine::Destroy(&gameObject());
}

void UIManager::ShowPrevUI() {
  // From index 0 this gives -1, which is put back to 0 with the panel left as it is.
  --curUiIndex;
  if (curUiIndex >= 0)
    ShowUI(curUiIndex);
  else
    curUiIndex = 0;
}

void UIManager::DirectShowShop() {
  directShowingShop = true;
  ShowUI(shopIndex);
}

void UIManager::DirectShowShopAfterLevelComplete() {
  directShowingShop = false;
  ShowUI(shopIndex);
}

void UIManager::DirectShowMain() {
  directShowingShop = false;
  ShowUI(0);
}

void UIManager::HorseMode() {
  SoundsManager::PlayButtonPress();
  engine::GameObject* fake = nullptr;
  if (GameManager* gm = Toolbox::GameManager()) fake = gm->InstantiateUI_FakeLoading();
  StartCoroutine(HorseModeAfterWait(fake));
}

// The loading screen also removes itself after 8 seconds, so it may be gone when this resumes; the
// weak Ref then tests null and the destroy is skipped.
engine::Coroutine UIManager::HorseModeAfterWait(engine::Ref<engine::GameObject> fakeLoading) {
  co_await engine::Wait(kHorseModeWait);
  if (fakeLoading) engine::Destroy(fakeLoading.get());
  if (HorseLevels) HorseLevels->SetActive(true);
}

void UIManager::Onclick(const std::string& sound) {
  if (SoundsManager* sm = Toolbox::Soundmanager()) sm->PlaySound(engine::AudioClips::Get(sound));
}
