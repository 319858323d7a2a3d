/*
 * Declares static helpers that send analytics events, beside strings to name them by, so callers
 * need no object. The helpers differ in the channels they reach: LogDesignEvent sends a design
 * event alone, LogEvent and DesignEvent add a custom event, and both LogResourceEvent overloads
 * send a resource event alone.
 */
#pragma once
// Event names and the event helpers for design, progression, resource and custom events.
#include <string>

#include "platform/analytics/Analytics.h"

class Constant {
 public:
  static constexpr const char* World = "FightingGame";
  static constexpr const char* Point = "Episode";
  static constexpr const char* Phase = "Mission";
  // The helpers in Constant.cpp write out their own "Coins", so a change here does not reach the
  // events they send.
  static constexpr const char* Currency = "Coins";
  static constexpr const char* Currency_Star = "Stars";
  static constexpr const char* RewardedVid = "RewardedVid";
  static constexpr const char* StarInGameplay = "StarInGameplay";
  static constexpr const char* LevelUnlock = "LevelUnlock";
  static constexpr const char* HintReveal = "HintReveal";
  static constexpr const char* LevelComplete = "LevelComplete";
  static constexpr const char* LevelComplete_rAd = "LevelComplete_rAd";
  static constexpr const char* InAPP = "InAPP";
  static constexpr const char* Store = "Store";
  static constexpr const char* Tutorial = "Tutorial";

  static void LogDesignEvent(const std::string& eventName);
  static void LogEvent(const std::string& Message);
  static void DesignEvent(const std::string& str);
  static void OpenShopEventLog();
  static void MissionOrLevelStartedEventLog(const std::string& GameMode, int LevelNumber);
  static void MissionOrLevelFailEventLog(const std::string& GameMode, int LevelNumber);
  static void MissionOrLevelCompletedEventLog(const std::string& GameMode, int LevelNumber);
  static void ItemPurchaseEventLog(const std::string& ItemName, int ItemPrice);
  static void LogResourceEvent(engine::ResourceFlowType flowType, const std::string& currency, float amount,
                               const std::string& itemType, const std::string& itemId);
  // Told apart from the overload above by its three arguments. It fixes the currency to "Coins",
  // sends an empty item id and writes no log line.
  static void LogResourceEvent(bool isAdd, float Ammount, const std::string& ItemType);
  static void FirebaseEvent(const std::string& str);

  // How an amount is written in the resource log line: shortest form, no trailing ".0".
  static std::string FormatAmount(float amount);
};
