/*
 * Converts the save record to JSON and back in two layers. The Prefs_Data functions go through
 * PrefsRecord::ToRecord and ToPrefs, and the record functions visit each member's variant, whose
 * current alternative decides which JSON is written or accepted. Reading edits a copy of the
 * record and replaces the caller's only after every field has parsed and CheckValues has passed,
 * so a failure midway leaves no partial edit.
 */
#include "save/PrefsJson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <type_traits>

#include "save/PrefsRecord.h"

namespace {
// A false that depends on T, so the static_assert in ValueToJson fires only when that branch is
// instantiated. A new MemberValue alternative without a case there then stops the build.
template <class T>
constexpr bool kAlwaysFalse = false;

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// The shortest decimal that reads back as the same float, so 0.4f prints as 0.4.
nlohmann::ordered_json FloatToJson(float v) {
  // JSON numbers cannot express these values; left as numbers, the library would print them as
  // null, which FloatFromJson refuses.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  // Nine significant digits are enough to identify any float, so the loop always ends with a text
  // that reads back equal. For 0.4f one digit gives "0.4" and stops at once; 16777216 needs eight.
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  // Parsed again as a double from the short text: widening the float directly would print 0.4f as
  // 0.4000000059604645.
  return std::strtod(buf, nullptr);
}

bool FloatFromJson(const nlohmann::json& j, float& out) {
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "NaN")
      out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "Infinity")
      out = std::numeric_limits<float>::infinity();
    else if (s == "-Infinity")
      out = -std::numeric_limits<float>::infinity();
    else
      return false;
    return true;
  }
  // Whole numbers pass too, so 1 is accepted for a float field.
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  // The range is tested before the cast, because converting a double beyond float range is
  // undefined behaviour.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

bool IntFromJson(const nlohmann::json& j, int32_t& out) {
  // A number written with a fraction or exponent is stored as floating point and refused here,
  // even 3.0.
  if (!j.is_number_integer()) return false;
  // Unsigned values are compared as unsigned. Read as int64_t, 18446744073709551615 would become
  // -1 and pass the range test below.
  if (j.is_number_unsigned()) {
    const auto u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    out = static_cast<int32_t>(u);
    return true;
  }
  const auto v = j.get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool DateFromJson(const nlohmann::json& j, engine::DateTime& out) {
  // The size test refuses extra keys, and the contains tests must precede the lookups, since
  // operator[] on a const object requires the key to exist.
  if (!j.is_object() || j.size() != 2 || !j.contains("ticks") || !j.contains("kind")) return false;
  const auto& ticks = j["ticks"];
  const auto& kind = j["kind"];
  if (!ticks.is_number_integer() || !kind.is_number_integer()) return false;
  // A tick count may be stored as signed when the JSON was built in code, so the sign is tested by
  // value and not by the stored kind.
  if (!ticks.is_number_unsigned() && ticks.get<int64_t>() < 0) return false;
  const auto t = ticks.get<uint64_t>();
  // A kind too large for int64_t turns negative here and still fails the k < 0 test.
  const auto k = kind.get<int64_t>();
  if (t > static_cast<uint64_t>(engine::DateTime::MaxTicks) || k < 0 || k > 2) return false;
  out = engine::DateTime(static_cast<int64_t>(t), static_cast<engine::DateTimeKind>(k));
  return true;
}

nlohmann::ordered_json ValueToJson(const nrbf::MemberValue& value) {
  return std::visit(
      [](const auto& v) -> nlohmann::ordered_json {
        using T = std::remove_cvref_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int32_t>)
          return v;
        else if constexpr (std::is_same_v<T, float>)
          return FloatToJson(v);
        else if constexpr (std::is_same_v<T, engine::DateTime>)
          return nlohmann::ordered_json{{"ticks", v.Ticks()}, {"kind", static_cast<int>(v.Kind())}};
        else if constexpr (std::is_same_v<T, std::optional<std::string>>)
          return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
        else if constexpr (std::is_same_v<T, std::optional<nrbf::BoolArray>> ||
                           std::is_same_v<T, std::optional<nrbf::IntArray>>) {
          if (!v) return nullptr;
          nlohmann::ordered_json arr = nlohmann::ordered_json::array();
          // Iterating a vector<bool> yields proxy objects; the cast to the element type makes each
          // one a plain JSON boolean.
          for (auto e : *v) arr.push_back(static_cast<typename T::value_type::value_type>(e));
          return arr;
        } else
          static_assert(kAlwaysFalse<T>);
      },
      value);
}

