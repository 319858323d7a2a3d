/*
 * Reads, checks and writes the desktop settings as JSON, all driven by one table of declarations.
 * Each declaration holds a group, a name, help, a default, a range and a function that finds the
 * field, and the defaults, the checks and the written file all come from walking that table.
 * Loading parses the text, replaces bad entries with defaults while collecting problems, then
 * sorts out controls bound twice. The file is written back when it was absent, incomplete, of an
 * older version or had problems, but not when it is newer or unreadable.
 */
#include "frontend/DesktopSettings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/input/ActionMap.h"

namespace frontend {

namespace {
using json = nlohmann::json;

// The index is the PadControl value, so the order must follow the enum. A control added to the
// enum without a name here would get an empty one. These spellings are the ones accepted in the
// settings file.
constexpr std::array<std::string_view, static_cast<std::size_t>(PadControl::Count)> kPadNames = {"None",
                                                                                                 "A",
                                                                                                 "B",
                                                                                                 "X",
                                                                                                 "Y",
                                                                                                 "Back",
                                                                                                 "Start",
                                                                                                 "LeftShoulder",
                                                                                                 "RightShoulder",
                                                                                                 "LeftStick",
                                                                                                 "RightStick",
                                                                                                 "DPadUp",
                                                                                                 "DPadDown",
                                                                                                 "DPadLeft",
                                                                                                 "DPadRight",
                                                                                                 "LeftTrigger",
                                                                                                 "RightTrigger",
                                                                                                 "LeftStickLeft",
                                                                                                 "LeftStickRight",
                                                                                                 "LeftStickUp",
                                                                                                 "LeftStickDown",
                                                                                                 "RightStickLeft",
                                                                                                 "RightStickRight",
                                                                                                 "RightStickUp",
                                                                                                 "RightStickDown"};

// Gives the lambdas in MakeDecls one common return type, whatever the field's type, so that they
// fit the plain function pointer at.
template <class T>
SettingDecl::Field FieldOf(T* p) {
  return SettingDecl::Field(p);
}

// The default's type must equal the field's type: the DesktopSettings constructor fetches it with
// std::get, which throws on a mismatch, and Check picks its rule by it. So renderScale needs 1.0f,
// not 1.
std::vector<SettingDecl> MakeDecls() {
  std::vector<SettingDecl> d;
  // A function pointer takes no captures, so the slot of a binding list travels as index. The
  // limits are read for numbers only; switches and lists pass 0, 0.
  auto add = [&](std::string group, std::string name, std::string help, SettingDecl::Value v, double lo, double hi,
                 SettingDecl::Field (*at)(DesktopSettings&, std::size_t), std::size_t index = 0) {
    d.push_back({std::move(group), std::move(name), std::move(help), std::move(v), lo, hi, at, index});
  };
  add("window", "fullscreen", "start in fullscreen (F11 switches at any time)", false, 0, 0,
      [](DesktopSettings& s, std::size_t) { return FieldOf(&s.fullscreen); });
  add("window", "vsync", "wait for the display's refresh before showing a frame", true, 0, 0,
      [](DesktopSettings& s, std::size_t) { return FieldOf(&s.vsync); });
  add("window", "frameCap", "most frames a second (0: no limit)", 60, 0, 1000,
      [](DesktopSettings& s, std::size_t) { return FieldOf(&s.frameCap); });
  add("window", "renderScale", "3D resolution relative to the window (0.25 to 2; lower is faster)", 1.0f, 0.25, 2.0,
      [](DesktopSettings& s, std::size_t) { return FieldOf(&s.renderScale); });
  add("window", "shadows", "draw the sun's shadows", true, 0, 0,
      [](DesktopSettings& s, std::size_t) { return FieldOf(&s.shadows); });
  add("window", "pauseOnFocusLoss", "open the pause screen of a level run when the window loses focus", true, 0, 0,
      [](DesktopSettings& s, std::size_t) { return FieldOf(&s.pauseOnFocusLoss); });
  add("gamepad", "deadZone", "stick and trigger travel (0 to 0.9) that counts as resting", 0.25f, 0.0, 0.9,
      [](DesktopSettings& s, std::size_t) { return FieldOf(&s.deadZone); });
  add("gamepad", "steeringSensitivity",
      "how far the stick turns the wheel: 1 steers at half travel, 2 at a quarter (0.2 to 5)", 1.0f, 0.2, 5.0,
      [](DesktopSettings& s, std::size_t) { return FieldOf(&s.steeringSensitivity); });
  add("gamepad", "pointerSpeed", "speed of the gamepad cursor in canvas pixels a second (100 to 5000)", 1200.0f, 100.0,
      5000.0, [](DesktopSettings& s, std::size_t) { return FieldOf(&s.pointerSpeed); });
  // Each action gets two entries, one for keys and one for the pad, both stored under the action's
  // own number.
  for (const engine::DefaultBinding& b : engine::DefaultBindings()) {
    const auto i = static_cast<std::size_t>(b.action);
    add(
        "keys", std::string(ActionName(b.action)), std::string("keys to ") + b.help, b.keys, 0, 0,
        [](DesktopSettings& s, std::size_t k) { return FieldOf(&s.keys[k]); }, i);
    add(
        "pad", std::string(ActionName(b.action)), std::string("gamepad controls to ") + b.help, b.pad, 0, 0,
        [](DesktopSettings& s, std::size_t k) { return FieldOf(&s.pad[k]); }, i);
  }
  add("store", "enabled", "offer purchases from the local store (false: the store is unavailable)", true, 0, 0,
      [](DesktopSettings& s, std::size_t) { return FieldOf(&s.storeEnabled); });
  return d;
}

using ordered = nlohmann::ordered_json;

ordered ToJson(const SettingDecl::Field& f) {
  return std::visit([](auto* p) { return ordered(*p); }, f);
}

// Checks one entry of the file against its declaration; empty when it is fine.
std::string Check(const SettingDecl& d, const json& v) {
  const auto range = [&] { return fmt::format("a number from {} to {}", d.min, d.max); };
  if (std::holds_alternative<bool>(d.fallback)) return v.is_boolean() ? "" : "expected true or false";
  if (std::holds_alternative<int>(d.fallback)) {
    // A number written as 60.0 passes as whole; 60.5 does not.
    if (!v.is_number_integer() && !(v.is_number_float() && std::floor(v.get<double>()) == v.get<double>()))
      return "expected a whole number";
    // Compared as a double, before any conversion to int, so 3000000000 is reported as out of
    // range and does not wrap round.
    const double x = v.get<double>();
    return x < d.min || x > d.max ? "expected " + range() : "";
  }
  if (std::holds_alternative<float>(d.fallback)) {
    if (!v.is_number()) return "expected " + range();
    const double x = v.get<double>();
    return !std::isfinite(x) || x < d.min || x > d.max ? "expected " + range() : "";
  }
  if (!v.is_array()) return "expected a list of names";
  for (const json& e : v)
    if (!e.is_string()) return "expected a list of names";
  return "";
}

// Any group other than "keys" is looked up as a pad control, so this is meant for binding lists
// alone. A name that comes out as None counts as unknown.
bool KnownName(const SettingDecl& d, const std::string& name) {
  return d.group == "keys" ? engine::ParseKeyName(name) != engine::Key::None
                           : PadControlFromName(name) != PadControl::None;
}

// The names of a binding list that this game knows; each unknown one is reported and dropped alone. A
// list left empty, where the default binds something, keeps the default: an action nothing can reach.
std::vector<std::string> KnownNames(const SettingDecl& d, const json& v, std::vector<std::string>& problems) {
  // Check must have passed the value first: this expects an array made up of strings.
  std::vector<std::string> kept;
  for (const json& e : v) {
    const auto name = e.get<std::string>();
    if (KnownName(d, name))
      kept.push_back(name);
    else
      problems.push_back(fmt::format("{}.{}: unknown {} \"{}\" is dropped", d.group, d.name,
                                     d.group == "keys" ? "key" : "gamepad control", name));
  }
  const auto& fallback = std::get<std::vector<std::string>>(d.fallback);
  if (kept.empty() && !fallback.empty()) {
    // Two ways to end up empty. An empty list gets its own message; otherwise the names were all
    // unknown, so the last problem was added by the loop above and can be extended.
    if (v.empty())
      problems.push_back(fmt::format("{}.{}: no {} bound; the default is kept", d.group, d.name,
                                     d.group == "keys" ? "key" : "gamepad control"));
    else
      problems.back() += "; none is left, so the default is kept";
    return fallback;
  }
  return kept;
}

// A key (or pad control) that drives two HUD actions would press both buttons at once: it stays with
// the first action and is reported. An action left with nothing gets back those of its defaults that no
// other action holds, as a list left empty in the file does (else the file written back would differ).
void DropDoubleBindings(Bindings& bindings, const Bindings& defaults, const char* group,
                        std::vector<std::string>& problems) {
  // Earlier actions win. If one key is bound to actions 2, 5 and 7, the pass for 2 removes it from
  // both others, and 5 no longer holds it when its turn comes: two problems, one owner. Actions
  // that are not HUD actions are skipped and may share a key.
  for (std::size_t a = 0; a < kActionCount; ++a) {
    if (!engine::IsHudAction(static_cast<Action>(a))) continue;
    for (std::size_t later = a + 1; later < kActionCount; ++later) {
      if (!engine::IsHudAction(static_cast<Action>(later))) continue;
      std::erase_if(bindings[later], [&](const std::string& name) {
        const bool twice = std::find(bindings[a].begin(), bindings[a].end(), name) != bindings[a].end();
        if (twice)
          problems.push_back(fmt::format("{}: \"{}\" is bound to both {} and {}; it stays with {}", group, name,
                                         ActionName(static_cast<Action>(a)), ActionName(static_cast<Action>(later)),
                                         ActionName(static_cast<Action>(a))));
        return twice;
      });
    }
  }
  auto held = [&](const std::string& name) {
    for (std::size_t a = 0; a < kActionCount; ++a)
      if (engine::IsHudAction(static_cast<Action>(a)) &&
          std::find(bindings[a].begin(), bindings[a].end(), name) != bindings[a].end())
        return true;
    return false;
  };
  // Runs after all doubles are gone, so held sees the final owners. Each refill is stored before
  // the next action is looked at, so two emptied actions cannot both get the same default back. If
  // another action holds them all, the action stays empty.
  for (std::size_t a = 0; a < kActionCount; ++a) {
    if (!engine::IsHudAction(static_cast<Action>(a)) || !bindings[a].empty() || defaults[a].empty()) continue;
    std::vector<std::string> refill;
    for (const std::string& name : defaults[a])
      if (!held(name)) refill.push_back(name);
    problems.push_back(
        fmt::format("{}.{}: none is left, so {}", group, ActionName(static_cast<Action>(a)),
                    refill.empty() ? "it has none (its defaults are bound elsewhere)" : "the default is kept"));
    bindings[a] = std::move(refill);
  }
}

// The file's version: a whole number from 0 to kMaxVersion, else nothing (the problem is reported).
constexpr std::int64_t kMaxVersion = 1'000'000;
// A missing version gives nothing without a complaint; one of the wrong kind or size is also
// reported. LoadDesktopSettings passes null to ask again without reporting twice.
std::optional<int> VersionOf(const json& root, std::vector<std::string>* problems) {
  if (!root.contains("version")) return std::nullopt;
  const json& v = root["version"];
  if (v.is_number_integer()) {
    // Negatives are sorted out first because the comparison below is unsigned, which lets it take
    // numbers too large for a signed 64-bit value.
    const bool negative = v.is_number_integer() && !v.is_number_unsigned() && v.get<std::int64_t>() < 0;
    if (!negative && v.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMaxVersion)) return v.get<int>();
  }
  if (problems) problems->push_back(fmt::format("version: expected a whole number from 0 to {}", kMaxVersion));
  return std::nullopt;
}

// Converts to the field's own type, so the value must have passed Check; a whole 60.0 lands in an
// int as 60.
void Assign(const SettingDecl::Field& f, const json& v) {
  std::visit(
      [&](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        *p = v.get<T>();
      },
      f);
}

// Looks at presence, not at values: an entry with a bad value counts as there and is reported
// elsewhere. A file from before a setting was added fails this, which makes LoadDesktopSettings
// write it out in full.
bool HasEveryEntry(const json& root) {
  for (const SettingDecl& d : SettingDecls())
    if (!root.contains(d.group) || !root[d.group].is_object() || !root[d.group].contains(d.name)) return false;
  return true;
}
}  // namespace

