/*
 * Turns the argument list into one Options value, or into a single error message at the first
 * argument that does not fit. ParseOptions walks the list once from left to right; options with a
 * value consume the next argument, and numbers and times go through the two small parsers before
 * they are stored. Some options also switch on headless mode, so rules about which options go
 * together are checked only after the loop, when their order no longer matters. The help and
 * version texts are only built here as strings; nothing is printed.
 */
#include "app/Options.h"

#include <charconv>

#include "platform/Application.h"

namespace app {

namespace {

// Accepts the text only if the whole of it is a number that fits T. On trailing characters `out`
// may already be changed: "12x" stores 12 and still returns false, so callers must not use `out`
// after a failure.
template <class T>
bool ParseInteger(const std::string& text, T& out) {
  // The empty test must come first, as the next ones read text[0]. from_chars would take a minus
  // for a signed T, so "-5" is turned away here for long and int as well.
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // An overflowing number sets `ec`; a number followed by other characters, such as "1.5", parses
  // but stops short of `end`.
  return ec == std::errc() && ptr == end;
}

}  // namespace

// The time is read as local wall clock, not UTC; an empty result is the caller's cue to report the
// text as bad.
std::optional<engine::DateTime> ParseWallClock(const std::string& text) {
  return engine::DateTime::Parse(text, engine::DateTimeKind::Local);
}

std::string UsageText() {
  return R"(Usage:
  stuntdrive [options]                 the game (a window when there is a display, else headless)
  stuntdrive --headless [options]      the game with no window, driven by a script
  stuntdrive save dump|write ...       read and write save files (stuntdrive save --help)
  stuntdrive promo encrypt|decrypt ...  author and inspect promotion documents (stuntdrive promo --help)

Options:
  --data-dir DIR                 the folder for the save file, the key-value store and the log
  --seed N                       seed of the random source
  --clock YYYY-MM-DDTHH:MM:SS    local wall clock at start (the clock then follows the frames)
  --scene NAME|INDEX             create the start-up object, then open this scene at once
  --dev                          development keys F1-F5
  --autopilot                    the autopilot drives each level along its racing line and rides each
                                 horse level along its path, jumping its fences, through the same
                                 buttons as a player (runner: autopilot on|off)
  --verbose                      every log line on the terminal (else warnings and errors only;
                                 the whole log is always in stuntdrive.log, see the README)
  --headless                     no window and no sound device
  --script FILE|-                runner script (- reads standard input); implies --headless
  --events FILE|-                where the runner writes its JSON-lines events (default: standard output)
  --monkey N                     N random actions with checks after each, then the figures (docs/monkey.md)
  --soak MINUTES                 the autopilot plays every level in a loop (two loops at least), reporting
                                 the resident memory every minute (docs/monkey.md)
  --fullscreen                   desktop: a full-screen window
  --screenshot FILE --frames N   desktop: after N frames save the window as a PNG file and exit
  --script FILE --screenshot PNG play the script (as the runner does), then draw what the game shows
                                 at its end into a window of its own and save it as a PNG file
  --frames N                     desktop: run N frames, then exit
  --version                      the version of the game
  --help                         this text

Exit codes: 0 a clean run, 1 a failed expect, 2 a bad option or a script error.
The runner's commands and events are described in docs/runner.md.
)";
}

std::string VersionText() {
  return "stuntdrive " + engine::Application::version() + "\n";
}

