#pragma once
// File helpers the engine and the game share: the data folder and crash-safe writes.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/Result.h"

namespace engine::Files {

// Writes the whole content to a temporary file beside `path`, checks every write, flushes it to
// disk, renames it over `path` and flushes the folder. A crash at any point leaves either the old
// file or the new one, never a torn one.
Result<void> WriteAtomically(const std::filesystem::path& path, const std::string& bytes);
// Observers told of every file written by WriteAtomically (the runner's `save` events, tests).
// AddWriteObserver returns the id for RemoveWriteObserver.
int AddWriteObserver(std::function<void(const std::filesystem::path&)> observer);
void RemoveWriteObserver(int id);
void RemoveAllWriteObservers();
// Removes the temporary files that writes of `path` left behind when their process was killed:
// those of processes that no longer run, and this one's (it is not writing `path` at this moment).
// Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& path);

// Moves a file that could not be read out of the way before it is replaced: renames it in its
// folder to "<name>.bad-YYYYMMDD-HHMMSS" (local now) and keeps only the newest `keep` such copies.
// Returns the new path, or why it could not be moved.
Result<std::filesystem::path> MoveAside(const std::filesystem::path& path, int keep = 3);

// Appends to a regular file, creating it. Anything else (a FIFO, a device, a folder) is refused
// without waiting on it.
Result<void> Append(const std::filesystem::path& path, const std::string& bytes);

// Reads a whole regular file of at most `maxBytes`. Anything else (a FIFO, a device, a folder) is
// refused without waiting on it, and the cap holds for the bytes actually read, not for what the
// file claims to hold.
constexpr std::size_t kDefaultReadCap = 64u << 20;
Result<std::string> ReadAll(const std::filesystem::path& path, std::size_t maxBytes = kDefaultReadCap);

// The per-user data folder: set by --data-dir, else $XDG_DATA_HOME/stuntdrive, else
// ~/.local/share/stuntdrive. Created on first use.
const std::filesystem::path& DataFolder();
void SetDataFolder(std::filesystem::path folder);

// The per-user state folder (the log files): $XDG_STATE_HOME/stuntdrive, else
// ~/.local/state/stuntdrive. Not created here.
std::filesystem::path StateFolder();

// The read-only content folder: $STUNTDRIVE_CONTENT, else content/ beside the program (a build tree),
// else ../share/stuntdrive from the program's folder (installed), else the source tree's content/.
const std::filesystem::path& ContentFolder();
void SetContentFolder(std::filesystem::path folder);

}  // namespace engine::Files
