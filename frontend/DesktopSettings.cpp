#include "frontend/DesktopSettings.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"

namespace frontend {

namespace {
using json = nlohmann::json;

constexpr std::array<std::string_view, kActionCount> kActionNames = {
    "Gas", "Brake", "Handbrake", "Left", "Right", "Boost", "Camera", "Pause", "Retry", "Skip", "Back", "Click"};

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

struct BindingDefault {
  Action action;
  std::vector<std::string> keys, pad;
  const char* help;
};

// Keyboard defaults follow the HUD's keyboard mapping (W, S, A, D, Space, Left Shift).
const std::vector<BindingDefault>& BindingDefaults() {
  static const std::vector<BindingDefault> d = {
      {Action::Gas, {"W", "UpArrow"}, {"RightTrigger"}, "accelerate (the gas pedal)"},
      {Action::Brake, {"S", "DownArrow"}, {"LeftTrigger"}, "brake and reverse"},
      {Action::Handbrake, {"Space"}, {"B"}, "pull the handbrake"},
      {Action::Left, {"A", "LeftArrow"}, {"LeftStickLeft", "DPadLeft"}, "steer left"},
      {Action::Right, {"D", "RightArrow"}, {"LeftStickRight", "DPadRight"}, "steer right"},
      {Action::Boost, {"LeftShift"}, {"X", "RightShoulder"}, "boost (let go by itself when the reserve runs out)"},
      {Action::Camera, {"C"}, {"Y"}, "switch to the next camera"},
      {Action::Pause, {"P"}, {"Start"}, "pause the level"},
      {Action::Retry, {"R"}, {"LeftShoulder"}, "go back to the last checkpoint"},
      {Action::Skip, {"Return"}, {"RightStick"}, "skip the level's start animation"},
      {Action::Back, {"Escape"}, {"Back"}, "close the screen on top, go back, or pause"},
      {Action::Click, {}, {"A"}, "click at the gamepad cursor (moved with the right stick)"},
  };
  return d;
}

template <class T>
SettingDecl::Field FieldOf(T* p) {
  return SettingDecl::Field(p);
}

std::vector<SettingDecl> MakeDecls() {
  std::vector<SettingDecl> d;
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
  add("gamepad", "deadZone", "stick and trigger travel (0 to 0.9) that counts as resting", 0.25f, 0.0, 0.9,
      [](DesktopSettings& s, std::size_t) { return FieldOf(&s.deadZone); });
  add("gamepad", "steeringSensitivity",
      "how far the stick turns the wheel: 1 steers at half travel, 2 at a quarter (0.2 to 5)", 1.0f, 0.2, 5.0,
      [](DesktopSettings& s, std::size_t) { return FieldOf(&s.steeringSensitivity); });
  add("gamepad", "pointerSpeed", "speed of the gamepad cursor in canvas pixels a second (100 to 5000)", 1200.0f, 100.0,
      5000.0, [](DesktopSettings& s, std::size_t) { return FieldOf(&s.pointerSpeed); });
  for (const BindingDefault& b : BindingDefaults()) {
    const auto i = static_cast<std::size_t>(b.action);
    add(
        "keys", std::string(ActionName(b.action)), std::string("keys to ") + b.help, b.keys, 0, 0,
        [](DesktopSettings& s, std::size_t k) { return FieldOf(&s.keys[k]); }, i);
    add(
        "pad", std::string(ActionName(b.action)), std::string("gamepad controls to ") + b.help, b.pad, 0, 0,
        [](DesktopSettings& s, std::size_t k) { return FieldOf(&s.pad[k]); }, i);
  }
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
    if (!v.is_number_integer() && !(v.is_number_float() && std::floor(v.get<double>()) == v.get<double>()))
      return "expected a whole number";
    const double x = v.get<double>();
    return x < d.min || x > d.max ? "expected " + range() : "";
  }
  if (std::holds_alternative<float>(d.fallback)) {
    if (!v.is_number()) return "expected " + range();
    const double x = v.get<double>();
    return !std::isfinite(x) || x < d.min || x > d.max ? "expected " + range() : "";
  }
  if (!v.is_array()) return "expected a list of names";
  for (const json& e : v) {
    if (!e.is_string()) return "expected a list of names";
    const auto name = e.get<std::string>();
    const bool known = d.group == "keys" ? engine::KeyFromName(name) != engine::Key::None
                                         : PadControlFromName(name) != PadControl::None;
    if (!known) return fmt::format("unknown {} \"{}\"", d.group == "keys" ? "key" : "gamepad control", name);
  }
  return "";
}

void Assign(const SettingDecl::Field& f, const json& v) {
  std::visit(
      [&](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        *p = v.get<T>();
      },
      f);
}

bool HasEveryEntry(const json& root) {
  for (const SettingDecl& d : SettingDecls())
    if (!root.contains(d.group) || !root[d.group].is_object() || !root[d.group].contains(d.name)) return false;
  return true;
}
}  // namespace

