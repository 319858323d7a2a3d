#pragma once
// The command line of the game: `stuntdrive [--headless] [options]`. Tool subcommands
// (`stuntdrive save ...`) are dispatched before these options are read.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/DateTime.h"

namespace app {

struct Options {
  bool help = false;
  bool version = false;    // --version: the version the program (and its package) carries
  bool headless = false;   // --headless, or implied by --script / --events
  bool dev = false;        // development keys F1-F5
  bool autopilot = false;  // the autopilot drives every level through the driving buttons
  bool verbose = false;    // every log line on the terminal, not only warnings and errors
  std::string dataDir;     // empty: the default data folder
  std::optional<uint64_t> seed;
  std::optional<engine::DateTime> clock;  // local wall clock at start
  std::string script;                     // empty: none; "-": standard input
  std::string events;                     // empty or "-": standard output
  std::string scene;                      // empty: the normal start-up sequence
  long monkey = 0;                        // --monkey N: N random actions with checks (app/Monkey.h)
  std::optional<double> soak;             // --soak MINUTES: every level in a loop (app/Soak.h)

  // Desktop only.
  bool fullscreen = false;
  std::string screenshotPath;
  int frames = 0;  // 0: run until the window closes
  int width = 1280;
  int height = 720;
};

// Reads the options after the program name. On a bad option returns nothing and sets `error` to a
// one-line message naming the option.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);

// "YYYY-MM-DDTHH:MM:SS" as a local time; nothing for a date that is not in the calendar (2026-02-30).
std::optional<engine::DateTime> ParseWallClock(const std::string& text);

// The text `--help` prints.
std::string UsageText();
// The line `--version` prints: "stuntdrive 0.1.0".
std::string VersionText();

}  // namespace app
