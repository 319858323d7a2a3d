#pragma once
// The headless runner: boots the game with no window, plays a script in frames of 1/60 s of real
// time and writes what happens as JSON lines (docs/runner.md).
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/Boot.h"

namespace app {

struct RunnerOptions {
  BootOptions boot;
  std::string scene;           // --scene: empty for the normal start-up sequence
  std::string script;          // empty: no script (boot, run a few frames); "-": standard input
  std::string events;          // empty or "-": standard output
  long monkey = 0;             // above 0: the monkey plays that many actions instead of a script
  std::optional<double> soak;  // the soak, for that many minutes, instead of a script
  // --screenshot with a script: when the script has run to its end, `shoot` draws what the game shows
  // then (in a window of its own, the front end's) into this PNG file.
  std::string screenshot;
  std::function<bool(const std::string& path)> shoot;
};

// Exit codes of a run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitExpectFailed = 1;
inline constexpr int kExitScriptError = 2;

// Frames a run with no script lasts.
inline constexpr int kFramesWithoutScript = 10;

// Runs the game headless. Messages for people (script errors, failed expects) go to `err`.
int RunHeadless(const RunnerOptions& options, std::ostream& err);

}  // namespace app
