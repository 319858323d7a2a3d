#include "promotion/PromoCache.h"

#include <filesystem>

#include "platform/Files.h"
#include "platform/Log.h"

namespace PromoCache {

namespace {
std::filesystem::path File(XMLType type) {
  return engine::Files::DataFolder() / "promotion" / (type == XMLType::Acount ? "account.doc" : "global.doc");
}
}  // namespace

void Keep(XMLType type, std::string_view document) {
  if (type == XMLType::local) return;
  const auto file = File(type);
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (auto written = engine::Files::WriteAtomically(file, std::string(document)); !written)
    engine::Log::Warning("KV >> cannot keep the " + std::string(XMLTypeName(type)) + " document: " + written.error());
}

std::optional<std::string> Last(XMLType type, std::size_t maxBytes) {
  const auto file = File(type);
  std::error_code ec;
  if (type == XMLType::local || !std::filesystem::exists(file, ec)) return std::nullopt;
  auto text = engine::Files::ReadAll(file, maxBytes);
  if (!text) {
    engine::Log::Warning("KV >> the kept " + std::string(XMLTypeName(type)) + " document: " + text.error());
    return std::nullopt;
  }
  return std::move(*text);
}

}  // namespace PromoCache