// The match is exact, case included. The search starts at 1 because index 0 is None, which is also
// the answer for an unknown name.
PadControl PadControlFromName(std::string_view name) {
  for (std::size_t i = 1; i < kPadNames.size(); ++i)
    if (kPadNames[i] == name) return static_cast<PadControl>(i);
  return PadControl::None;
}
std::string_view PadControlName(PadControl control) {
  return kPadNames[static_cast<std::size_t>(control)];
}

// Built on first use and then shared. MakeDecls must not create a DesktopSettings, since that
// constructor comes back here while the table is still being built.
const std::vector<SettingDecl>& SettingDecls() {
  static const std::vector<SettingDecl> decls = MakeDecls();
  return decls;
}

DesktopSettings::DesktopSettings() {
  for (const SettingDecl& d : SettingDecls()) {
    const SettingDecl::Field f = d.at(*this, d.index);
    std::visit(
        [&](auto* p) {
          using T = std::remove_pointer_t<decltype(p)>;
          *p = std::get<T>(d.fallback);
        },
        f);
  }
}

std::string SettingsToJson(const DesktopSettings& settings) {
  // The declarations hand out writable pointers, so a const object has to be copied first. The
  // ordered JSON type keeps the table's order in the file, with the version first and the help
  // last.
  DesktopSettings copy = settings;
  ordered root = ordered::object();
  root["version"] = kSettingsVersion;
  ordered help = ordered::object();
  for (const SettingDecl& d : SettingDecls()) {
    root[d.group][d.name] = ToJson(d.at(copy, d.index));
    help[d.group + "." + d.name] = d.help;
  }
  // The pad names are spelled out by hand, so they have to change along with kPadNames.
  help["names"] = "keys: " + engine::KeyNamesText() +
                  ". Gamepad: A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, LeftStick, RightStick, "
                  "DPadUp/Down/Left/Right, LeftTrigger, RightTrigger, LeftStickLeft/Right/Up/Down, "
                  "RightStickLeft/Right/Up/Down.";
  root["help"] = help;
  return root.dump(2) + "\n";
}

