/*
 * Turns the text of a runner script into a list of commands, or into the first error with its line
 * number. ParseScript takes the input line by line, cuts comments and blanks, and hands what is
 * left to ParseLine, which reads the verb and lets that verb's table row read the remaining words.
 * A ScriptWords cursor moves forward through the line as words are taken. Any helper refuses a
 * line by throwing BadLine, which ParseScript catches and pairs with the line number.
 */
#include "app/Script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <regex>

namespace app {

namespace {

// The cast matters: std::isspace is undefined for negative values, which a plain char can hold for
// non-ASCII bytes.
bool IsBlank(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// A '#' at the start or after a blank begins a comment, unless it is inside "double quotes".
std::string StripComment(const std::string& line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // An escaped character is skipped, so \" does not end the quoted part.
      if (c == '\\')
        ++i;
      else if (c == '"')
        quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '#' && (i == 0 || IsBlank(line[i - 1]))) {
      // A '#' inside a word stays: "a#b" is kept whole, "a #b" becomes "a ".
      return line.substr(0, i);
    }
  }
  return line;
}

// Words left over after the row's parse are not noticed here; a row that allows none has to call
// End itself.
Command ParseLine(const std::string& text, int line) {
  ScriptWords w(text);
  Command c;
  c.line = line;
  c.verb = w.Need("command");
  // The command keeps a pointer into the table, so the table must not change while parsed commands
  // are in use.
  if ((c.type = FindCommand(c.verb))) {
    c.type->parse(w, c);
    return c;
  }
  std::string known;
  for (const CommandType& type : CommandTypes()) known += (known.empty() ? "" : ", ") + std::string(type.verb);
  throw BadLine{"unknown command '" + c.verb + "' (commands: " + known + ")"};
}

}  // namespace

const CommandType* FindCommand(std::string_view verb) {
  for (const CommandType& type : CommandTypes())
    if (verb == type.verb) return &type;
  return nullptr;
}

// ---------------------------------------------------------------- the words of a line

std::string ScriptWords::Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::optional<std::string> ScriptWords::Unquote(const std::string& s) {
  if (s.size() < 2 || s.front() != '"') return std::nullopt;
  try {
    auto j = nlohmann::json::parse(s);
    if (j.is_string()) return j.get<std::string>();
  } catch (const nlohmann::json::exception&) {
  }
  return std::nullopt;
}

void ScriptWords::SkipBlanks() {
  while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
}

bool ScriptWords::AtEnd() {
  SkipBlanks();
  return pos_ >= s_.size();
}

std::size_t ScriptWords::position() {
  SkipBlanks();
  return pos_;
}

std::optional<std::string> ScriptWords::Next() {
  if (AtEnd()) return std::nullopt;
  if (s_[pos_] == '"') {
    std::size_t i = pos_ + 1;
    for (; i < s_.size(); ++i) {
      if (s_[i] == '\\')
        ++i;
      else if (s_[i] == '"')
        break;
    }
    // The index can pass the end, not just reach it, when the last character is a backslash.
    if (i >= s_.size()) throw BadLine{"a quoted text has no closing \""};
    auto word = Unquote(s_.substr(pos_, i + 1 - pos_));
    if (!word) throw BadLine{"bad quoted text " + s_.substr(pos_, i + 1 - pos_)};
    // Reading resumes right after the closing quote, with no blank required: "a"b gives the words
    // a and b.
    pos_ = i + 1;
    return word;
  }
  const std::size_t start = pos_;
  while (pos_ < s_.size() && !IsBlank(s_[pos_])) ++pos_;
  return s_.substr(start, pos_ - start);
}

std::string ScriptWords::Need(const std::string& what) {
  auto w = Next();
  if (!w) throw BadLine{"missing " + what};
  return *w;
}

// Quotes and escapes are left as written, unlike in Next, and the line counts as used up
// afterwards.
std::string ScriptWords::Rest() {
  SkipBlanks();
  std::string r = Trim(s_.substr(pos_));
  pos_ = s_.size();
  return r;
}

void ScriptWords::End(const std::string& verb) {
  if (!AtEnd()) throw BadLine{"unexpected '" + Rest() + "' after " + verb};
}

double ScriptWords::NeedNumber(const std::string& what) {
  const std::string word = Need(what);
  double v = 0;
  auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  // The pointer check refuses trailing characters such as "3x"; the finite check refuses "inf" and
  // "nan", which from_chars accepts.
  if (ec != std::errc() || ptr != word.data() + word.size() || !std::isfinite(v))
    throw BadLine{what + " must be a number, not '" + word + "'"};
  return v;
}

long ScriptWords::NeedWhole(const std::string& what, long min, long max) {
  const std::string word = Need(what);
  long v = 0;
  auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || ptr != word.data() + word.size() || v < min || v > max)
    throw BadLine{what + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                  ", not '" + word + "'"};
  return v;
}

bool ScriptWords::NeedSwitch(const char* yes, const char* no) {
  const std::string word = Need(std::string(yes) + " or " + no);
  if (word == yes) return true;
  if (word == no) return false;
  throw BadLine{"expected " + std::string(yes) + " or " + no + ", not '" + word + "'"};
}

// ---------------------------------------------------------------- scripts

PrintRequest ParseWhatName(const std::string& word) {
  PrintRequest r;
  std::size_t dot = word.find('.');
  r.name = word.substr(0, dot);
  // For "name.field.3" the name is "name" and the path becomes "field", "3"; "name." is refused
  // for its empty last field.
  while (dot != std::string::npos) {
    const std::size_t next = word.find('.', dot + 1);
    const std::string part = word.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
    if (part.empty()) throw BadLine{"empty field in '" + word + "'"};
    r.path.push_back(part);
    dot = next;
  }
  // Names are checked while the script is parsed, so printers must be added before that. The path
  // is not checked here.
  const auto& table = Printers();
  if (!table.contains(r.name)) {
    std::string known;
    for (auto& [name, p] : table) known += (known.empty() ? "" : ", ") + name;
    throw BadLine{"nothing to print called '" + r.name + "' (known: " + known + ")"};
  }
  return r;
}

std::optional<engine::TimeSpan> ParseClockMove(const std::string& text) {
  static const std::regex pattern(R"(^([+-])(?:(\d{1,6})d)?(?:(\d{1,6})h)?(?:(\d{1,6})m)?(?:(\d{1,6})s)?$)");
  std::smatch m;
  if (!std::regex_match(text, m, pattern)) return std::nullopt;
  // Every unit in the pattern is optional, so a lone "+" or "-" matches it and is refused here.
  if (!m[2].matched && !m[3].matched && !m[4].matched && !m[5].matched) return std::nullopt;
  int64_t ticks = 0;
  const int64_t unit[] = {engine::TimeSpan::TicksPerDay, engine::TimeSpan::TicksPerHour,
                          engine::TimeSpan::TicksPerMinute, engine::TimeSpan::TicksPerSecond};
  // Group 1 is the sign, so unit i belongs to group i + 2. "-1h30m" adds one hour and thirty
  // minutes, then negates the sum.
  for (int i = 0; i < 4; ++i)
    if (m[i + 2].matched) ticks += std::stoll(m[i + 2].str()) * unit[i];
  return engine::TimeSpan(m[1] == "-" ? -ticks : ticks);
}

std::optional<std::vector<Command>> ParseScript(std::istream& in, ScriptError* error) {
  std::vector<Command> commands;
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    // Counted before empty lines are skipped, so errors show the line number of the script itself.
    ++line;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string text = ScriptWords::Trim(StripComment(raw));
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
