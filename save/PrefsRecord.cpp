#include "save/PrefsRecord.h"

#include <type_traits>
#include <unordered_map>

namespace PrefsRecord {

namespace {
#define SD_FIELD(name)       \
  Field {                    \
#name, &Prefs_Data::name \
  }

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// The null of a field that can be absent (the text and the arrays); nothing for the others.
std::optional<nrbf::MemberValue> NullOf(const FieldPtr& ptr) {
  switch (ptr.index()) {
    case 4:
      return std::optional<std::string>{};
    case 5:
      return std::optional<nrbf::BoolArray>{};
    case 6:
      return std::optional<nrbf::IntArray>{};
    default:
      return std::nullopt;
  }
}

std::string TooLong(const char* name, std::size_t size, const char* unit, std::size_t limit) {
  return std::string("member '") + name + "' has " + std::to_string(size) + " " + unit + ", more than the limit of " +
         std::to_string(limit);
}
}  // namespace

const std::vector<Field>& Fields() {
  static const std::vector<Field> fields = {
      SD_FIELD(gameAudio),
      SD_FIELD(gameSound),
      SD_FIELD(soundVolume),
      SD_FIELD(musicVolume),
      SD_FIELD(goldCoins),
      SD_FIELD(highScore),
      SD_FIELD(playerName),
      SD_FIELD(fbLoggedIn),
      SD_FIELD(soundMute),
      SD_FIELD(firstRun),
      SD_FIELD(tutorialShowed),
      SD_FIELD(appRated),
      SD_FIELD(userConsent),
      SD_FIELD(lastLevelStartAnimation),
      SD_FIELD(lastSelectedGameMode),
      SD_FIELD(lastSelectedLevel_Mode1),
      SD_FIELD(lastSelectedLevel_Mode2),
      SD_FIELD(levelsUnlocked_Mode1),
      SD_FIELD(levelsStars_Mode1),
      SD_FIELD(levelsUnlocked_Mode2),
      SD_FIELD(levelsStars_Mode2),
      SD_FIELD(mode2Unlocked),
      SD_FIELD(noAdsPurchased),
      SD_FIELD(megaOfferPurchased),
      SD_FIELD(allLevelsUnlocked),
      SD_FIELD(lastSelectedVehicle),
      SD_FIELD(vehiclesUnlocked),
      SD_FIELD(dailyRewardDay),
      SD_FIELD(nextDailyRewardTime),
      SD_FIELD(classicMode_unlockDateTime),
      SD_FIELD(freeMode_unlockDateTime),
      SD_FIELD(dynamicDailyRewardItemNumber1),
      SD_FIELD(scheduledNotificationId),
      SD_FIELD(engineTorque),
      SD_FIELD(brakeTorque),
      SD_FIELD(maxspeed),
      SD_FIELD(engineInertia),
      SD_FIELD(steeringSensitivity),
      SD_FIELD(downForce),
      SD_FIELD(sidewayFriction),
      SD_FIELD(autoGetVal),
  };
  return fields;
}
#undef SD_FIELD

const char* TypeName(std::size_t typeIndex) {
  static const char* const names[] = {"Boolean", "Int32",         "Single",     "DateTime",
                                      "String",  "Boolean array", "Int32 array"};
  return typeIndex < std::size(names) ? names[typeIndex] : "unknown";
}

nrbf::ClassRecord ToRecord(const Prefs_Data& prefs) {
  nrbf::ClassRecord record;
  record.className = std::string(kPrefsClassName);
  record.libraryName = std::string(kPrefsLibraryName);
  record.members.reserve(Fields().size());
  for (const Field& f : Fields()) {
    nrbf::MemberValue value = std::visit(
        [&](auto p) -> nrbf::MemberValue {
          const auto& v = prefs.*p;
          using T = std::remove_cvref_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::vector<bool>>)
            return std::optional<nrbf::BoolArray>(v);
          else if constexpr (std::is_same_v<T, std::vector<int32_t>>)
            return std::optional<nrbf::IntArray>(v);
          else
            return v;
        },
        f.ptr);
    record.members.push_back({f.name, std::move(value)});
  }
  return record;
}

