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
// store; an unreadable one is reported on the log and treated as empty.
void Load(const std::filesystem::path& file);
void Load();
const std::filesystem::path& FilePath();

}  // namespace engine::PlayerPrefs
