#include "app/Script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <regex>

#include "app/Options.h"
#include "platform/input/Actions.h"

namespace app {

namespace {

bool IsBlank(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// A '#' at the start or after a blank begins a comment, unless it is inside "double quotes".
std::string StripComment(const std::string& line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '#' && (i == 0 || IsBlank(line[i - 1]))) {
      return line.substr(0, i);
    }
  }
  return line;
}

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// A "..." word as JSON reads it; nothing when it is not a valid JSON string.
std::optional<std::string> Unquote(const std::string& s) {
  if (s.size() < 2 || s.front() != '"') return std::nullopt;
  try {
    auto j = nlohmann::json::parse(s);
    if (j.is_string()) return j.get<std::string>();
  } catch (const nlohmann::json::exception&) {
  }
  return std::nullopt;
}

struct BadLine {
  std::string message;
};

// Reads the words of one line; a word is either up to the next blank or a "quoted" JSON string.
class Words {
 public:
  explicit Words(std::string text) : s_(std::move(text)) {}

  void SkipBlanks() {
    while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos_ >= s_.size();
  }
  std::size_t position() {
    SkipBlanks();
    return pos_;
  }
  const std::string& text() const { return s_; }

  std::optional<std::string> Next() {
    if (AtEnd()) return std::nullopt;
    if (s_[pos_] == '"') {
      std::size_t i = pos_ + 1;
      for (; i < s_.size(); ++i) {
        if (s_[i] == '\\')
          ++i;
        else if (s_[i] == '"')
          break;
      }
      if (i >= s_.size()) throw BadLine{"a quoted text has no closing \""};
      auto word = Unquote(s_.substr(pos_, i + 1 - pos_));
      if (!word) throw BadLine{"bad quoted text " + s_.substr(pos_, i + 1 - pos_)};
      pos_ = i + 1;
      return word;
    }
    const std::size_t start = pos_;
    while (pos_ < s_.size() && !IsBlank(s_[pos_])) ++pos_;
    return s_.substr(start, pos_ - start);
  }
  std::string Need(const std::string& what) {
    auto w = Next();
    if (!w) throw BadLine{"missing " + what};
    return *w;
  }
  // Everything left, trimmed.
  std::string Rest() {
    SkipBlanks();
    std::string r = Trim(s_.substr(pos_));
    pos_ = s_.size();
    return r;
  }
  void End(const std::string& verb) {
    if (!AtEnd()) throw BadLine{"unexpected '" + Rest() + "' after " + verb};
  }

 private:
  std::string s_;
  std::size_t pos_ = 0;
};

double NeedNumber(Words& w, const std::string& what) {
  const std::string word = w.Need(what);
  double v = 0;
  auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || ptr != word.data() + word.size() || !std::isfinite(v))
    throw BadLine{what + " must be a number, not '" + word + "'"};
  return v;
}

long NeedWhole(Words& w, const std::string& what, long min, long max) {
  const std::string word = w.Need(what);
  long v = 0;
  auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || ptr != word.data() + word.size() || v < min || v > max)
    throw BadLine{what + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                  ", not '" + word + "'"};
  return v;
}

bool NeedSwitch(Words& w, const char* yes, const char* no) {
  const std::string word = w.Need(std::string(yes) + " or " + no);
  if (word == yes) return true;
  if (word == no) return false;
  throw BadLine{"expected " + std::string(yes) + " or " + no + ", not '" + word + "'"};
}

// "name" or "name.field.3": the printer and the path into its answer.
PrintRequest ParseWhatName(const std::string& word) {
  PrintRequest r;
  std::size_t dot = word.find('.');
  r.name = word.substr(0, dot);
  while (dot != std::string::npos) {
    const std::size_t next = word.find('.', dot + 1);
    const std::string part = word.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
    if (part.empty()) throw BadLine{"empty field in '" + word + "'"};
    r.path.push_back(part);
    dot = next;
  }
  const auto& table = Printers();
  if (!table.contains(r.name)) {
    std::string known;
    for (auto& [name, p] : table) known += (known.empty() ? "" : ", ") + name;
    throw BadLine{"nothing to print called '" + r.name + "' (known: " + known + ")"};
  }
  return r;
}