bool CheckValues(const nrbf::ClassRecord& record, std::string* error) {
  for (const nrbf::Member& m : record.members) {
    const char* name = m.name.c_str();
    const nrbf::MemberValue& v = m.value;
    std::string problem;
    if (const auto* text = std::get_if<std::optional<std::string>>(&v); text && *text) {
      if ((*text)->size() > kLimits.maxStringBytes)
        problem = TooLong(name, (*text)->size(), "bytes of text", kLimits.maxStringBytes);
    } else if (const auto* bools = std::get_if<std::optional<nrbf::BoolArray>>(&v); bools && *bools) {
      if ((*bools)->size() > kLimits.maxArrayLength)
        problem = TooLong(name, (*bools)->size(), "entries", kLimits.maxArrayLength);
    } else if (const auto* ints = std::get_if<std::optional<nrbf::IntArray>>(&v); ints && *ints) {
      if ((*ints)->size() > kLimits.maxArrayLength)
        problem = TooLong(name, (*ints)->size(), "entries", kLimits.maxArrayLength);
    } else if (const auto* date = std::get_if<engine::DateTime>(&v)) {
      if (date->Ticks() < 0 || date->Ticks() > engine::DateTime::MaxTicks)
        problem = std::string("member '") + name + "' is a date of " + std::to_string(date->Ticks()) +
                  " ticks, outside 0 to " + std::to_string(engine::DateTime::MaxTicks);
    }
    if (!problem.empty()) {
      SetError(error, std::move(problem));
      return false;
    }
  }
  return true;
}

std::optional<nrbf::ClassRecord> Normalize(const nrbf::ClassRecord& record, const nrbf::ClassRecord& initial,
                                           std::vector<std::string>* missing, std::string* error) {
  if (record.className != kPrefsClassName) {
    SetError(error, "the root object is of class '" + record.className + "', not " + std::string(kPrefsClassName));
    return std::nullopt;
  }
  std::unordered_map<std::string_view, const nrbf::MemberValue*> byName;
  for (const nrbf::Member& m : record.members)
    if (!byName.emplace(m.name, &m.value).second) {
      SetError(error, "member '" + m.name + "' appears twice");
      return std::nullopt;
    }
  std::unordered_map<std::string_view, const nrbf::OtherMember*> othersByName;
  for (const nrbf::OtherMember& m : record.otherMembers) othersByName.emplace(m.name, &m);

  const auto& fields = Fields();
  nrbf::ClassRecord out;
  out.className = record.className;
  out.libraryName = record.libraryName;
  out.members.reserve(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& f = fields[i];
    const std::string expected = std::string(", expected ") + TypeName(f.ptr.index());
    if (auto it = byName.find(f.name); it != byName.end()) {
      if (it->second->index() != f.ptr.index()) {
        SetError(error, std::string("member '") + f.name + "' holds " + TypeName(it->second->index()) + expected);
        return std::nullopt;
      }
      out.members.push_back({f.name, *it->second});
    } else if (auto other = othersByName.find(f.name); other != othersByName.end()) {
      const std::optional<nrbf::MemberValue> null = other->second->isNull ? NullOf(f.ptr) : std::nullopt;
      if (!null) {
        SetError(error, std::string("member '") + f.name + "' holds " + other->second->holds + expected);
        return std::nullopt;
      }
      out.members.push_back({f.name, *null});
    } else {
      out.members.push_back({f.name, initial.members.at(i).value});
      if (missing) missing->push_back(f.name);
    }
  }
  if (!CheckValues(out, error)) return std::nullopt;
  return out;
}

bool ToPrefs(const nrbf::ClassRecord& normalized, Prefs_Data& out, std::string* error) {
  const auto& fields = Fields();
  if (normalized.members.size() != fields.size()) {
    SetError(error, "the record has " + std::to_string(normalized.members.size()) + " members, expected " +
                        std::to_string(fields.size()));
    return false;
  }
  Prefs_Data prefs;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& f = fields[i];
    const nrbf::MemberValue& value = normalized.members[i].value;
    if (normalized.members[i].name != f.name || value.index() != f.ptr.index()) {
      SetError(error, std::string("member ") + std::to_string(i) + " is not '" + f.name + "' of type " +
                          TypeName(f.ptr.index()));
      return false;
    }
    bool ok = std::visit(
        [&](auto p) {
          auto& field = prefs.*p;
          using T = std::remove_cvref_t<decltype(field)>;
          if constexpr (std::is_same_v<T, std::vector<bool>> || std::is_same_v<T, std::vector<int32_t>>) {
            const auto& arr = std::get<std::optional<T>>(value);
            if (!arr) return false;
            field = *arr;
          } else {
            field = std::get<T>(value);
          }
          return true;
        },
        f.ptr);
    if (!ok) {
      SetError(error, std::string("member '") + f.name + "' is null");
      return false;
    }
  }
  out = std::move(prefs);
  return true;
}

std::string Encode(const Prefs_Data& prefs) {
  return nrbf::Write(ToRecord(prefs));
}

bool Decode(std::string_view bytes, Prefs_Data& out, std::string* error, std::vector<std::string>* missing) {
  nrbf::ReadResult read = nrbf::Read(bytes, kLimits);
  if (!read.record) {
    SetError(error, read.error);
    return false;
  }
  std::vector<std::string> lacking;
  auto normalized = Normalize(*read.record, ToRecord(out), &lacking, error);
  if (!normalized || !ToPrefs(*normalized, out, error)) return false;
  if (missing) *missing = std::move(lacking);
  return true;
}

}  // namespace PrefsRecord
