#pragma once
// The save record as an [MS-NRBF] class record: the member table, and the mapping both ways.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "save/Nrbf.h"
#include "save/Prefs_Data.h"

// The library record names the code module that declares Prefs_Data. Fixed for every save we
// write; it is the name the game's earlier builds used, so their saves and ours are the same format.
inline constexpr std::string_view kPrefsLibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kPrefsClassName = "Prefs_Data";

namespace PrefsRecord {

// What a save file may hold, for the game's loader and the save tool alike: a record the tool
// writes is one the game reads. A save is about 1.3 KB; these leave room for far more content.
inline constexpr nrbf::Limits kLimits{
    .maxBytes = 1u << 20,
    .maxMembers = 256,
    .maxArrayLength = 1u << 16,
    .maxStringBytes = 1u << 16,
};
// A record whose every value is within the limits makes a file within them: two Int32 arrays,
// three Boolean arrays, the name, and less than 4 KB of everything else.
static_assert(2 * 4 * kLimits.maxArrayLength + 3 * kLimits.maxArrayLength + kLimits.maxStringBytes + 4096 <=
              kLimits.maxBytes);

// One alternative per member type, in the same order as nrbf::MemberValue's alternatives, so a
// member's stream type matches its field exactly when the two indices are equal.
using FieldPtr = std::variant<bool Prefs_Data::*, int32_t Prefs_Data::*, float Prefs_Data::*,
                              engine::DateTime Prefs_Data::*, std::optional<std::string> Prefs_Data::*,
                              std::vector<bool> Prefs_Data::*, std::vector<int32_t> Prefs_Data::*>;

struct Field {
  const char* name;
  FieldPtr ptr;
};

// The 41 members, in file order.
const std::vector<Field>& Fields();
// "Boolean", "Int32", "Single", "DateTime", "String", "Boolean array", "Int32 array".
const char* TypeName(std::size_t typeIndex);

nrbf::ClassRecord ToRecord(const Prefs_Data& prefs);

// Refuses, with a reason, a record of the 41 members whose values the loader would refuse: a text or
// an array beyond kLimits, a date beyond the last tick of 9999-12-31.
bool CheckValues(const nrbf::ClassRecord& record, std::string* error);

// A record as read from a file made into exactly the 41 members in file order: matched by name,
// unknown members dropped. A member the file lacks takes its value from `initial` (the 41 members of
// the default record) and its name goes to `missing`. Refused with a reason: a root of another
// class, a member of another type (also one the format has but the record does not use, such as
// UInt32), and values CheckValues refuses.
std::optional<nrbf::ClassRecord> Normalize(const nrbf::ClassRecord& record, const nrbf::ClassRecord& initial,
                                           std::vector<std::string>* missing, std::string* error);

// From a normalised record. A null array is refused: the record in use always has its arrays.
bool ToPrefs(const nrbf::ClassRecord& normalized, Prefs_Data& out, std::string* error);

// The whole save file.
std::string Encode(const Prefs_Data& prefs);
// Reads a save file into `out`. Members the file lacks keep the values `out` holds (pass the default
// record) and are named in `missing`. On a refusal `out` is unchanged.
bool Decode(std::string_view bytes, Prefs_Data& out, std::string* error, std::vector<std::string>* missing = nullptr);

}  // namespace PrefsRecord
