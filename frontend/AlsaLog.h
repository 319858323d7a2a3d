#pragma once
// libasound prints its own error lines to the terminal (eight of them on a machine with no sound
// card, before SDL falls back). These route them into the game's log instead.

namespace frontend {

// From now on libasound's errors are info lines of the log ("sound: ALSA <function>: <text>"); the
// game itself warns once when it has no sound device.
void RouteAlsaErrorsToLog();

}  // namespace frontend
