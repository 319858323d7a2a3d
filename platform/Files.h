#pragma once
// File helpers the engine and the game share: the data folder and crash-safe writes.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::Files {

// Writes the whole content to a temporary file beside `path`, checks every write, flushes it to
// disk, renames it over `path` and flushes the folder. Returns an error text, or nothing on success.
// A crash at any point leaves either the old file or the new one, never a torn one.
std::optional<std::string> WriteAtomically(const std::filesystem::path& path, const std::string& bytes);
// Told of every file written by WriteAtomically (e.g. the runner's `save` events).
void SetWriteObserver(std::function<void(const std::filesystem::path&)> observer);
// Removes the temporary files that writes of `path` left behind when their process was killed:
// those of processes that no longer run, and this one's (it is not writing `path` at this moment).
// Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& path);

// Moves a file that could not be read out of the way before it is replaced: renames it in its
// folder to "<name>.bad-YYYYMMDD-HHMMSS" (local now) and keeps only the newest `keep` such copies.
// Returns the new path; nothing on failure, with the reason in `error`.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string* error = nullptr,
                                               int keep = 3);

// Reads a whole file; nullopt when it cannot be opened. `error` receives the reason.
std::optional<std::string> ReadAll(const std::filesystem::path& path, std::string* error = nullptr,
                                   std::size_t maxBytes = 64u << 20);

// The per-user data folder: set by --data-dir, else $XDG_DATA_HOME/stuntdrive, else
// ~/.local/share/stuntdrive. Created on first use.
const std::filesystem::path& DataFolder();
void SetDataFolder(std::filesystem::path folder);

// The read-only content folder (content/ of the source tree, or $STUNTDRIVE_CONTENT).
const std::filesystem::path& ContentFolder();
void SetContentFolder(std::filesystem::path folder);

}  // namespace engine::Files
