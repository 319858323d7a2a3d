/*
 * Turns a link's picture text into a name the front end can draw, and stores fetched pictures on
 * disk. The hash of the location is the file name, so Shown, NeedsDownload and Keep find the same
 * file without an index. The file's presence is the only state they share.
 */
#include "promotion/PromoPictures.h"

#include <fmt/format.h>

#include <cstdint>
#include <filesystem>

#include "platform/Files.h"
#include "promotion/PromotionLinks.h"

namespace PromoPictures {

namespace {
// The kept copy's name: a hash of the location, so any location maps to a safe file name.
std::string KeptName(const std::string& location) {
  uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : location) h = (h ^ c) * 1099511628211ull;
  return fmt::format("promo/{:016x}", h);
}
std::filesystem::path KeptFile(const std::string& location) {
  // The ending is fixed, so a kept JPEG also lies under .png.
  return engine::Files::DataFolder() / "pictures" / (KeptName(location) + ".png");
}
bool Kept(const std::string& location) {
  std::error_code ec;
  // With ec, a missing folder gives false instead of an exception.
  return std::filesystem::is_regular_file(KeptFile(location), ec);
}
}  // namespace

bool IsPngOrJpeg(std::string_view b) {
  return b.starts_with("\x89PNG\r\n\x1a\n") || b.starts_with("\xFF\xD8\xFF");
}

std::string Shown(const std::string& picture) {
  if (PromotionLinks::IsPictureName(picture)) return picture;
  if (PromotionLinks::IsStrictLocation(picture) && Kept(picture)) return "data/" + KeptName(picture);
  return {};
}

bool NeedsDownload(const std::string& picture) {
  return PromotionLinks::IsStrictLocation(picture) && !Kept(picture);
}

std::string Keep(const std::string& location, std::string_view bytes) {
  // Checked before the folder is made, so refused bytes leave nothing on disk.
  if (!IsPngOrJpeg(bytes)) return "not a PNG or JPEG picture";
  const auto file = KeptFile(location);
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  auto written = engine::Files::WriteAtomically(file, std::string(bytes));
  return written ? std::string() : "cannot keep it: " + written.error();
}

}  // namespace PromoPictures
