/*
 * Maps Prefs_Data to and from the serialized class record through one table of names and member
 * pointers. Encode builds a full record with ToRecord and writes it. Reading has two routes:
 * Normalize followed by ToPrefs works on a complete ClassRecord, while Decode lets FieldSink
 * collect values straight from the reader and then apply them. Both routes share Problem, NullOf
 * and TypeName, and both change the caller's Prefs_Data only after the last check. Positions in
 * the table link everything, so its order must match the default record passed to Normalize and
 * the slots of FieldSink.
 */
#include "save/PrefsRecord.h"

#include <array>
#include <bitset>
#include <cstdlib>
#include <type_traits>
#include <unordered_map>

namespace PrefsRecord {

namespace {
// The name in the file is the C++ member's own name. Renaming a member of Prefs_Data therefore
// renames it in the format, and older saves would count as lacking it.
#define SD_FIELD(name)       \
  Field {                    \
#name, &Prefs_Data::name \
  }

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// The null of a field that can be absent (the text and the arrays); nothing for the others.
std::optional<nrbf::MemberValue> NullOf(const FieldPtr& ptr) {
  // The cases are positions in FieldPtr: 4 is the text, 5 the Boolean array, 6 the Int32 array.
  // The result holds a typed null for those, while an empty result means the field cannot be null.
  // Reordering FieldPtr requires changing these numbers too.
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

// For 70000 vehicles this reads "member 'vehiclesUnlocked' has 70000 entries, more than the limit
// of 65536".
std::string TooLong(const char* name, std::size_t size, const char* unit, std::size_t limit) {
  return std::string("member '") + name + "' has " + std::to_string(size) + " " + unit + ", more than the limit of " +
         std::to_string(limit);
}

// What the loader refuses in one value (CheckValues); empty when it takes it.
std::string Problem(const char* name, const std::optional<std::string>& text) {
  // The length is counted in bytes, not characters, and a text of exactly the limit passes. A null
  // has no length and passes as well.
  if (text && text->size() > kLimits.maxStringBytes)
    return TooLong(name, text->size(), "bytes of text", kLimits.maxStringBytes);
  return {};
}
// Arrays as a record holds them. A null one passes here, because refusing it is left to ToPrefs
// and FieldSink::Apply.
template <class T>
std::string Problem(const char* name, const std::optional<std::vector<T>>& array) {
  if (array && array->size() > kLimits.maxArrayLength)
    return TooLong(name, array->size(), "entries", kLimits.maxArrayLength);
  return {};
}
std::string Problem(const char* name, const engine::DateTime& date) {
  // Both ends are allowed: 0 and MaxTicks are valid dates.
  if (date.Ticks() < 0 || date.Ticks() > engine::DateTime::MaxTicks)
    return std::string("member '") + name + "' is a date of " + std::to_string(date.Ticks()) + " ticks, outside 0 to " +
           std::to_string(engine::DateTime::MaxTicks);
  return {};
}
// Arrays as Prefs_Data holds them, without the optional. FieldSink::Apply needs this overload to
// check fields the file lacks.
template <class T>
std::string Problem(const char* name, const std::vector<T>& array) {
  if (array.size() > kLimits.maxArrayLength) return TooLong(name, array.size(), "entries", kLimits.maxArrayLength);
  return {};
}
// Chosen only when no overload above fits better. A new field type that has limits needs its own
// overload, or it would be accepted here without a check.
template <class T>
std::string Problem(const char*, const T&) {
  return {};  // every bool, Int32 and Single is taken
}

std::string Problem(const char* name, const nrbf::MemberValue& value) {
  // The visitor picks the overload for the alternative held, so this one must come after the
  // others to see them.
  return std::visit([&](const auto& v) { return Problem(name, v); }, value);
}
}  // namespace

// The order here is the order ToRecord writes and ToPrefs expects. Adding or removing an entry
// also means changing FieldSink::kCount, or the first lookup in a save file aborts.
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
  // One list serves the indices of both FieldPtr and MemberValue, because their alternatives stand
  // in the same order.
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
          // Applying the member pointer gives the field with its real type. Arrays are wrapped in
          // an optional that holds a value, so a record made here has no null array and ToPrefs
          // can take it back.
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

// Stops at the first member with a problem, in record order. Names and types are not examined, so
// a record must be matched against the table elsewhere.
bool CheckValues(const nrbf::ClassRecord& record, std::string* error) {
  for (const nrbf::Member& m : record.members) {
    if (std::string problem = Problem(m.name.c_str(), m.value); !problem.empty()) {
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
  // The keys and pointers refer into `record`, so nothing is copied until a member is accepted. A
  // name that occurs twice is refused, since there is no rule for which value would count.
  std::unordered_map<std::string_view, const nrbf::MemberValue*> byName;
  for (const nrbf::Member& m : record.members)
    if (!byName.emplace(m.name, &m.value).second) {
      SetError(error, "member '" + m.name + "' appears twice");
      return std::nullopt;
    }
  std::unordered_map<std::string_view, const nrbf::OtherMember*> othersByName;
  // Here emplace keeps the first entry of a repeated name, and a usable value in byName takes
  // precedence over it.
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
      // Equal indices mean equal types. A lastSelectedLevel_Mode1 stored as Single has index 2
      // against the field's 1, which gives "member 'lastSelectedLevel_Mode1' holds Single,
      // expected Int32".
      if (it->second->index() != f.ptr.index()) {
        SetError(error, std::string("member '") + f.name + "' holds " + TypeName(it->second->index()) + expected);
        return std::nullopt;
      }
      out.members.push_back({f.name, *it->second});
    } else if (auto other = othersByName.find(f.name); other != othersByName.end()) {
      // A null arrives among the other members without a type. NullOf gives it the field's type if
      // that is a text or array; for the rest `null` stays empty and the member is refused.
      const std::optional<nrbf::MemberValue> null = other->second->isNull ? NullOf(f.ptr) : std::nullopt;
      if (!null) {
        SetError(error, std::string("member '") + f.name + "' holds " + other->second->holds + expected);
        return std::nullopt;
      }
      out.members.push_back({f.name, *null});
    } else {
      // `initial` is read by position, not by name, so it must be in table order; at() throws if
      // it is too short.
      out.members.push_back({f.name, initial.members.at(i).value});
      // Names are appended without clearing the list first, and some may already be there when a
      // later field is refused.
      if (missing) missing->push_back(f.name);
    }
  }
  // Runs on the finished record, so values taken from `initial` are checked as well.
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
  // Filled aside, so `out` keeps its old content when a later member is refused.
  Prefs_Data prefs;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& f = fields[i];
    const nrbf::MemberValue& value = normalized.members[i].value;
    // Members must match by position, name and type. The type test also guarantees that the
    // std::get calls below find the alternative they ask for.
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

namespace {

// Takes the members of a save file as the reader hands them over, by field; Decode then decides, in
// the order Normalize and ToPrefs would, whether they make a record, and only then moves them in.
class FieldSink : public nrbf::RootSink {
 public:
  // Must equal Fields().size(). It is a constant because it sizes the array and the bitset; Find
  // compares the two when it builds its name list.
  static constexpr std::size_t kCount = 41;

  void Class(std::string_view className, std::string_view) override {
    // classOk_ starts false, so input for which no class is reported is refused too, with an empty
    // name in the message.
    classOk_ = className == kPrefsClassName;
    if (!classOk_) className_ = className;
  }
  void Member(std::string_view name, nrbf::MemberValue&& value) override {
    const std::size_t i = Find(name);
    if (i == kCount) return;  // a member the record does not have
    // Remembers the first field seen twice. The later value overwrites the earlier one, but Apply
    // refuses the file before using either.
    if (values_[i] && !twin_) twin_ = i;
    values_[i] = std::move(value);
  }
  void Other(std::string_view name, std::string_view holds, bool isNull) override {
    const std::size_t i = Find(name);
    // Only the first entry for a field is kept, as in Normalize.
    if (i == kCount || OtherOf(i)) return;
    others_.push_back({i, std::string(holds), isNull});
  }

  // The fields' names, looked up from where the last one was found: a save file has them in order.
  std::size_t Find(std::string_view name) {
    // Built once, on the first lookup. The views point at string literals from SD_FIELD, so they
    // stay valid.
    static const auto names = [] {
      std::array<std::string_view, kCount> n{};
      if (Fields().size() != kCount) std::abort();  // the table and this count go together
      for (std::size_t i = 0; i < kCount; ++i) n[i] = Fields()[i].name;
      return n;
    }();
    // The scan starts at next_ and wraps round once. In a file in table order each name matches at
    // the first comparison; after the last field next_ is 41, so the search begins again at 0. An
    // unknown name costs 41 comparisons and leaves next_ alone.
    for (std::size_t k = 0; k < kCount; ++k) {
      const std::size_t i = next_ + k < kCount ? next_ + k : next_ + k - kCount;
      if (names[i] == name) {
        next_ = i + 1;
        return i;
      }
    }
    return kCount;
  }

  // Same checks and texts as Normalize, CheckValues and ToPrefs, in their order.
  bool Apply(Prefs_Data& out, std::string* error, std::vector<std::string>* missing) {
    // Call once, after the reader has succeeded, because the values are moved out of the sink.
    const auto& fields = Fields();
    if (!classOk_)
      return Refuse(error, "the root object is of class '" + className_ + "', not " + std::string(kPrefsClassName));
    if (twin_) return Refuse(error, std::string("member '") + fields[*twin_].name + "' appears twice");
    std::bitset<kCount> lacking;
    for (std::size_t i = 0; i < kCount; ++i) {
      const Field& f = fields[i];
      const char* expected = ", expected ";
      if (values_[i]) {
        if (values_[i]->index() != f.ptr.index())
          return Refuse(error, std::string("member '") + f.name + "' holds " + TypeName(values_[i]->index()) +
                                   expected + TypeName(f.ptr.index()));
      } else if (const OtherSeen* other = OtherOf(i)) {
        std::optional<nrbf::MemberValue> null = other->isNull ? NullOf(f.ptr) : std::nullopt;
        if (!null)
          return Refuse(
              error, std::string("member '") + f.name + "' holds " + other->holds + expected + TypeName(f.ptr.index()));
        // The slot now holds a value that is itself a null of the right type, which differs from
        // an empty slot, meaning the file lacks the field.
        values_[i] = std::move(null);
      } else {
        lacking.set(i);
      }
    }
    for (std::size_t i = 0; i < kCount; ++i) {
      const Field& f = fields[i];
      // Indices 0 to 2 are Boolean, Int32 and Single; DateTime, at 3, is the first type with a
      // limit.
      if (values_[i] && values_[i]->index() < 3) continue;  // a bool, Int32 or Single is always taken
      // A field the file lacks keeps the value in `out`, so that value is checked instead, just as
      // Normalize checks those it takes from `initial`.
      std::string problem = values_[i] ? Problem(f.name, *values_[i])
                                       : std::visit([&](auto p) { return Problem(f.name, out.*p); }, f.ptr);
      if (!problem.empty()) return Refuse(error, std::move(problem));
    }
    // Null arrays come after all size and date checks, because ToPrefs runs after CheckValues.
    // With a null levelsUnlocked_Mode1 and an overlong vehiclesUnlocked, the message is about the
    // latter.
    for (std::size_t i = 0; i < kCount; ++i)
      if (values_[i] && (std::holds_alternative<std::optional<nrbf::BoolArray>>(*values_[i])
                             ? !std::get<std::optional<nrbf::BoolArray>>(*values_[i])
                             : std::holds_alternative<std::optional<nrbf::IntArray>>(*values_[i]) &&
                                   !std::get<std::optional<nrbf::IntArray>>(*values_[i])))
        return Refuse(error, std::string("member '") + fields[i].name + "' is null");
    // Nothing can be refused from here on: `out` changes only now.
    for (std::size_t i = 0; i < kCount; ++i) {
      if (!values_[i]) continue;
      std::visit(
          [&](auto p) {
            using T = std::remove_cvref_t<decltype(out.*p)>;
            // Arrays are unwrapped twice, from the slot and from the optional inside it; the loop
            // above has ruled out a null there. A text keeps its optional, since the field itself
            // may be null.
            if constexpr (std::is_same_v<T, std::vector<bool>> || std::is_same_v<T, std::vector<int32_t>>)
              out.*p = std::move(*std::get<std::optional<T>>(*values_[i]));
            else
              out.*p = std::move(std::get<T>(*values_[i]));
          },
          fields[i].ptr);
    }
    // Written only on success and cleared first, so the list holds exactly this file's gaps, in
    // table order.
    if (missing) {
      missing->clear();
      for (std::size_t i = 0; i < kCount; ++i)
        if (lacking.test(i)) missing->push_back(fields[i].name);
    }
    return true;
  }

 private:
  static bool Refuse(std::string* error, std::string text) {
    SetError(error, std::move(text));
    return false;
  }

  // `holds` is a copy of the reader's description, kept for the message Apply may build later.
  struct OtherSeen {
    std::size_t field;
    std::string holds;
    bool isNull;
  };
  // A field the file holds with a value of another kind; nearly always none.
  const OtherSeen* OtherOf(std::size_t field) const {
    for (const OtherSeen& o : others_)
      if (o.field == field) return &o;
    return nullptr;
  }
  bool classOk_ = false;
  std::string className_;
  std::optional<std::size_t> twin_;
  std::size_t next_ = 0;
  // An empty slot means no value of a supported type has arrived for that field.
  std::array<std::optional<nrbf::MemberValue>, kCount> values_;
  std::vector<OtherSeen> others_;
};

}  // namespace

bool Decode(std::string_view bytes, Prefs_Data& out, std::string* error, std::vector<std::string>* missing) {
  FieldSink sink;
  // An empty text means the reader succeeded. If it fails, Apply never runs, so neither `out` nor
  // `missing` is touched.
  if (std::string read = nrbf::ReadInto(bytes, sink, kLimits); !read.empty()) {
    SetError(error, std::move(read));
    return false;
  }
  return sink.Apply(out, error, missing);
}

}  // namespace PrefsRecord