std::string_view ActionName(Action action) {
  return kActionNames[static_cast<std::size_t>(action)];
}

PadControl PadControlFromName(std::string_view name) {
  for (std::size_t i = 1; i < kPadNames.size(); ++i)
    if (kPadNames[i] == name) return static_cast<PadControl>(i);
  return PadControl::None;
}
std::string_view PadControlName(PadControl control) {
  return kPadNames[static_cast<std::size_t>(control)];
}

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
  DesktopSettings copy = settings;
  ordered root = ordered::object();
  root["version"] = kSettingsVersion;
  ordered help = ordered::object();
  for (const SettingDecl& d : SettingDecls()) {
    root[d.group][d.name] = ToJson(d.at(copy, d.index));
    help[d.group + "." + d.name] = d.help;
  }
  help["names"] =
      "keys: A-Z, 0-9, F1-F12, Space, LeftShift, RightShift, LeftControl, RightControl, LeftAlt, Return, "
      "Escape, Backspace, Tab, UpArrow, DownArrow, LeftArrow, RightArrow. Gamepad: A, B, X, Y, Back, Start, "
      "LeftShoulder, RightShoulder, LeftStick, RightStick, DPadUp/Down/Left/Right, LeftTrigger, RightTrigger, "
      "LeftStickLeft/Right/Up/Down, RightStickLeft/Right/Up/Down.";
  root["help"] = help;
  return root.dump(2) + "\n";
}

SettingsLoad ParseDesktopSettings(const std::string& text) {
  SettingsLoad out;
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    out.problems.push_back("not a JSON object; every setting keeps its default");
    return out;
  }
  if (root.contains("version") && !root["version"].is_number_integer())
    out.problems.push_back("version: expected a whole number");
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
      Assign(decl->at(out.settings, decl->index), value);
    }
  }
  return out;
}

SettingsLoad LoadDesktopSettings(const std::filesystem::path& file) {
  const engine::Result<std::string> text = engine::Files::ReadAll(file, 1u << 20);
  SettingsLoad out;
  bool complete = false;
  int version = kSettingsVersion;
  if (text) {
    out = ParseDesktopSettings(*text);
    const json root = json::parse(*text, nullptr, false);
    if (root.is_object()) {
      complete = HasEveryEntry(root);
      if (root.contains("version") && root["version"].is_number_integer()) version = root["version"].get<int>();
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
    const std::filesystem::path old = file.string() + ".old";
    if (auto kept = engine::Files::WriteAtomically(old, *text); !kept)
      engine::Log::Warning(fmt::format("cannot keep a copy of {}: {}", file.string(), kept.error()));
    else
      engine::Log::Info(fmt::format("{}: the file as it was is kept in {}", file.string(), old.string()));
  }
  if (!text || !out.problems.empty() || !complete || version != kSettingsVersion)
    out.written = SaveDesktopSettings(file, out.settings);
  return out;
}

bool SaveDesktopSettings(const std::filesystem::path& file, const DesktopSettings& settings) {
  if (auto written = engine::Files::WriteAtomically(file, SettingsToJson(settings)); !written) {
    engine::Log::Warning(fmt::format("cannot write {}: {}", file.string(), written.error()));
    return false;
  }
  return true;
}

}  // namespace frontend
