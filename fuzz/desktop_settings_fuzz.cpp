// libFuzzer entry for the desktop player's settings file (desktop.json). Whatever the file holds, the
// settings that come out are in range, and the file the game writes back reads as the same settings.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontend/DesktopSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const frontend::SettingsLoad first =
      frontend::ParseDesktopSettings(std::string(reinterpret_cast<const char*>(data), size));
  const frontend::DesktopSettings& s = first.settings;
  if (!std::isfinite(s.renderScale) || !std::isfinite(s.deadZone) || !std::isfinite(s.steeringSensitivity) ||
      !std::isfinite(s.pointerSpeed) || s.frameCap < 0)
    std::abort();
  for (const std::string& problem : first.problems)
    if (problem.empty()) std::abort();
  const frontend::SettingsLoad second = frontend::ParseDesktopSettings(frontend::SettingsToJson(s));
  if (frontend::SettingsToJson(second.settings) != frontend::SettingsToJson(s)) std::abort();
  return 0;
}