// Stops at the first bad argument and drops everything read so far. --help and --version only set
// flags, so a bad option after them still fails the parse. A repeated option overwrites its
// earlier value.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  Options o;
  // Lets each branch set the message and leave in one statement; a caller that passes a null
  // `error` just gets the empty result.
  auto fail = [&](std::string message) -> std::optional<Options> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  bool framesGiven = false;
  bool headlessGiven = false;  // --headless written, not implied by --script
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Every option with a value takes the next argument, which must exist and not be another option
    // (`--data-dir --events x` forgot the folder).
    auto value = [&](std::string& out) -> bool {
      // Only a leading "--" marks another option, so a lone "-" still passes as the value of
      // --script or --events. An empty argument passes too, which is why the callers that need a
      // name also test v.empty().
      if (i + 1 >= args.size() || args[i + 1].starts_with("--")) return false;
      // Moving `i` on keeps the loop from reading the value again as an option.
      out = args[++i];
      return true;
    };
    // Fresh for each argument, so when the value is missing the messages below quote an empty text
    // and not the value of an earlier option.
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--headless") {
      o.headless = headlessGiven = true;
    } else if (a == "--dev") {
      o.dev = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--data-dir") {
      if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
      o.dataDir = v;
    } else if (a == "--seed") {
      uint64_t seed = 0;
      if (!value(v) || !ParseInteger(v, seed)) return fail("--seed needs a whole number from 0, not '" + v + "'");
      // Stored in an optional, so a given seed of 0 stays distinct from no seed at all.
      o.seed = seed;
    } else if (a == "--clock") {
      if (!value(v)) return fail("--clock needs a time as YYYY-MM-DDTHH:MM:SS");
      auto t = ParseWallClock(v);
      if (!t) return fail("--clock needs a time as YYYY-MM-DDTHH:MM:SS, not '" + v + "'");
      o.clock = *t;
    } else if (a == "--script") {
      if (!value(v) || v.empty()) return fail("--script needs a file (or - for standard input)");
      o.script = v;
      // Sets headless but leaves headlessGiven alone; the screenshot rules after the loop depend
      // on that difference.
      o.headless = true;
    } else if (a == "--events") {
      if (!value(v) || v.empty()) return fail("--events needs a file (or - for standard output)");
      o.events = v;
      o.headless = true;
    } else if (a == "--monkey") {
      // Zero is refused because it is also the field's default and could not be told from an
      // absent option.
      if (!value(v) || !ParseInteger(v, o.monkey) || o.monkey <= 0)
        return fail("--monkey needs a number of actions above 0, not '" + v + "'");
      o.headless = true;
    } else if (a == "--soak") {
      // Parsed as a whole number first, so "1.5" is refused although the field is a double. Zero
      // is allowed here, since the optional already records that the option was given.
      long minutes = 0;
      if (!value(v) || !ParseInteger(v, minutes))
        return fail("--soak needs a number of minutes from 0, not '" + v + "'");
      o.soak = static_cast<double>(minutes);
      o.headless = true;
    } else if (a == "--scene") {
      if (!value(v) || v.empty()) return fail("--scene needs a scene name or build index");
      o.scene = v;
    } else if (a == "--screenshot") {
      if (!value(v) || v.empty()) return fail("--screenshot needs a file");
      o.screenshotPath = v;
    } else if (a == "--frames") {
      int n = 0;
      if (!value(v) || !ParseInteger(v, n) || n <= 0)
        return fail("--frames needs a whole number above 0, not '" + v + "'");
      o.frames = n;
      framesGiven = true;
    } else {
      // Only the wording differs: "--foo" is reported as an unknown option, "foo" as an unknown
      // command.
      const char* what = a.starts_with("-") ? "option" : "command";
      return fail("unknown " + std::string(what) + " '" + a + "' (stuntdrive --help lists them)");
    }
  }
  // A script's screenshot is taken when the script ends; the desktop game's after --frames N.
  const bool scriptShot = !o.screenshotPath.empty() && !o.script.empty() && !headlessGiven;
  // Needs the whole command line, since --frames or --script may come after --screenshot.
  if (!o.screenshotPath.empty() && !framesGiven && !scriptShot)
    return fail("--screenshot needs --frames N (when to take it) or --script FILE (at its end)");
  // `--script a --screenshot b.png` passes: headless is only implied, so scriptShot is true.
  // Adding --frames 5 fails here, and so does --events with --fullscreen, because --events implies
  // headless.
  if (o.headless && (o.fullscreen || (!o.screenshotPath.empty() && !scriptShot) || framesGiven))
    return fail("--fullscreen, --screenshot and --frames are for the desktop game, not --headless");
  return o;
}

}  // namespace app
