#pragma once
// Runner scripts: one command a line, `#` starts a comment. The whole script is read and checked
// before the game boots, so a typo on line 80 does not cost a run of the first 79 lines.
#include <cstdint>
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/Printers.h"
#include "platform/DateTime.h"
#include "platform/Input.h"

namespace app {

struct Command {
  enum class Kind {
    Frames,  // wait SECONDS / frames N
    Press,
    Hold,
    Release,
    Slider,
    Toggle,
    Type,
    Key,
    Focus,
    Quit,
    ClockMove,
    ClockSet,
    Net,
    Print,
    Expect,
  };
  Kind kind = Kind::Frames;
  int line = 0;        // 1-based line in the script
  std::string verb;    // the command word as written
  std::string action;  // press/hold/release/slider/toggle/type: the operation
  int index = 1;       // press/hold: which matching button, from 1
  long frames = 0;     // wait/frames
  float number = 0;    // slider
  bool on = false;     // toggle/focus/net/key (down)
  std::string text;    // type
  engine::Key key = engine::Key::None;
  engine::TimeSpan move;  // clock +...
  engine::DateTime at;    // clock set
  std::string what;       // print/expect: the words naming the value, as written
  PrintRequest request;
  nlohmann::json expected;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// Parses a whole script. On the first bad line returns nothing and fills `error`.
std::optional<std::vector<Command>> ParseScript(std::istream& in, ScriptError* error);

// "+1d2h3m4s", "-30m", "+90s": a signed span made of days, hours, minutes and seconds, in that order.
std::optional<engine::TimeSpan> ParseClockMove(const std::string& text);

}  // namespace app
