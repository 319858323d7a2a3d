#pragma once
// Runner scripts: one command a line, `#` starts a comment. The whole script is read and checked
// before the game boots, so a typo on line 80 does not cost a run of the first 79 lines. The commands
// are one table (CommandTypes, in Runner.cpp beside the runner they drive): a row names the command,
// reads its words and runs it, so a new command is one new row.
#include <cstdint>
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Printers.h"
#include "platform/DateTime.h"
#include "platform/Input.h"

namespace app {

struct CommandType;

// One line of a script, read. Each command fills the fields it uses.
struct Command {
  const CommandType* type = nullptr;
  int line = 0;        // 1-based line in the script
  std::string verb;    // the command word as written
  std::string action;  // press/hold/release/slider/toggle/type: the operation
  int index = 1;       // press/hold: which matching button, from 1
  long frames = 0;     // wait/frames
  float number = 0;    // slider
  bool on = false;     // toggle/focus/net/key (down)
  std::string text;    // type: the text; clock: the move as written
  engine::Key key = engine::Key::None;
  engine::TimeSpan move;  // clock +...
  engine::DateTime at;    // clock set
  std::string what;       // print/expect: the words naming the value, as written
  PrintRequest request;
  nlohmann::json expected;
};

// A line that cannot be read; its message names what is wrong.
struct BadLine {
  std::string message;
};

// Reads the words of one line; a word is either up to the next blank or a "quoted" JSON string. Every
// Need... throws BadLine with a message naming what was expected.
class ScriptWords {
 public:
  explicit ScriptWords(std::string text) : s_(std::move(text)) {}

  bool AtEnd();
  std::size_t position();  // of the next word
  const std::string& text() const { return s_; }
  std::optional<std::string> Next();
  std::string Need(const std::string& what);
  std::string Rest();                 // everything left, trimmed
  void End(const std::string& verb);  // nothing may follow
  double NeedNumber(const std::string& what);
  long NeedWhole(const std::string& what, long min, long max);
  bool NeedSwitch(const char* yes, const char* no);

  static std::string Trim(const std::string& s);
  // A "..." word as JSON reads it; nothing when it is not a valid JSON string.
  static std::optional<std::string> Unquote(const std::string& s);

 private:
  void SkipBlanks();
  std::string s_;
  std::size_t pos_ = 0;
};

class ScriptRun;  // the run in progress (Runner.cpp)

struct CommandType {
  const char* verb;
  void (*parse)(ScriptWords& words, Command& command);  // the words after the verb
  void (*run)(ScriptRun& run, const Command& command);
  bool afterGameQuit = false;  // still runs once the game has quit by itself (checks, and quit)
};
const std::vector<CommandType>& CommandTypes();
const CommandType* FindCommand(std::string_view verb);  // nullptr when there is none

struct ScriptError {
  int line = 0;
  std::string message;
};

// Parses a whole script. On the first bad line returns nothing and fills `error`.
std::optional<std::vector<Command>> ParseScript(std::istream& in, ScriptError* error);

// "+1d2h3m4s", "-30m", "+90s": a signed span made of days, hours, minutes and seconds, in that order.
std::optional<engine::TimeSpan> ParseClockMove(const std::string& text);

// "name" or "name.field.3": the printer and the path into its answer; an unknown printer is a BadLine.
PrintRequest ParseWhatName(const std::string& word);

}  // namespace app
