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

// A record as read from a file made into exactly the 41 members in file order: matched by name,
// unknown members dropped, a missing member given the zero value of its type (false, 0, 0.0, the
// zero date, null). A root of another class or a member of another type is refused with a reason.
std::optional<nrbf::ClassRecord> Normalize(const nrbf::ClassRecord& record, std::string* error);

// From a normalised record. A null array is refused: the record in use always has its arrays.
bool ToPrefs(const nrbf::ClassRecord& normalized, Prefs_Data& out, std::string* error);

// The whole save file.
std::string Encode(const Prefs_Data& prefs);
bool Decode(std::string_view bytes, Prefs_Data& out, std::string* error);

}  // namespace PrefsRecord
