#pragma once
// The persistent integer key-value store: a small file in the data folder, rewritten atomically on
// every change, so it persists by itself and a crash never leaves it torn.
#include <filesystem>
#include <map>
#include <string>

namespace engine::PlayerPrefs {

int GetInt(const std::string& key, int defaultValue = 0);
void SetInt(const std::string& key, int value);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
std::map<std::string, int> All();

// Reads the store from `file` (by default DataFolder()/prefs.json). A missing file is an empty
// store. Of a damaged file every entry that reads as a 32-bit integer is kept, each other one is
// logged and dropped, and the file is moved aside (prefs.json.bad-<date>) before the first write.
// Temporary files left by killed writes are removed.
void Load(const std::filesystem::path& file);
void Load();
const std::filesystem::path& FilePath();

}  // namespace engine::PlayerPrefs
