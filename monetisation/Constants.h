/*
 * Holds compile-time values only, with no state and no code, so it can be included anywhere and
 * read without an object. The strings are keys that must match something outside the table, such
 * as a product id or a resource name, while the numbers are plain amounts and indices. Some values
 * come in parts: a folder ends in "/" so that a name can be joined straight to it.
 */
#pragma once
// The game's table of named constants: product ids, coin amounts, costs and rewards, resource
// folders, screen names, scenes and modes.
#include <array>
#include <cstdint>

// The text members are const char*, so == between two of them compares addresses; turn one side
// into a std::string to compare the text.
class Constants {
 public:
  // coin packs
  static constexpr const char* inAppId_coins_5000 = "packone";
  // Product ids are matched as exact text, capitals included, against the ids in the store
  // catalogue. An id the store does not know is refused by InAppHandler::BuyProductID with a log
  // line.
  static constexpr const char* inAppId_coins_20000 = "packtwo";
  static constexpr const char* inAppId_coins_40000 = "packthree";
  static constexpr const char* inAppId_coins_90000 = "packfour";
  // These amounts follow the number in each id's name. InAppHandler::ProcessPurchase pays the
  // catalogue's quantity instead, so changing a value here does not change what a bought pack adds
  // to the balance.
  static constexpr int32_t inAppId_CoinsReward_5000 = 5000;
  static constexpr int32_t inAppId_CoinsReward_20000 = 20000;
  static constexpr int32_t inAppId_CoinsReward_40000 = 40000;
  static constexpr int32_t inAppId_CoinsReward_90000 = 90000;
  // other products
  static constexpr const char* inAppId_unlockAllVehicles = "unlockallcars";
  static constexpr const char* inAppId_unlockAllLevels = "unlockalllevels";
  static constexpr const char* inAppId_noAds = "noads";
  static constexpr const char* inAppId_megaOffer = "MegaOfferVelcora";
  // costs and rewards
  static constexpr int32_t reviveCoinsCost = 100;
  static constexpr int32_t outOfTime_CoinsTimeCost = 100;
  // Kept apart from the cost above, so the rate is set by both: 100 for 30. The rewarded video's
  // 60 is twice that, and changing any of the three shifts the balance.
  static constexpr int32_t outOfTime_CoinsTimeReward = 30;
  static constexpr int32_t rewardedVideo_TimeReward = 60;
  static constexpr int32_t rewardedVideo_StoreCoinReward = 1000;
  static constexpr int32_t mode2UnlockAfterLevels = 3;
  // Seven entries, read with index 0 to 6, adding up to 2330. The size is part of the type: an
  // eighth value does not compile, while removing one without changing the 7 leaves a reward of 0
  // at the end.
  static constexpr std::array<int32_t, 7> dailyReward = {50, 120, 200, 260, 400, 550, 750};
  // timing
  static constexpr int32_t delay_LevelComplete = 0;
  static constexpr float slowmoEffectTimeVal = 0.4f;
  // scenes and modes
  static constexpr int32_t sceneIndex_Menu = 1;
  static constexpr int32_t sceneIndex_GameMode1 = 2;
  // The same scene index as mode 1, so the loaded scene cannot tell the two modes apart; the mode
  // index below can.
  static constexpr int32_t sceneIndex_GameMode2 = 2;
  // Mode indices start at 0 while the names count from 1: Mode1 is 0 and Mode3 is 2.
  static constexpr int32_t gameModeIndex_Mode1 = 0;
  static constexpr int32_t gameModeIndex_Mode2 = 1;
  static constexpr int32_t gameModeIndex_Mode3 = 2;
  static constexpr const char* gameModeName_Mode1 = "KORVEX_21";
  static constexpr const char* gameModeName_Mode2 = "TALSORN_21";
  // resource folders
  static constexpr const char* folderPath_UI = "UI/";
  static constexpr const char* folderPath_Scriptables = "ScriptableObj/";
  static constexpr const char* folderPath_Effects = "Effects/";
  static constexpr const char* folderPath_Prefabs = "Prefabs/";
  // A second path part, to follow a parent folder: after folderPath_Scriptables it gives
  // "ScriptableObj/Levels_Mode1/". The prefab constant further down has the same text, so only the
  // parent tells the two folders apart.
  static constexpr const char* folderPath_Scriptables_Levels_Mode1 = "Levels_Mode1/";
  static constexpr const char* folderPath_Scriptables_Levels_Mode2 = "Levels_Mode2/";
  static constexpr const char* folderPath_Scriptables_VehicleSelection_Vehicles = "Vehicles/";
  static constexpr const char* folderPath_Prefabs_PlayerVehicles = "Vehicles/";
  static constexpr const char* folderPath_Prefabs_Levels_Mode1 = "Levels_Mode1/";
  static constexpr const char* folderPath_Prefabs_Levels_Mode2 = "Levels_Mode2/";
  static constexpr const char* folderPath_Prefabs_VehicleSelection_Vehicles = "Vehicles/";
  // save file
  static constexpr const char* prefsFileName = "data";
  // screen names ("UI/" + name)
  static constexpr const char* uiName_Main = "Main";
  static constexpr const char* uiName_HUD = "HUD";
  static constexpr const char* uiName_Loading = "Loading";
  static constexpr const char* uiName_FakeLoading = "FakeLoading";
  static constexpr const char* uiName_Pause = "Pause";
  static constexpr const char* uiName_Settings = "Settings";
  static constexpr const char* uiName_LanguagePanel = "LanguagePanel";
  static constexpr const char* uiName_ModeSelection = "ModeSelection";
  static constexpr const char* uiName_RampMissionLevelSelection = "RampMissionLevelSelection";
  static constexpr const char* uiName_VehicleSelection = "VehicleSelection";
  static constexpr const char* uiName_Quit = "Quit";
  static constexpr const char* uiName_Store = "Store";
  static constexpr const char* uiName_RateUs = "RateUs";
  static constexpr const char* uiName_LevelComplete = "LevelComplete";
  static constexpr const char* uiName_LevelFail = "LevelFail";
  static constexpr const char* uiName_Revive = "Revive";
  static constexpr const char* uiName_OutOfTime = "OutOfTime";
  static constexpr const char* uiName_Blink = "Blink";
  static constexpr const char* uiName_PrivacyPolicy = "PrivacyPolicy";
  static constexpr const char* uiName_DailyReward = "DailyReward";
  static constexpr const char* uiName_Sure = "Sure";
  static constexpr const char* uiName_Message = "Message";
  static constexpr const char* uiName_MessageTryCar = "MessageTryCar";
  static constexpr const char* uiName_Message2 = "Message2";
  // The value, not the constant's name, becomes part of the resource path. Its spelling has to
  // equal the resource's name letter for letter, so change both together.
  static constexpr const char* uiName_SufficientMessage = "SufficeintMessage";
  static constexpr const char* uiName_ModeLockedMessage = "ModeLockedMessage";
  static constexpr const char* uiName_UnlockCarMsg = "UnlockCarMsg";
  static constexpr const char* uiName_MegaOffer = "MegaOffer";
  static constexpr const char* uiName_LowCoinVehicleBuy = "LowCoinVehicleBuy";
  static constexpr const char* uiName_Waiting = "Waiting";
  static constexpr const char* uiCoinEffect = "CoinsEffect";
  // waiting box
  static constexpr const char* WaitingTxt = "PLEASE WAIT!";
  static constexpr const char* WaitingHead = "LOADING...";
  // Links and identifiers. The links the game opens are settings (content/settings/links.json,
  // core/GameLinks.h); these are their names here. The built-in cross-promotion copy and its key are
  // not kept in code: the promotion folder reads them from its content. The ad units are the house
  // network's, which needs no secret.
  static constexpr const char* link_StoreInitial = "";
  static constexpr const char* link_Facebook = "";
  static constexpr const char* link_MoreGames = "https://play.google.com/store/apps/developer?id=Stuntdrive+Games";
  static constexpr const char* link_PrivacyPolicy = "https://stuntdrive.example.com/privacy-policy";
  static constexpr const char* link_AdIconFile = "https://stuntdrive.example.com/promotion.txt";
  static constexpr const char* localAdIconFile = "";
  static constexpr const char* cipherPassword = "";
  static constexpr const char* localAdAppIdentifier = "com.stuntdrive.game";
  static constexpr const char* admob_BAd_ID = "house-banner";
  static constexpr const char* admob_IAd_ID = "house-interstitial";
  static constexpr const char* admob_RAd_ID = "house-rewarded";
};
