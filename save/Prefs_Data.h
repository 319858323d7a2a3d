#pragma once
// The one save record: every bit of player progress and every setting. The save store owns the
// instance in use (Toolbox::DB()->prefs); everything else changes it in place.
//
// Fields are declared in the save file's member order; keep the two in step (save/PrefsRecord.cpp).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/DateTime.h"

class Prefs_Data {
 public:
  // A new record: the initial values below, and the two unlock dates counted from local now.
  // The arrays stay empty here; the save store fills them from the default record (content).
  Prefs_Data();

  bool gameAudio = true;
  bool gameSound = true;
  float soundVolume = 1.0f;
  float musicVolume = 0.4f;
  int32_t goldCoins = 0;  // change it through SetGoldCoins: that announces the change
  int32_t highScore = 0;
  std::optional<std::string> playerName;
  bool fbLoggedIn = false;
  bool soundMute = false;
  bool firstRun = true;
  bool tutorialShowed = false;
  bool appRated = false;
  bool userConsent = false;
  int32_t lastLevelStartAnimation = 0;
  int32_t lastSelectedGameMode = 0;
  int32_t lastSelectedLevel_Mode1 = 0;
  int32_t lastSelectedLevel_Mode2 = 0;
  std::vector<bool> levelsUnlocked_Mode1;
  std::vector<int32_t> levelsStars_Mode1;
  std::vector<bool> levelsUnlocked_Mode2;
  std::vector<int32_t> levelsStars_Mode2;
  bool mode2Unlocked = false;
  bool noAdsPurchased = false;
  bool megaOfferPurchased = false;
  bool allLevelsUnlocked = false;
  int32_t lastSelectedVehicle = 0;
  std::vector<bool> vehiclesUnlocked;
  int32_t dailyRewardDay = 0;
  engine::DateTime nextDailyRewardTime;
  engine::DateTime classicMode_unlockDateTime;
  engine::DateTime freeMode_unlockDateTime;
  int32_t dynamicDailyRewardItemNumber1 = -1;
  int32_t scheduledNotificationId = -1;
  float engineTorque = 380.0f;
  float brakeTorque = 75000.0f;
  float maxspeed = 240.0f;
  float engineInertia = 1.5f;
  float steeringSensitivity = 12.0f;
  float downForce = 30.0f;
  float sidewayFriction = 2.0f;
  bool autoGetVal = false;