Command ParseLine(const std::string& text, int line) {
  Words w(text);
  Command c;
  c.line = line;
  c.verb = w.Need("command");
  const std::string& v = c.verb;
  using K = Command::Kind;
  if (v == "wait") {
    const double seconds = NeedNumber(w, "seconds");
    if (seconds < 0 || seconds > 1e6) throw BadLine{"wait takes 0 to 1000000 seconds"};
    c.kind = K::Frames;
    c.frames = std::lround(seconds * 60.0);
    w.End(v);
  } else if (v == "frames") {
    c.kind = K::Frames;
    c.frames = NeedWhole(w, "frame count", 0, 100'000'000);
    w.End(v);
  } else if (v == "press" || v == "hold" || v == "release") {
    c.kind = v == "press" ? K::Press : (v == "hold" ? K::Hold : K::Release);
    c.action = w.Need("operation");
    if (!w.AtEnd()) c.index = static_cast<int>(NeedWhole(w, "button number", 1, 10000));
    w.End(v);
  } else if (v == "slider") {
    c.kind = K::Slider;
    c.action = w.Need("operation");
    c.number = static_cast<float>(NeedNumber(w, "slider value"));
    w.End(v);
  } else if (v == "toggle") {
    c.kind = K::Toggle;
    c.action = w.Need("operation");
    c.on = NeedSwitch(w, "on", "off");
    w.End(v);
  } else if (v == "type") {
    c.kind = K::Type;
    c.action = w.Need("operation");
    const std::string rest = w.Rest();
    if (rest.empty()) throw BadLine{"type needs a text (\"\" for an empty one)"};
    if (rest.front() == '"') {
      auto unquoted = Unquote(rest);
      if (!unquoted) throw BadLine{"bad quoted text " + rest};
      c.text = *unquoted;
    } else {
      c.text = rest;
    }
  } else if (v == "key") {
    c.kind = K::Key;
    const std::string name = w.Need("key name");
    c.key = engine::ParseKeyName(name);
    if (c.key == engine::Key::None) throw BadLine{"unknown key '" + name + "' (keys: " + engine::KeyNamesText() + ")"};
    c.on = NeedSwitch(w, "down", "up");
    w.End(v);
  } else if (v == "focus") {
    c.kind = K::Focus;
    c.on = NeedSwitch(w, "on", "off");
    w.End(v);
  } else if (v == "quit") {
    c.kind = K::Quit;
    w.End(v);
  } else if (v == "clock") {
    const std::string arg = w.Need("+1d2h3m4s or set YYYY-MM-DDTHH:MM:SS");
    if (arg == "set") {
      const std::string when = w.Need("time as YYYY-MM-DDTHH:MM:SS");
      auto t = ParseWallClock(when);
      if (!t) throw BadLine{"clock set needs a time as YYYY-MM-DDTHH:MM:SS, not '" + when + "'"};
      c.kind = K::ClockSet;
      c.at = *t;
    } else {
      auto span = ParseClockMove(arg);
      if (!span) throw BadLine{"clock takes +1d2h3m4s (days, hours, minutes, seconds) or set T, not '" + arg + "'"};
      c.kind = K::ClockMove;
      c.move = *span;
      c.text = arg;
    }
    w.End(v);
  } else if (v == "net") {
    c.kind = K::Net;
    c.on = NeedSwitch(w, "on", "off");
    w.End(v);
  } else if (v == "print" || v == "expect") {
    c.kind = v == "print" ? K::Print : K::Expect;
    const std::size_t start = w.position();
    c.request = ParseWhatName(w.Need("what to " + v));
    const Printer& printer = Printers().at(c.request.name);
    if (c.kind == K::Print) {
      if (printer.takesArgument) {
        std::string arg = w.Rest();
        if (!arg.empty() && arg.front() == '"')
          if (auto unquoted = Unquote(arg)) arg = *unquoted;
        if (arg.empty()) throw BadLine{"print " + c.request.name + " needs a name"};
        c.request.argument = arg;
      }
      w.End(v);
      c.what = Trim(text.substr(start));
    } else {
      if (printer.takesArgument) c.request.argument = w.Need("name for " + c.request.name);
      const std::size_t valueStart = w.position();
      c.what = Trim(text.substr(start, valueStart - start));
      const std::string value = w.Rest();
      if (value.empty()) throw BadLine{"expect " + c.what + " needs the value it expects"};
      // JSON when it reads as JSON, else the text itself.
      c.expected = nlohmann::json::parse(value, nullptr, false);
      if (c.expected.is_discarded()) c.expected = value;
    }
  } else {
    throw BadLine{"unknown command '" + v + "'"};
  }
  return c;
}

}  // namespace

std::optional<engine::TimeSpan> ParseClockMove(const std::string& text) {
  static const std::regex pattern(R"(^([+-])(?:(\d{1,6})d)?(?:(\d{1,6})h)?(?:(\d{1,6})m)?(?:(\d{1,6})s)?$)");
  std::smatch m;
  if (!std::regex_match(text, m, pattern)) return std::nullopt;
  if (!m[2].matched && !m[3].matched && !m[4].matched && !m[5].matched) return std::nullopt;
  int64_t ticks = 0;
  const int64_t unit[] = {engine::TimeSpan::TicksPerDay, engine::TimeSpan::TicksPerHour,
                          engine::TimeSpan::TicksPerMinute, engine::TimeSpan::TicksPerSecond};
  for (int i = 0; i < 4; ++i)
    if (m[i + 2].matched) ticks += std::stoll(m[i + 2].str()) * unit[i];
  return engine::TimeSpan(m[1] == "-" ? -ticks : ticks);
}

std::optional<std::vector<Command>> ParseScript(std::istream& in, ScriptError* error) {
  std::vector<Command> commands;
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string text = Trim(StripComment(raw));
    if (text.empty()) continue;
    try {
      commands.push_back(ParseLine(text, line));
    } catch (const BadLine& bad) {
      if (error) *error = {line, bad.message};
      return std::nullopt;
    }
  }
  return commands;
}

}  // namespace app
