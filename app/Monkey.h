#pragma once
// The monkey (`stuntdrive --headless --monkey N --seed S`): N random actions a careless player could
// take — buttons, driving buttons held, sliders, toggles, text, focus lost, the clock jumped, scenes
// changed — with the game's own checks after every one: the save file reads, coins move only through
// something that grants or spends them, and every state has a way out. The same seed plays the same
// actions. docs/monkey.md.
#include <cstdint>
#include <functional>
#include <iosfwd>

namespace app {

struct MonkeyOptions {
  long actions = 0;
  uint64_t seed = 0;
};

// Exit code of a monkey run whose check failed (a crash or a sanitizer report ends the process itself).
inline constexpr int kExitMonkeyCheckFailed = 3;

// Plays the actions on the booted game, running frames with `frame`. Prints the figures to `out` at
// the end; on a failed check prints the seed, the action and the last actions to `err` and returns
// kExitMonkeyCheckFailed.
int RunMonkey(const MonkeyOptions& options, const std::function<void()>& frame, std::ostream& out, std::ostream& err);

}  // namespace app
