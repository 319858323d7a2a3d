#pragma once
// The soak (`stuntdrive --headless --soak MINUTES`): the autopilot plays every shipped level of both
// modes in a loop, for MINUTES of real time and at least two loops, and the resident memory is reported
// every minute. It must stay flat: after the first loop it may not grow beyond 5 % of what it was at
// the end of that loop. docs/monkey.md.
#include <functional>
#include <iosfwd>

namespace app {

// Exit code of a soak whose memory grew.
inline constexpr int kExitSoakGrew = 4;

// Plays the loops on the booted game (scene 0), running frames with `frame`; reports to `out`.
int RunSoak(double minutes, const std::function<void()>& frame, std::ostream& out);

}  // namespace app