// Bad input does not throw: out.settings starts with the defaults, an entry overwrites its field
// only after passing the checks, and what was wrong is listed in problems.
SettingsLoad ParseDesktopSettings(const std::string& text) {
  SettingsLoad out;
  json root;
  try {
    // parse_error is a kind of json::exception, so it has to be caught first; it also carries the
    // byte position for the message.
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    out.problems.push_back(
        fmt::format("{}: not valid JSON; every setting keeps its default", engine::TextPlace(text, e.byte)));
    return out;
  } catch (const json::exception& e) {  // a number out of range (1e999)
    out.problems.push_back(fmt::format("not valid JSON ({}); every setting keeps its default", e.what()));
    return out;
  }
  if (!root.is_object()) {
    out.problems.push_back("not a JSON object; every setting keeps its default");
    return out;
  }
  VersionOf(root, &out.problems);
  for (auto& [group, entries] : root.items()) {
    if (group == "version" || group == "help") continue;
    bool knownGroup = false;
    for (const SettingDecl& d : SettingDecls()) knownGroup = knownGroup || d.group == group;
    if (!knownGroup) {
      out.problems.push_back(fmt::format("{}: unknown group", group));
      continue;
    }
    if (!entries.is_object()) {
      out.problems.push_back(fmt::format("{}: expected an object", group));
      continue;
    }
    for (auto& [name, value] : entries.items()) {
      const SettingDecl* decl = nullptr;
      for (const SettingDecl& d : SettingDecls())
        if (d.group == group && d.name == name) decl = &d;
      if (!decl) {
        out.problems.push_back(fmt::format("{}.{}: unknown setting", group, name));
        continue;
      }
      if (std::string why = Check(*decl, value); !why.empty()) {
        out.problems.push_back(fmt::format("{}.{}: {}; the default is kept", group, name, why));
        continue;
      }
      const SettingDecl::Field field = decl->at(out.settings, decl->index);
      // Binding lists are filtered name by name, so one misspelt key does not cost the player the
      // rest of the list.
      if (auto* names = std::get_if<std::vector<std::string>*>(&field))
        **names = KnownNames(*decl, value, out.problems);
      else
        Assign(field, value);
    }
  }
  // Has to wait until the whole file is read, because lists the file leaves out still hold their
  // defaults and can clash too. If the file binds one action to another's default key, the
  // lower-numbered action keeps it, whichever of the two the file named.
  const DesktopSettings defaults;
  DropDoubleBindings(out.settings.keys, defaults.keys, "keys", out.problems);
  DropDoubleBindings(out.settings.pad, defaults.pad, "pad", out.problems);
  return out;
}

