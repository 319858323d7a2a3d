/*
 * Keeps integers by name in memory and mirrors them to a JSON file. The first access loads the
 * file unless Load was called before; reads are then answered from the map, and a change rewrites
 * the whole file before the call returns. Loading runs the text through EntryReader, which picks
 * out the usable entries and notes problems. A problem sets a flag in the shared store, and the
 * next write then moves the old file aside before replacing it.
 */
#include "platform/PlayerPrefs.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/Files.h"
#include "platform/Log.h"

namespace engine::PlayerPrefs {

namespace {
struct Store {
  std::map<std::string, int> values;
  std::filesystem::path file;
  bool loaded = false;
  bool keepDamagedFile = false;  // the file held more than `values`: keep it aside before the first write
};
// Made on first use, so a call from another static initialiser finds it ready.
Store& S() {
  static Store s;
  return s;
}
void EnsureLoaded() {
  if (!S().loaded) Load();
}

// Moves a damaged file out of the way once, before it is first replaced; false when that failed
// and writing would destroy it.
bool KeepDamagedFile() {
  if (!S().keepDamagedFile) return true;
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // something to move.
  if (std::filesystem::exists(std::filesystem::symlink_status(S().file, ec))) {
    const auto aside = Files::MoveAside(S().file);
    if (!aside) {
      Log::Error("Key-value store not saved: the damaged file could not be kept (" + aside.error() + ")");
      return false;
    }
    Log::Warning("The damaged key-value store was kept as " + aside->string());
  }
  // Cleared once nothing is left to lose, so later writes do not move the good file just written.
  // A failed move leaves it set, and the next write tries again.
  S().keepDamagedFile = false;
  return true;
}

// A failed write is only logged: the map keeps the change, and the next write that succeeds saves
// it.
void Persist() {
  if (!KeepDamagedFile()) return;
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : S().values) j[k] = v;
  if (auto written = Files::WriteAtomically(S().file, j.dump(1) + "\n"); !written)
    Log::Error("Key-value store not saved: " + written.error());
}

// Reads the top-level entries of the store's JSON object one by one, so that everything before a
// syntax error is kept and an entry that is not a 32-bit integer drops only itself.
class EntryReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  // Keeps only a view, so the text must outlive the reader.
  explicit EntryReader(std::string_view text) : text_(text) {}

  std::map<std::string, int> values;
  std::vector<std::string> problems;  // one line per entry dropped, and the syntax error
  bool notAnObject = false;

