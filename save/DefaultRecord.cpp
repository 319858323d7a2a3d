/*
 * Builds the save record a new game starts from. The content file is opened and validated, and a
 * failure at either step is logged and replaced by the built-in lists. The content reader carries
 * the first error through the validation, so each later step asks whether it is still ok before
 * looking at values. The accepted lists and coins are then copied into a fresh Prefs_Data.
 */
#include "save/DefaultRecord.h"

#include <limits>
#include <type_traits>

#include "platform/Log.h"

namespace {
constexpr std::size_t kMaxEntries = 1000;
constexpr int kMaxStars = 5;

// `count` must be at least 1, since entry 0 is written without a check.
std::vector<bool> FirstOpen(std::size_t count) {
  std::vector<bool> v(count, false);
  v[0] = true;
  return v;
}

// ContentReader reads objects; these lists hold plain values, so each entry is checked here and a
// failure goes through the same reader, keeping one error with its place.
template <class T>
std::vector<T> ReadList(engine::ContentReader& reader, const std::string& key, int minValue, int maxValue) {
  std::vector<T> out;
  // After an earlier failure nothing more is read, which leaves the first error in place.
  if (!reader.ok()) return out;
  const std::string where = reader.where() + "/" + key;
  if (!reader.Has(key)) {
    reader.Fail(where, "missing");
    return out;
  }
  const nlohmann::json& list = reader.value().at(key);
  // Refusing an empty list is what lets ReadDefaultRecordContent look at entry 0 once the reader
  // is ok.
  if (!list.is_array() || list.empty() || list.size() > kMaxEntries) {
    reader.Fail(where, "expected a list of 1 to " + std::to_string(kMaxEntries) + " entries");
    return out;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& e = list[i];
    if constexpr (std::is_same_v<T, bool>) {
      // Only JSON true and false pass; 0 and 1 are refused, and minValue and maxValue play no part
      // for this type.
      if (!e.is_boolean()) {
        reader.Fail(where + "/" + std::to_string(i), "expected true or false");
        return {};
      }
      out.push_back(e.get<bool>());
    } else {
      // Compared as long long before narrowing: 4294967297 is refused as too large, where a cast
      // to int32_t first would have turned it into 1.
      if (!e.is_number_integer() || e.get<long long>() < minValue || e.get<long long>() > maxValue) {
        reader.Fail(where + "/" + std::to_string(i),
                    "expected a whole number from " + std::to_string(minValue) + " to " + std::to_string(maxValue));
        return {};
      }
      out.push_back(static_cast<T>(e.get<long long>()));
    }
  }
  return out;
}
}  // namespace

DefaultRecordContent BuiltInDefaultRecordContent() {
  DefaultRecordContent c;
  c.levelsUnlocked_Mode1 = FirstOpen(20);
  c.levelsStars_Mode1.assign(20, 0);
  c.levelsUnlocked_Mode2 = FirstOpen(20);
  c.levelsStars_Mode2.assign(20, 0);
  c.vehiclesUnlocked = FirstOpen(27);
  return c;
}

std::optional<DefaultRecordContent> ReadDefaultRecordContent(const nlohmann::json& root, const std::string& file,
                                                             engine::ContentError* error) {
  engine::ContentReader r(root, file);
  DefaultRecordContent c;
  c.levelsUnlocked_Mode1 = ReadList<bool>(r, "levelsUnlocked_Mode1", 0, 1);
  c.levelsStars_Mode1 = ReadList<int32_t>(r, "levelsStars_Mode1", 0, kMaxStars);
  c.levelsUnlocked_Mode2 = ReadList<bool>(r, "levelsUnlocked_Mode2", 0, 1);
  c.levelsStars_Mode2 = ReadList<int32_t>(r, "levelsStars_Mode2", 0, kMaxStars);
  c.vehiclesUnlocked = ReadList<bool>(r, "vehiclesUnlocked", 0, 1);
  c.goldCoins = r.Int("goldCoins", 0, std::numeric_limits<int32_t>::max(), 0);
  // The game needs level 0 of each mode and vehicle 0 usable, and one star slot per level.
  if (r.ok() && c.levelsStars_Mode1.size() != c.levelsUnlocked_Mode1.size())
    r.Fail("/levelsStars_Mode1", "must have as many entries as levelsUnlocked_Mode1");
  // The ok() test comes first because a failed ReadList returns an empty list, and the sizes would
  // then differ for the wrong reason.
  if (r.ok() && c.levelsStars_Mode2.size() != c.levelsUnlocked_Mode2.size())
    r.Fail("/levelsStars_Mode2", "must have as many entries as levelsUnlocked_Mode2");
  if (r.ok() && !c.levelsUnlocked_Mode1[0]) r.Fail("/levelsUnlocked_Mode1/0", "level 0 must be open");
  if (r.ok() && !c.levelsUnlocked_Mode2[0]) r.Fail("/levelsUnlocked_Mode2/0", "level 0 must be open");
  if (r.ok() && !c.vehiclesUnlocked[0]) r.Fail("/vehiclesUnlocked/0", "vehicle 0 must be open");
  if (!r.ok()) {
    // The caller may pass null when it does not want the reason.
    if (error) *error = *r.error();
    return std::nullopt;
  }
  return c;
}

DefaultRecordContent LoadDefaultRecordContent() {
  engine::ContentError error;
  // Stays empty both when the file cannot be opened and when its content is refused; `error` holds
  // the reason in either case.
  std::optional<DefaultRecordContent> content;
  if (auto file = engine::ContentFile::Open(kDefaultRecordFile))
    content = ReadDefaultRecordContent(file->root(), file->name(), &error);
  else
    error = file.error();
  if (content) return *content;
  engine::Log::Error("Default save record: " + error.Message() + "; using 20 levels per mode and 27 vehicles");
  return BuiltInDefaultRecordContent();
}

Prefs_Data MakeDefaultRecord() {
  return MakeDefaultRecord(LoadDefaultRecordContent());
}

Prefs_Data MakeDefaultRecord(const DefaultRecordContent& content) {
  // Members not assigned below keep the values that Prefs_Data gives itself.
  Prefs_Data prefs;
  prefs.levelsUnlocked_Mode1 = content.levelsUnlocked_Mode1;
  prefs.levelsStars_Mode1 = content.levelsStars_Mode1;
  prefs.levelsUnlocked_Mode2 = content.levelsUnlocked_Mode2;
  prefs.levelsStars_Mode2 = content.levelsStars_Mode2;
  prefs.vehiclesUnlocked = content.vehiclesUnlocked;
  prefs.goldCoins = content.goldCoins;
  return prefs;
}
