#pragma once
// The desktop player's own settings: window, frame pacing, key and gamepad bindings, the local store. They live in
// desktop.json in the data folder, so an update of the game never overwrites them.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/input/Actions.h"

namespace frontend {

// What a key or a gamepad control can be bound to: the actions the runner shares (platform/input/).
using engine::Action;
using engine::ActionName;
using engine::kActionCount;

// Gamepad controls by the names the settings file uses.
enum class PadControl {
  None,
  A,
  B,
  X,
  Y,
  Back,
  Start,
  LeftShoulder,
  RightShoulder,
  LeftStick,
  RightStick,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  LeftTrigger,
  RightTrigger,
  LeftStickLeft,
  LeftStickRight,
  LeftStickUp,
  LeftStickDown,
  RightStickLeft,
  RightStickRight,
  RightStickUp,
  RightStickDown,
  Count
};
PadControl PadControlFromName(std::string_view name);  // PadControl::None if unknown
std::string_view PadControlName(PadControl control);

using Bindings = std::array<std::vector<std::string>, kActionCount>;

struct DesktopSettings {
  DesktopSettings();  // every value at its declared default

  bool fullscreen;
  bool vsync;
  int frameCap;       // frames a second at most; 0: no cap
  float renderScale;  // the 3D scene's resolution relative to the window
  bool shadows;
  bool pauseOnFocusLoss;      // a level run opens its pause screen when the window loses focus
  float deadZone;             // gamepad sticks and triggers
  float steeringSensitivity;  // stick travel that counts as a full steer
  float pointerSpeed;         // gamepad cursor, reference pixels a second
  Bindings keys;              // engine key names ("W", "LeftShift", "UpArrow" ...)
  Bindings pad;               // gamepad control names ("RightTrigger", "A" ...)
  bool storeEnabled;          // off: the local store is unavailable, as with no payment provider
};

// One declared setting: where it sits in the file, its help text, its default and range.
struct SettingDecl {
  using Value = std::variant<bool, int, float, std::vector<std::string>>;
  using Field = std::variant<bool*, int*, float*, std::vector<std::string>*>;
  std::string group;
  std::string name;
  std::string help;
  Value fallback;
  double min = 0, max = 0;
  Field (*at)(DesktopSettings&, std::size_t index) = nullptr;
  std::size_t index = 0;  // the action of a binding
};
const std::vector<SettingDecl>& SettingDecls();

constexpr int kSettingsVersion = 1;

struct SettingsLoad {
  DesktopSettings settings;
  std::vector<std::string> problems;  // one line per unknown or invalid entry, already logged
  bool written = false;               // the file was (re)written with the defaults filled in
};

// Reads the file (a missing one gives the defaults), reports each problem once on the log, keeps a
// copy of a file that had problems beside it (FILE.old) and writes the file back complete.
SettingsLoad LoadDesktopSettings(const std::filesystem::path& file);
// Parses without touching the disk or the log.
SettingsLoad ParseDesktopSettings(const std::string& text);
std::string SettingsToJson(const DesktopSettings& settings);
// Writes the settings (after F11, for example); logs a failure.
bool SaveDesktopSettings(const std::filesystem::path& file, const DesktopSettings& settings);

}  // namespace frontend