  // ---- properties: plain reads and writes, except that setting the coins refreshes the labels ----
  bool GameAudio() const { return gameAudio; }
  void SetGameAudio(bool v) { gameAudio = v; }
  bool GameSound() const { return gameSound; }
  void SetGameSound(bool v) { gameSound = v; }
  float SoundVolume() const { return soundVolume; }
  void SetSoundVolume(float v) { soundVolume = v; }
  float MusicVolume() const { return musicVolume; }
  void SetMusicVolume(float v) { musicVolume = v; }
  int32_t GoldCoins() const { return goldCoins; }
  // Stores the balance and always announces it to the coin listeners, even for the same value.
  void SetGoldCoins(int32_t v);
  // The coin listeners (the game manager refreshes the coin labels); an id for RemoveCoinsListener.
  static int AddCoinsListener(std::function<void()> listener);
  static void RemoveCoinsListener(int id);
  int32_t HighScore() const { return highScore; }
  void SetHighScore(int32_t v) { highScore = v; }
  const std::optional<std::string>& PlayerName() const { return playerName; }
  void SetPlayerName(std::optional<std::string> v) { playerName = std::move(v); }
  bool FbLoggedIn() const { return fbLoggedIn; }
  void SetFbLoggedIn(bool v) { fbLoggedIn = v; }
  bool SoundMute() const { return soundMute; }
  void SetSoundMute(bool v) { soundMute = v; }
  bool FirstRun() const { return firstRun; }
  void SetFirstRun(bool v) { firstRun = v; }
  bool TutorialShowed() const { return tutorialShowed; }
  void SetTutorialShowed(bool v) { tutorialShowed = v; }
  bool AppRated() const { return appRated; }
  void SetAppRated(bool v) { appRated = v; }
  bool UserConsent() const { return userConsent; }
  void SetUserConsent(bool v) { userConsent = v; }
  int32_t LastLevelStartAnimation() const { return lastLevelStartAnimation; }
  void SetLastLevelStartAnimation(int32_t v) { lastLevelStartAnimation = v; }
  int32_t LastSelectedGameMode() const { return lastSelectedGameMode; }
  void SetLastSelectedGameMode(int32_t v) { lastSelectedGameMode = v; }
  int32_t LastSelectedLevel_Mode1() const { return lastSelectedLevel_Mode1; }
  void SetLastSelectedLevel_Mode1(int32_t v) { lastSelectedLevel_Mode1 = v; }
  int32_t LastSelectedLevel_Mode2() const { return lastSelectedLevel_Mode2; }
  void SetLastSelectedLevel_Mode2(int32_t v) { lastSelectedLevel_Mode2 = v; }
  std::vector<bool>& LevelsUnlocked_Mode1() { return levelsUnlocked_Mode1; }
  void SetLevelsUnlocked_Mode1(std::vector<bool> v) { levelsUnlocked_Mode1 = std::move(v); }
  std::vector<int32_t>& LevelsStars_Mode1() { return levelsStars_Mode1; }
  void SetLevelsStars_Mode1(std::vector<int32_t> v) { levelsStars_Mode1 = std::move(v); }
  std::vector<bool>& LevelsUnlocked_Mode2() { return levelsUnlocked_Mode2; }
  void SetLevelsUnlocked_Mode2(std::vector<bool> v) { levelsUnlocked_Mode2 = std::move(v); }
  std::vector<int32_t>& LevelsStars_Mode2() { return levelsStars_Mode2; }
  void SetLevelsStars_Mode2(std::vector<int32_t> v) { levelsStars_Mode2 = std::move(v); }
  bool Mode2Unlocked() const { return mode2Unlocked; }
  void SetMode2Unlocked(bool v) { mode2Unlocked = v; }
  bool NoAdsPurchased() const { return noAdsPurchased; }
  void SetNoAdsPurchased(bool v) { noAdsPurchased = v; }
  bool MegaOfferPurchased() const { return megaOfferPurchased; }
  void SetMegaOfferPurchased(bool v) { megaOfferPurchased = v; }
  bool AllLevelsUnlocked() const { return allLevelsUnlocked; }
  void SetAllLevelsUnlocked(bool v) { allLevelsUnlocked = v; }
  int32_t LastSelectedVehicle() const { return lastSelectedVehicle; }
  void SetLastSelectedVehicle(int32_t v) { lastSelectedVehicle = v; }
  std::vector<bool>& VehiclesUnlocked() { return vehiclesUnlocked; }
  void SetVehiclesUnlocked(std::vector<bool> v) { vehiclesUnlocked = std::move(v); }
  int32_t DailyRewardDay() const { return dailyRewardDay; }
  void SetDailyRewardDay(int32_t v) { dailyRewardDay = v; }
  engine::DateTime NextDailyRewardTime() const { return nextDailyRewardTime; }
  void SetNextDailyRewardTime(engine::DateTime v) { nextDailyRewardTime = v; }
  engine::DateTime ClassicMode_UnlockDateTime() const { return classicMode_unlockDateTime; }
  void SetClassicMode_UnlockDateTime(engine::DateTime v) { classicMode_unlockDateTime = v; }
  engine::DateTime FreeMode_UnlockDateTime() const { return freeMode_unlockDateTime; }
  void SetFreeMode_UnlockDateTime(engine::DateTime v) { freeMode_unlockDateTime = v; }
  int32_t DynamicDailyRewardItemNumber1() const { return dynamicDailyRewardItemNumber1; }
  void SetDynamicDailyRewardItemNumber1(int32_t v) { dynamicDailyRewardItemNumber1 = v; }
  int32_t ScheduledNotificationId() const { return scheduledNotificationId; }
  void SetScheduledNotificationId(int32_t v) { scheduledNotificationId = v; }
  float EngineTorque() const { return engineTorque; }
  void SetEngineTorque(float v) { engineTorque = v; }
  float BrakeTorque() const { return brakeTorque; }
  void SetBrakeTorque(float v) { brakeTorque = v; }
  float Maxspeed() const { return maxspeed; }
  void SetMaxspeed(float v) { maxspeed = v; }
  float EngineInertia() const { return engineInertia; }
  void SetEngineInertia(float v) { engineInertia = v; }
  float SteeringSensitivity() const { return steeringSensitivity; }
  void SetSteeringSensitivity(float v) { steeringSensitivity = v; }
  float DownForce() const { return downForce; }
  void SetDownForce(float v) { downForce = v; }
  float SidewayFriction() const { return sidewayFriction; }
  void SetSidewayFriction(float v) { sidewayFriction = v; }
  bool AutoGetVal() const { return autoGetVal; }
  void SetAutoGetVal(bool v) { autoGetVal = v; }

  // How many levels each mode and how many vehicles the game's content has: the default record's
  // array lengths, set by the save store. A save from a newer build may hold longer arrays; they
  // are kept as they are, and every operation below looks only at the entries the content has.
  struct ContentLengths {
    std::size_t levelsMode1 = 20;
    std::size_t levelsMode2 = 20;
    std::size_t vehicles = 27;
  };
  static ContentLengths contentLengths;
  static ContentLengths LengthsOf(const Prefs_Data& defaultRecord);

  // ---- mode-aware operations (mode 0 uses the _Mode1 fields, mode 1 the _Mode2 fields) ----
  // A selected level outside the content reads as the nearest level (a negative one as 0).
  int Get_LastUnlockedLevelofCurrentGameMode() const;
  int Get_LastUnlockedLevelOfGameMode(int _mode) const;
  int Get_LastSelectedLevelOfCurrentGameMode() const;
  void Set_LastSelectedLevelOfCurrentGameMode(int _level);
  void Change_LastSelectedLevelOfCurrentGameMode(int _val);
  int Get_LengthOfLevelsOfCurrentGameMode() const;
  void Unlock_NextLevelOfCurrentGameMode();
  bool Get_LevelUnlockStatusOfCurrentGameMode(int _level) const;
  int Get_LevelStarsOfCurrentGameMode(int _level) const;
  int Get_LastSelectedGameModeSceneIndex() const { return 2; }

  // ---- vehicles and bulk unlocks ----
  int GetLockedItemIndex(int _val) const;
  bool AreAllCarsUnlocked() const;
  void UnlockAllVehicles();
  void UnlockAllLevels();

 private:
  // The selected-level field of the current mode; nullptr for any other mode value.
  int32_t* CurrentSelectedLevel();
  std::vector<bool>* UnlocksOfMode(int mode);
  const std::vector<bool>* UnlocksOfMode(int mode) const;
  const std::vector<int32_t>* StarsOfMode(int mode) const;
  // Entries of a mode's arrays, or of the vehicle array, that the content has levels or vehicles for.
  static std::size_t LevelsOfMode(int mode, std::size_t arrayLength);
  std::size_t Vehicles() const;
  // Moving past the last level lands on a random level from 1 to 17.
  static void ApplyLevelIndexRule(int32_t& level);
};
