/*
 * Joins event names, game modes and numbers into strings and hands them to the Analytics
 * singleton. The helpers keep no state, so they can be called in any order. Level, shop and
 * purchase events go out twice, as a custom event and as a design, progression or resource event,
 * each with its own text; changing one string leaves the other as it was.
 */
#include "monetisation/Constant.h"

#include <fmt/format.h>

#include "platform/Log.h"

using engine::Analytics;

void Constant::LogDesignEvent(const std::string& eventName) {
  engine::Log::Info("event Is:: " + eventName);
  Analytics::Get().NewDesignEvent(eventName);
}

void Constant::LogEvent(const std::string& Message) {
  Analytics::Get().CustomEvent(Message);
  Analytics::Get().NewDesignEvent(Message);
}

void Constant::DesignEvent(const std::string& str) {
  Analytics::Get().CustomEvent(str);
  Analytics::Get().NewDesignEvent(str);
}

void Constant::OpenShopEventLog() {
  Analytics::Get().CustomEvent("OpenShop");
  Analytics::Get().NewDesignEvent("OpenShop");
}

// For mode "Ramp" and level 3 the custom event is "LevelStarted_Ramp_Level_3"; the progression
// event gets "_Ramp" and "Level_3" as two separate parts.
void Constant::MissionOrLevelStartedEventLog(const std::string& GameMode, int LevelNumber) {
  Analytics::Get().CustomEvent("LevelStarted_" + GameMode + "_Level_" + std::to_string(LevelNumber));
  Analytics::Get().NewProgressionEvent(engine::ProgressionStatus::Start, "_" + GameMode,
                                       "Level_" + std::to_string(LevelNumber));
}

// The custom name says "_Level_Number_" where start and complete say "_Level_", as in
// "LevelFail_Ramp_Level_Number_3"; a filter on these names has to allow for both.
void Constant::MissionOrLevelFailEventLog(const std::string& GameMode, int LevelNumber) {
  Analytics::Get().CustomEvent("LevelFail_" + GameMode + "_Level_Number_" + std::to_string(LevelNumber));
  Analytics::Get().NewProgressionEvent(engine::ProgressionStatus::Fail, "_" + GameMode,
                                       "Level_" + std::to_string(LevelNumber));
}

void Constant::MissionOrLevelCompletedEventLog(const std::string& GameMode, int LevelNumber) {
  Analytics::Get().CustomEvent("LevelComplete_" + GameMode + "_Level_" + std::to_string(LevelNumber));
  // The completion's second level keeps its leading "_", unlike start and fail.
  Analytics::Get().NewProgressionEvent(engine::ProgressionStatus::Complete, "_" + GameMode,
                                       "_Level_" + std::to_string(LevelNumber));
}

// Item "Hat" at 250 gives "Item_Hat_Price250" and a Sink of 250 in "_Coins_", a different currency
// string from the "Coins" of the short LogResourceEvent.
void Constant::ItemPurchaseEventLog(const std::string& ItemName, int ItemPrice) {
  Analytics::Get().CustomEvent("Item_" + ItemName + "_Price" + std::to_string(ItemPrice));
  Analytics::Get().NewResourceEvent(engine::ResourceFlowType::Sink, "_Coins_", static_cast<float>(ItemPrice), ItemName,
                                    "");
}

void Constant::LogResourceEvent(engine::ResourceFlowType flowType, const std::string& currency, float amount,
                                const std::string& itemType, const std::string& itemId) {
  engine::Log::Info("resource:: " + std::string(engine::ToString(flowType)) + "::" + currency + ":" +
                    FormatAmount(amount) + ":" + itemType + ":" + itemId);
  Analytics::Get().NewResourceEvent(flowType, currency, amount, itemType, itemId);
}

// isAdd alone picks the direction; the amount goes on with its sign unchanged.
void Constant::LogResourceEvent(bool isAdd, float Ammount, const std::string& ItemType) {
  Analytics::Get().NewResourceEvent(isAdd ? engine::ResourceFlowType::Source : engine::ResourceFlowType::Sink, "Coins",
                                    Ammount, ItemType, "");
}

void Constant::FirebaseEvent(const std::string&) {}

std::string Constant::FormatAmount(float amount) {
  // 2.5f becomes "2.5", where std::to_string would give "2.500000".
  return fmt::format("{}", amount);
}
