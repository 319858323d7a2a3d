#include "platform/LogFile.h"

#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/Log.h"

namespace engine::LogFile {

namespace fs = std::filesystem;

namespace {
struct Writer {
  std::mutex mutex;
  std::ofstream out;
  std::size_t written = 0;
  std::size_t maxBytes = 0;
  bool full = false;
};

const char* LevelWord(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

// The host's local wall clock, not the game's clock (which --clock may set to any day).
std::string Stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

fs::path Numbered(const fs::path& folder, int n) {
  return n == 0 ? folder / kFileName : folder / (std::string(kFileName) + "." + std::to_string(n));
}

void Write(Writer& w, LogLevel level, std::string_view text) {
  std::lock_guard lock(w.mutex);
  if (w.full) return;
  std::string line = Stamp() + " " + LevelWord(level) + ": ";
  line += text;
  line += '\n';
  if (w.written + line.size() > w.maxBytes) {
    w.out << Stamp() << " warning: the log file is full; later lines are not kept\n";
    w.full = true;
  } else {
    w.out << line;
    w.written += line.size();
  }
  w.out.flush();  // a crash must not lose the lines before it
}
}  // namespace

Result<int> Open(const fs::path& folder, std::size_t maxBytes) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) return Error{"cannot make the log folder " + folder.string()};
  for (int n = kKeptRuns - 1; n > 0; --n) {
    fs::remove(Numbered(folder, n), ec);
    fs::rename(Numbered(folder, n - 1), Numbered(folder, n), ec);
  }
  // Whatever is still in the way (the rotation failed, or it is a FIFO) goes: a fresh file is made.
  fs::remove(Numbered(folder, 0), ec);
  auto writer = std::make_shared<Writer>();
  writer->maxBytes = maxBytes;
  writer->out.open(Numbered(folder, 0), std::ios::binary | std::ios::trunc);
  if (!writer->out) return Error{"cannot write the log file " + Numbered(folder, 0).string()};
  return Log::AddSink([writer](LogLevel level, std::string_view text) { Write(*writer, level, text); });
}

}  // namespace engine::LogFile
