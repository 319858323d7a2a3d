/*
 * Stores an online document and its two validators as three files with a common base name, and
 * reads them back for the next conditional request. The document decides whether anything is
 * returned; a validator that is missing or unfit becomes "" and merely drops its header line.
 */
#include "promotion/PromoCache.h"

#include <filesystem>

#include "platform/Files.h"
#include "platform/Log.h"

namespace PromoCache {

namespace {
constexpr std::size_t kMaxValidatorBytes = 256;

// Every type but Acount maps to "global", so local must be turned away before this is called, as
// Keep and Last do; otherwise it would share Global's files.
std::filesystem::path File(XMLType type, const char* extension) {
  return engine::Files::DataFolder() / "promotion" /
         (std::string(type == XMLType::Acount ? "account" : "global") + extension);
}

// Printable ASCII only: a validator goes back to the server in a header line.
bool IsHeaderValue(const std::string& v) {
  if (v.size() > kMaxValidatorBytes) return false;
  // Refusing control characters keeps a line break from starting a second header line. Bytes from
  // 0x80 up fail one of the two tests whether char is signed or not.
  for (char c : v)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

std::string ReadValidator(XMLType type, const char* extension) {
  auto text = engine::Files::ReadAll(File(type, extension), kMaxValidatorBytes);
  return text && IsHeaderValue(*text) ? *text : std::string();
}

void Write(const std::filesystem::path& file, const std::string& bytes) {
  if (auto written = engine::Files::WriteAtomically(file, bytes); !written)
    engine::Log::Warning("KV >> cannot keep " + file.filename().string() + ": " + written.error());
}
}  // namespace

std::vector<std::string> Kept::ConditionalHeaders() const {
  std::vector<std::string> lines;
  if (!etag.empty()) lines.push_back("If-None-Match: " + etag);
  if (!lastModified.empty()) lines.push_back("If-Modified-Since: " + lastModified);
  return lines;
}

void Keep(XMLType type, std::string_view document, const std::string& etag, const std::string& lastModified) {
  if (type == XMLType::local) return;
  // The error code keeps a failed directory creation from throwing.
  std::error_code ec;
  std::filesystem::create_directories(File(type, ".doc").parent_path(), ec);
  Write(File(type, ".doc"), std::string(document));
  // An unfit or absent validator is written as "" and not skipped, so that the previous document's
  // validator does not stay beside the new document.
  Write(File(type, ".etag"), IsHeaderValue(etag) ? etag : "");
  Write(File(type, ".modified"), IsHeaderValue(lastModified) ? lastModified : "");
}

std::optional<Kept> Last(XMLType type, std::size_t maxBytes) {
  std::error_code ec;
  // No kept document is a normal state and gives no warning; one that exists but cannot be read
  // does.
  if (type == XMLType::local || !std::filesystem::exists(File(type, ".doc"), ec)) return std::nullopt;
  auto text = engine::Files::ReadAll(File(type, ".doc"), maxBytes);
  if (!text) {
    engine::Log::Warning("KV >> the kept " + std::string(XMLTypeName(type)) + " document: " + text.error());
    return std::nullopt;
  }
  return Kept{std::move(*text), ReadValidator(type, ".etag"), ReadValidator(type, ".modified")};
}

}  // namespace PromoCache
