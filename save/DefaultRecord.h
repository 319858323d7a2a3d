#pragma once
// The default record: a new save record with the level and vehicle arrays the game's content
// gives (content/save/default_record.json).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/Resources.h"
#include "save/Prefs_Data.h"

struct DefaultRecordContent {
  std::vector<bool> levelsUnlocked_Mode1;
  std::vector<int32_t> levelsStars_Mode1;
  std::vector<bool> levelsUnlocked_Mode2;
  std::vector<int32_t> levelsStars_Mode2;
  std::vector<bool> vehiclesUnlocked;
  int32_t goldCoins = 0;
};

inline constexpr const char* kDefaultRecordFile = "save/default_record.json";

// 20 levels per mode and 27 vehicles, with level 0 of each mode and vehicle 0 open.
DefaultRecordContent BuiltInDefaultRecordContent();
// Validates a parsed document; nothing on the first error, which goes to `error`.
std::optional<DefaultRecordContent> ReadDefaultRecordContent(const nlohmann::json& root, const std::string& file,
                                                             engine::ContentError* error);
// Reads the content file; a missing or bad file is one log line and the built-in content.
DefaultRecordContent LoadDefaultRecordContent();

// A new record (initial values, dates from now) with the content's arrays and coins.
Prefs_Data MakeDefaultRecord();
Prefs_Data MakeDefaultRecord(const DefaultRecordContent& content);
