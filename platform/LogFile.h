#pragma once
// The log of a run kept in a file: every line, with the wall-clock time and its level, so a player
// can send it and the terminal stays quiet.
#include <cstddef>
#include <filesystem>

#include "platform/Result.h"

namespace engine::LogFile {

constexpr const char* kFileName = "stuntdrive.log";
constexpr int kKeptRuns = 3;  // stuntdrive.log (this run), .1 and .2 (the runs before)
// A run that logs more stops writing the file there, with a last line saying so.
constexpr std::size_t kMaxBytes = 16u << 20;

// Moves the logs of earlier runs along (the oldest goes), starts `folder`/stuntdrive.log and adds a
// log sink writing to it. Returns the sink's id (for Log::RemoveSink, which closes the file).
Result<int> Open(const std::filesystem::path& folder, std::size_t maxBytes = kMaxBytes);

}  // namespace engine::LogFile
