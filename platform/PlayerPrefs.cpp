#include "platform/PlayerPrefs.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "platform/Files.h"
#include "platform/Log.h"

namespace engine::PlayerPrefs {

namespace {
struct Store {
  std::map<std::string, int> values;
  std::filesystem::path file;
  bool loaded = false;
};
Store& S() {
  static Store s;
  return s;
}
void EnsureLoaded() {
  if (!S().loaded) Load();
}
void Persist() {
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : S().values) j[k] = v;
  if (auto written = Files::WriteAtomically(S().file, j.dump(1) + "\n"); !written)
    Log::Error("Key-value store not saved: " + written.error());
}
}  // namespace

void Load(const std::filesystem::path& file) {
  S().values.clear();
  S().file = file;
  S().loaded = true;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  auto text = Files::ReadAll(file, 1u << 20);
  if (!text) {
    Log::Error("Key-value store unreadable, starting empty: " + text.error());
    return;
  }
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error("Key-value store " + file.string() + " is damaged, starting empty");
    return;
  }
  for (auto& [k, v] : j.items())
    if (v.is_number_integer()) S().values[k] = v.get<int>();
}

void Load() {
  Load(Files::DataFolder() / "prefs.json");
}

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
