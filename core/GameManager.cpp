// GameManager: life cycle, scene loads, the active-screen list and the log lines.
#include "core/GameManager.h"

#include <algorithm>

#include "core/Toolbox.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "save/DB.h"

GameManager::GameManager() {
  Expose("delay", &GameManager::delay);
  Expose("delay2", &GameManager::delay2);
  // Every coin balance change refreshes the coin labels of the listed screens.
  coinsListener = Prefs_Data::AddCoinsListener([this] { UpdateCoinsTxtHandling(); });
  DB::noteLine = [this](const std::string& line) { Log(line); };
}

GameManager::~GameManager() {
  Prefs_Data::RemoveCoinsListener(coinsListener);
  DB::noteLine = nullptr;
}

void GameManager::Awake() {
  engine::Application::SetNeverSleep(true);
}

void GameManager::Start() {
  activeUiObjects.clear();
  const DB* db = Toolbox::DB();
  Invoke(db && db->prefs.firstRun ? "delay" : "delay2", 15);
}

void GameManager::OnApplicationFocus(bool focused) {
  if (focused) return;
  engine::Log::Info("Out of fucus");
  if (DB* db = Toolbox::DB()) db->Save_Binary_Prefs();
}

void GameManager::OnApplicationQuit() {
  if (DB* db = Toolbox::DB()) db->Save_Binary_Prefs();
}

// ---------------------------------------------------------------- scene loads

// Every load shows the loading screen, asks for the scene (switched at the end of the frame) and
// saves, in that order; so a change made after the call waits for the next save.
void GameManager::LoadSceneAndSave(int index) {
  InstantiateUI_Loading();
  engine::Engine::Get().LoadScene(index);
  if (DB* db = Toolbox::DB()) db->Save_Binary_Prefs();
}

void GameManager::LoadLevel(int _index, bool /*_showLoading*/) {
  LoadSceneAndSave(_index);
}
void GameManager::Load_MenuScene(bool /*_showLoading*/) {
  LoadSceneAndSave(1);
}
void GameManager::Load_GameScene(bool /*_showLoading*/, int _gameSceneIndex, float /*delay*/) {
  LoadSceneAndSave(_gameSceneIndex);
}
void GameManager::delay() {
  InstantiateUI_PrivacyPolicy();
}
void GameManager::delay2() {
  LoadSceneAndSave(1);
}

// ---------------------------------------------------------------- active screens

void GameManager::Add_ActiveUI(engine::GameObject* screen) {
  std::erase_if(activeUiObjects, [](const engine::Ref<engine::GameObject>& r) { return !r; });
  if (screen) activeUiObjects.emplace_back(screen);
}

void GameManager::Remove_ActiveUI(engine::GameObject* screen) {
  std::erase_if(activeUiObjects, [](const engine::Ref<engine::GameObject>& r) { return !r; });
  if (!screen) return;
  auto it = std::find(activeUiObjects.begin(), activeUiObjects.end(), screen);
  if (it != activeUiObjects.end()) activeUiObjects.erase(it);
}

void GameManager::UpdateCoinsTxtHandling() {
  if (activeUiObjects.empty()) return;
  // A screen may close (and leave the list) inside its own refresh: walk a copy, and skip the
  // screens that are gone or no longer listed by the time their turn comes.
  const std::vector<engine::Ref<engine::GameObject>> screens = activeUiObjects;
  for (const auto& ref : screens) {
    engine::GameObject* screen = ref.get();
    if (!screen || screen->IsBeingDestroyed()) continue;
    if (std::find(activeUiObjects.begin(), activeUiObjects.end(), screen) == activeUiObjects.end()) continue;
    try {
      screen->SendMessage("UpdateTxts");
    } catch (...) {
      // A label refresh never stops the game or the other screens.
    }
  }
}

// ---------------------------------------------------------------- queries

bool GameManager::IsNetworkAvailable() const {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

std::string GameManager::Get_CurGameModeName() const {
  const DB* db = Toolbox::DB();
  return db && db->prefs.lastSelectedGameMode != 0 ? "TALSORN_21" : "KORVEX_21";
}

std::string GameManager::Get_RateUsLink() const {
  return engine::Application::identifier();
}

// ---------------------------------------------------------------- log lines

void GameManager::Log(const std::string& str) {
  engine::Log::Info("<color=green> LOG -> </color>" + str);
}
void GameManager::Log(const std::string& /*str*/, const std::string& /*col*/) {}
void GameManager::Permanent_Log(const std::string& /*str*/) {}
void GameManager::Log_ImplementationError(const std::string& /*str*/) {}

// ---------------------------------------------------------------- local-notification hooks

void GameManager::NotificationsOpen(const std::string& /*eventname*/) {}
void GameManager::InitializeNotificationCheck() {}
void GameManager::RegisterNotificationChannel() {}
void GameManager::ScheduleDailyRewardNotification() {}
void GameManager::UpdateDailyRewardNotification() {}
void GameManager::ScheduleTestNotification() {}
void GameManager::NotificationHandling() {}
