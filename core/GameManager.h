#pragma once
// The game-wide manager on the start-up object: start-up sequence, scene loads (each one saves),
// the active-screen list and its coins-text broadcast, the screen factory, the log and analytics
// lines, and the saves on focus loss and quit.
//
// GameManager.cpp holds the life cycle, scene loads, screen list and logs; GameManagerScreens.cpp
// the screen factory (one table of screen paths); GameManagerAnalytics.cpp the analytics lines.
#include <string>
#include <vector>

#include "platform/Object.h"

class GameManager : public engine::Behaviour {
 public:
  GameManager();
  ~GameManager() override;

  // ---- state ----
  bool FirstShowMegaOffer() const { return firstShowMegaOffer; }
  void SetFirstShowMegaOffer(bool v) { firstShowMegaOffer = v; }
  const std::vector<engine::Ref<engine::GameObject>>& ActiveUiObjects() const { return activeUiObjects; }

  // ---- life cycle ----
  void Awake() override;
  void Start() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;

  // ---- scene loads: loading screen, load, save ----
  void LoadLevel(int _index, bool _showLoading);
  void Load_MenuScene(bool _showLoading);
  void Load_GameScene(bool _showLoading, int _gameSceneIndex, float delay);
  void delay();   // shows the privacy-policy screen
  void delay2();  // loads scene 1

  // ---- active screens ----
  void Add_ActiveUI(engine::GameObject* screen);
  void Remove_ActiveUI(engine::GameObject* screen);
  void UpdateCoinsTxtHandling();

  // ---- queries ----
  bool IsNetworkAvailable() const;
  std::string Get_CurGameModeName() const;
  std::string Get_RateUsLink() const;

  // ---- log lines ----
  void Log(const std::string& str);
  void Log(const std::string& str, const std::string& col);
  void Permanent_Log(const std::string& str);
  void Log_ImplementationError(const std::string& str);

  // ---- analytics lines ----
  void Log_Analytic(const std::string& str);
  void FBAnalytic_EventLevel_Started(const std::string& Mode, const std::string& level);
  void FBAnalytic_EventLevel_Complete(const std::string& Mode, const std::string& level);
  void FBAnalytic_EventLevel_Fail(const std::string& Mode, const std::string& level);
  void FBAnalytic_EventDesign(const std::string& eventName);

  // ---- screen factory ----
  void InstantiateUI_Main();
  void InstantiateUI_HUD();
  engine::GameObject* InstantiateUI_Loading();
  engine::GameObject* InstantiateUI_FakeLoading();
  void InstantiateUI_Pause();
  void InstantiateUI_Settings();
  void InstantiateUI_LanguagePanel();
  void InstantiateUI_ModeSelection();
  void InstantiateUI_RampMissionLevelSelection();
  void InstantiateUI_VehicleSelection();
  void InstantiateUI_Quit();
  void InstantiateUI_Shop();
  void InstantiateUI_RateUs();
  void InstantiateUI_LevelComplete();
  void InstantiateUI_LevelFail();
  void InstantiateUI_Revive();
  void InstantiateUI_OutOfTime();
  void InstantiateUI_Blink();
  void InstantiateUI_PrivacyPolicy();
  void Instantiate_DailyReward();
  void Instantiate_Sure();
  void Instantiate_Message(const std::string& _str, const std::string& _heading);
  void Instantiate_MessageTryCar(const std::string& _str, const std::string& _heading);
  void Instantiate_Message2(const std::string& _str, const std::string& _heading);
  void Instantiate_Waiting(const std::string& _str, const std::string& _heading);
  void Instantiate_SufficientMessage(const std::string& _str, const std::string& _heading);
  void Instantiate_ModeLockedMessage(const std::string& _str, const std::string& _heading);
  void Instantiate_UnlockCarMsg(int _val);
  void Instantiate_CoinEffect();
  void Instantiate_MegaOffer();
  void Instantiate_LowCoinUnlockCar(int _val);

  // ---- local-notification hooks (no behaviour) ----
  void NotificationsOpen(const std::string& eventname);
  void InitializeNotificationCheck();
  void RegisterNotificationChannel();
  void ScheduleDailyRewardNotification();
  void UpdateDailyRewardNotification();
  void ScheduleTestNotification();
  void NotificationHandling();

 private:
  void LoadSceneAndSave(int index);

  bool firstShowMegaOffer = false;
  std::vector<engine::Ref<engine::GameObject>> activeUiObjects;
  int coinsListener = 0;  // the save record's coin announcement
};