// A missing file gives the defaults and is created. A file that cannot be read, or one over the
// limit of 1 << 20 bytes (1 MiB), gives the defaults too but is left alone.
SettingsLoad LoadDesktopSettings(const std::filesystem::path& file) {
  const engine::Result<std::string> text = engine::Files::ReadAll(file, 1u << 20);
  SettingsLoad out;
  bool complete = false;
  int version = kSettingsVersion;
  if (text) {
    out = ParseDesktopSettings(*text);
    // Parsed a second time to see which entries the file really held, since the parsed settings
    // have the gaps filled in. Here broken text gives a value that is no object, without throwing.
    const json root = json::parse(*text, nullptr, false);
    if (root.is_object()) {
      complete = HasEveryEntry(root);
      version = VersionOf(root, nullptr).value_or(kSettingsVersion);
    }
    for (const std::string& p : out.problems) engine::Log::Warning(fmt::format("{}: {}", file.string(), p));
  } else if (std::filesystem::exists(file)) {
    engine::Log::Warning(fmt::format("{}: {}; the defaults are used", file.string(), text.error()));
    return out;  // unreadable: leave it alone rather than replace what the player may still want
  }
  if (version > kSettingsVersion) {
    // A newer game wrote it: use what we understand and leave the file as it is.
    engine::Log::Info(fmt::format("{}: written by a newer version ({}); not rewritten", file.string(), version));
    return out;
  }
  if (text && !out.problems.empty()) {
    // The text goes in exactly as read, before the rewrite below replaces the file, so that
    // mistyped entries can still be looked up.
    const std::filesystem::path old = file.string() + ".old";
    if (auto kept = engine::Files::WriteAtomically(old, *text); !kept)
      engine::Log::Warning(fmt::format("cannot keep a copy of {}: {}", file.string(), kept.error()));
    else
      engine::Log::Info(fmt::format("{}: the file as it was is kept in {}", file.string(), old.string()));
  }
  // A complete file of the current version with no problems is not touched, so it keeps the
  // player's own layout.
  if (!text || !out.problems.empty() || !complete || version != kSettingsVersion)
    out.written = SaveDesktopSettings(file, out.settings);
  return out;
}

// Also called when F11 switches fullscreen. A failure is logged and returned, and the settings in
// memory stay in force.
bool SaveDesktopSettings(const std::filesystem::path& file, const DesktopSettings& settings) {
  if (auto written = engine::Files::WriteAtomically(file, SettingsToJson(settings)); !written) {
    engine::Log::Warning(fmt::format("cannot write {}: {}", file.string(), written.error()));
    return false;
  }
  return true;
}

}  // namespace frontend
