/*
 * Maps level indexes to content files and asks the file system afresh on each call, so nothing
 * here is cached.
 */
#include "core/HorseLevelFiles.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "platform/Files.h"

namespace HorseLevelFiles {

std::string File(int index) {
  return fmt::format("{}/level{:02d}.json", kFolder, index);
}

bool HasContent(int index) {
  if (index < 0 || index >= kLevels) return false;
  // With the error code a failed lookup counts as no content instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(engine::Files::ContentFolder() / File(index), ec);
}

int Count() {
  int n = 0;
  while (n < kLevels && HasContent(n)) ++n;
  return n;
}

int Playable(int level) {
  // With levels 0 to 3 present `last` is 3: 7 gives 3 and -2 gives 0. The max keeps it at 0 when
  // Count is 0.
  const int last = std::max(0, Count() - 1);
  return level >= 0 && level <= last ? level : (level < 0 ? 0 : last);
}

}  // namespace HorseLevelFiles
