// libFuzzer entry for the key-value store's file (prefs.json), read by the store's own loader: every
// entry that reads as a 32-bit integer is kept, the rest dropped, and nothing crashes or hangs.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Files.h"
#include "platform/PlayerPrefs.h"

namespace {
// One file in memory-backed storage, rewritten for every input.
const std::filesystem::path& StoreFile() {
  static const std::filesystem::path file = [] {
    const std::filesystem::path shm = "/dev/shm";
    std::error_code ec;
    const auto folder = (std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path()) /
                        ("stuntdrive-prefs-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder, ec);
    return folder / "prefs.json";
  }();
  return file;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto& file = StoreFile();
  if (!engine::Files::WriteAtomically(file, std::string(reinterpret_cast<const char*>(data), size))) std::abort();
  engine::PlayerPrefs::Load(file);
  for (const auto& [key, value] : engine::PlayerPrefs::All())
    if (engine::PlayerPrefs::GetInt(key, value ^ 1) != value) std::abort();
  return 0;
}