// Reads `j` into `value`, keeping its alternative; the text is what was expected, on failure.
bool ValueFromJson(const nlohmann::json& j, nrbf::MemberValue& value, std::string& expected) {
  // `expected` is filled before the value is tested, so it is set on success too and means
  // something only when the result is false.
  return std::visit(
      [&](auto& v) -> bool {
        using T = std::remove_cvref_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) {
          expected = "true or false";
          if (!j.is_boolean()) return false;
          v = j.get<bool>();
          return true;
        } else if constexpr (std::is_same_v<T, int32_t>) {
          expected = "a whole number from -2147483648 to 2147483647";
          return IntFromJson(j, v);
        } else if constexpr (std::is_same_v<T, float>) {
          expected = "a number within float range, or \"NaN\", \"Infinity\", \"-Infinity\"";
          return FloatFromJson(j, v);
        } else if constexpr (std::is_same_v<T, engine::DateTime>) {
          expected = "{\"ticks\": 0 to 3155378975999999999, \"kind\": 0, 1 or 2}";
          return DateFromJson(j, v);
        } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
          expected = "a text or null";
          if (j.is_null())
            v.reset();
          else if (j.is_string())
            v = j.get<std::string>();
          else
            return false;
          return true;
        } else {
          using Element = typename T::value_type::value_type;
          expected = std::is_same_v<Element, bool> ? "a list of true/false, or null"
                                                   : "a list of whole numbers (Int32), or null";
          if (j.is_null()) {
            v.reset();
            return true;
          }
          if (!j.is_array()) return false;
          // Elements are collected aside, so a bad one in the middle leaves the old array in
          // place.
          typename T::value_type out;
          out.reserve(j.size());
          for (const auto& e : j) {
            if constexpr (std::is_same_v<Element, bool>) {
              if (!e.is_boolean()) return false;
              out.push_back(e.get<bool>());
            } else {
              int32_t n = 0;
              if (!IntFromJson(e, n)) return false;
              out.push_back(n);
            }
          }
          v = std::move(out);
          return true;
        }
      },
      value);
}
}  // namespace

nlohmann::ordered_json RecordToJson(const nrbf::ClassRecord& record) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  // ordered_json keeps insertion order, which is what carries the member order into the output.
  for (const nrbf::Member& m : record.members) out[m.name] = ValueToJson(m.value);
  return out;
}

bool RecordFromJson(const nlohmann::json& json, nrbf::ClassRecord& record, std::string* error) {
  if (!json.is_object()) {
    SetError(error, "expected a JSON object with the record's fields");
    return false;
  }
  // All edits go to this copy; `record` is assigned only at the end.
  nrbf::ClassRecord updated = record;
  for (const auto& item : json.items()) {
    const std::string& key = item.key();
    const nlohmann::json& value = item.value();
    // The existing member supplies the type to parse for, so a field can be changed but never
    // added or given another type.
    auto it = std::find_if(updated.members.begin(), updated.members.end(),
                           [&](const nrbf::Member& m) { return m.name == key; });
    if (it == updated.members.end()) {
      SetError(error, "unknown field '" + key + "'");
      return false;
    }
    std::string expected;
    if (!ValueFromJson(value, it->value, expected)) {
      std::string got = value.dump();
      // Over 60 bytes the quoted value is cut to 57 plus three dots, so a long array cannot flood
      // the message.
      if (got.size() > 60) got = got.substr(0, 57) + "...";
      SetError(error, "field '" + key + "': expected " + expected + ", got " + got);
      return false;
    }
  }
  // This covers the whole record, not just the fields named in the JSON: an overlong text already
  // present is refused even when the JSON does not touch it.
  if (!PrefsRecord::CheckValues(updated, error)) return false;
  record = std::move(updated);
  return true;
}

nlohmann::ordered_json PrefsToOrderedJson(const Prefs_Data& prefs) {
  return RecordToJson(PrefsRecord::ToRecord(prefs));
}

nlohmann::json PrefsToJson(const Prefs_Data& prefs) {
  // nlohmann::json sorts its keys, so the member order is lost in this form.
  return nlohmann::json(PrefsToOrderedJson(prefs));
}

bool PrefsFromJson(const nlohmann::json& json, Prefs_Data& prefs, std::string* error) {
  // Starting from the current values is what lets fields absent from the JSON keep theirs. A null
  // array gets through RecordFromJson and is refused by ToPrefs, which assigns `prefs` only on
  // success.
  nrbf::ClassRecord record = PrefsRecord::ToRecord(prefs);
  if (!RecordFromJson(json, record, error)) return false;
  return PrefsRecord::ToPrefs(record, prefs, error);
}
