#include "save/PrefsRecord.h"

#include <type_traits>
#include <unordered_map>

namespace PrefsRecord {

namespace {
template <class T>
constexpr bool kAlwaysFalse = false;

#define SD_FIELD(name)       \
  Field {                    \
#name, &Prefs_Data::name \
  }

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

nrbf::MemberValue ZeroValue(const FieldPtr& ptr) {
  return std::visit(
      [](auto p) -> nrbf::MemberValue {
        using T = std::remove_cvref_t<decltype(std::declval<Prefs_Data>().*p)>;
        if constexpr (std::is_same_v<T, bool>)
          return false;
        else if constexpr (std::is_same_v<T, int32_t>)
          return int32_t{0};
        else if constexpr (std::is_same_v<T, float>)
          return 0.0f;
        else if constexpr (std::is_same_v<T, engine::DateTime>)
          return engine::DateTime{};
        else if constexpr (std::is_same_v<T, std::optional<std::string>>)
          return std::optional<std::string>{};
        else if constexpr (std::is_same_v<T, std::vector<bool>>)
          return std::optional<nrbf::BoolArray>{};
        else if constexpr (std::is_same_v<T, std::vector<int32_t>>)
          return std::optional<nrbf::IntArray>{};
        else
          static_assert(kAlwaysFalse<T>);
      },
      ptr);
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

std::optional<nrbf::ClassRecord> Normalize(const nrbf::ClassRecord& record, std::string* error) {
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
  nrbf::ClassRecord out;
  out.className = record.className;
  out.libraryName = record.libraryName;
  out.members.reserve(Fields().size());
  for (const Field& f : Fields()) {
    auto it = byName.find(f.name);
    if (it == byName.end()) {
      out.members.push_back({f.name, ZeroValue(f.ptr)});
      continue;
    }
    if (it->second->index() != f.ptr.index()) {
      SetError(error, std::string("member '") + f.name + "' holds " + TypeName(it->second->index()) + ", expected " +
                          TypeName(f.ptr.index()));
      return std::nullopt;
    }
    out.members.push_back({f.name, *it->second});
  }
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

bool Decode(std::string_view bytes, Prefs_Data& out, std::string* error) {
  nrbf::ReadResult read = nrbf::Read(bytes);
  if (!read.record) {
    SetError(error, read.error);
    return false;
  }
  auto normalized = Normalize(*read.record, error);
  return normalized && ToPrefs(*normalized, out, error);
}

}  // namespace PrefsRecord
