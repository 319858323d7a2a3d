#pragma once
// The save record as JSON, for the save tools and the runner: every field under its own name, in
// member order; dates as {"ticks": N, "kind": 0|1|2}; an absent text or array as null; a float
// that is not finite as "NaN", "Infinity" or "-Infinity".
#include <nlohmann/json.hpp>
#include <string>

#include "save/Nrbf.h"
#include "save/Prefs_Data.h"

nlohmann::json PrefsToJson(const Prefs_Data& prefs);
nlohmann::ordered_json PrefsToOrderedJson(const Prefs_Data& prefs);
// Sets the fields the object names and leaves the others as they are; unknown fields, values of
// the wrong type or range or beyond the save file's limits, and null arrays are refused with a
// reason and change nothing.
bool PrefsFromJson(const nlohmann::json& json, Prefs_Data& prefs, std::string* error);

// The same on the record level, where arrays may be null (a save file can hold them so). Values
// the loader would refuse (PrefsRecord::CheckValues) are refused here too.
// `record` must hold the 41 members in member order (PrefsRecord::ToRecord or Normalize).
nlohmann::ordered_json RecordToJson(const nrbf::ClassRecord& record);
bool RecordFromJson(const nlohmann::json& json, nrbf::ClassRecord& record, std::string* error);