  bool null() override { return Value("null"); }
  bool boolean(bool v) override { return Value(v ? "true" : "false"); }
  bool number_integer(number_integer_t v) override { return Integer(v, std::to_string(v)); }
  bool number_unsigned(number_unsigned_t v) override {
    // Compared before the cast to signed: 18446744073709551615 would turn into -1 there and be
    // kept as a valid entry.
    return v > static_cast<number_unsigned_t>(std::numeric_limits<int>::max())
               ? Value(std::to_string(v))
               : Integer(static_cast<number_integer_t>(v), std::to_string(v));
  }
  bool number_float(number_float_t, const string_t& text) override { return Value(text); }
  bool string(string_t& v) override { return Value(nlohmann::json(v).dump()); }
  bool binary(binary_t&) override { return Value("binary data"); }
  bool start_object(std::size_t) override { return Open("an object"); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open("a list"); }
  bool end_array() override { return Close(); }
  bool key(string_t& k) override {
    // Deeper keys are skipped, so key_ goes on naming the store's own entry while a nested value
    // is read.
    if (depth_ == 1) {
      key_ = k;
      lastWasInteger_ = false;
    }
    return true;
  }
  // Given {"a": 1, "b": 12 and then the end, the last character is a digit, so b is erased and a
  // stays. With a comma after the 12 the number is complete and b stays too.
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
    // A number that runs into the end of the file may have lost digits: not kept.
    if (lastWasInteger_ && !text_.empty() &&
        std::string_view("0123456789.eE+-").find(text_.back()) != std::string_view::npos)
      values.erase(key_);
    problems.push_back("the file is cut short or garbled at byte " + std::to_string(position) + " (" + e.what() +
                       "); the entries before it are kept");
    return false;
  }

 private:
  bool Integer(number_integer_t v, const std::string& text) {
    // Numbers inside a nested value pass silently, because Open has already dropped the entry that
    // holds them.
    if (depth_ != 1) return true;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return Value(text);
    values[key_] = static_cast<int>(v);
    lastWasInteger_ = true;
    return true;
  }
  // A value that is not a 32-bit integer: dropped, when it is an entry of the store.
  bool Value(const std::string& text) {
    lastWasInteger_ = false;
    if (depth_ == 0) {
      notAnObject = true;
      return false;
    }
    if (depth_ == 1) Drop(text);
    return true;
  }
  // In {"a": {"b": 2}} the outer brace raises depth_ to 1, the inner one drops a and raises it to
  // 2, and b is passed over there, so a nested entry gives one problem line.
  bool Open(const char* what) {
    lastWasInteger_ = false;
    if (depth_ == 0 && std::string_view(what) != "an object") return Value(what);
    if (depth_ == 1) Drop(what);
    ++depth_;
    return true;
  }
  bool Close() {
    lastWasInteger_ = false;
    --depth_;
    return true;
  }
  void Drop(const std::string& text) {
    problems.push_back("entry \"" + key_ + "\" dropped: " + text + " is not a whole number from " +
                       std::to_string(std::numeric_limits<int>::min()) + " to " +
                       std::to_string(std::numeric_limits<int>::max()));
  }

  std::string_view text_;
  int depth_ = 0;
  std::string key_;
  bool lastWasInteger_ = false;
};
}  // namespace

void Load(const std::filesystem::path& file) {
  S().values.clear();
  S().file = file;
  // Set before reading, so a failed read also counts as loaded and later calls do not read the
  // file again.
  S().loaded = true;
  S().keepDamagedFile = false;
  if (const int removed = Files::RemoveStaleTemporaries(file))
    Log::Info("Removed " + std::to_string(removed) + " unfinished copies of " + file.string());
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return;
  auto text = Files::ReadAll(file, 1u << 20);
  if (!text) {
    // Without this the first change would overwrite a file whose contents were never seen.
    S().keepDamagedFile = true;
    Log::Error("Key-value store " + file.string() + " unreadable, starting empty: " + text.error());
    return;
  }
  EntryReader reader(*text);
  nlohmann::json::sax_parse(*text, &reader);
  if (reader.notAnObject) {
    S().keepDamagedFile = true;
    Log::Error("Key-value store " + file.string() + " is damaged (not a JSON object), starting empty");
    return;
  }
  S().values = std::move(reader.values);
  S().keepDamagedFile = !reader.problems.empty();
  for (const std::string& problem : reader.problems)
    Log::Error("Key-value store " + file.string() + " is damaged: " + problem);
}

void Load() {
  Load(Files::DataFolder() / "prefs.json");
}

// The reference is to the store's own path, so a later Load changes what it shows.
const std::filesystem::path& FilePath() {
  EnsureLoaded();
  return S().file;
}

int GetInt(const std::string& key, int defaultValue) {
  EnsureLoaded();
  auto it = S().values.find(key);
  return it == S().values.end() ? defaultValue : it->second;
}

void SetInt(const std::string& key, int value) {
  EnsureLoaded();
  S().values[key] = value;
  Persist();
}

bool HasKey(const std::string& key) {
  EnsureLoaded();
  return S().values.contains(key);
}

void DeleteKey(const std::string& key) {
  EnsureLoaded();
  // An unknown key leaves the file untouched.
  if (S().values.erase(key)) Persist();
}

void DeleteAll() {
  EnsureLoaded();
  S().values.clear();
  Persist();
}

std::map<std::string, int> All() {
  EnsureLoaded();
  return S().values;
}

}  // namespace engine::PlayerPrefs
