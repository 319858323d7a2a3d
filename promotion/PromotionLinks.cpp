/*
 * Takes promotion links apart and decides which packages, locations and picture names are
 * acceptable. The checks go character by character against short lists, and text that fails gives
 * false or an empty string, not an error. IsInstalled and StorePage run the package check first,
 * because the name then becomes part of a file path or an address. They alone depend on more than
 * their arguments: the environment and disk, and the links file.
 */
#include "promotion/PromotionLinks.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/GameLinks.h"

namespace PromotionLinks {

namespace {
// Plain ranges instead of isalpha: the result does not depend on the locale, and bytes above 127
// are refused.
bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}
}  // namespace

bool IsStrictPackage(std::string_view p) {
  if (p.empty() || p.size() > 255) return false;
  // True at the start and right after a dot, where a letter must follow: "com.x_1" passes,
  // "com.1x" and "a..b" do not.
  bool segmentStart = true;
  for (char c : p) {
    if (c == '.') {
      if (segmentStart) return false;
      segmentStart = true;
      continue;
    }
    if (segmentStart && !IsAsciiLetter(c)) return false;
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_') return false;
    segmentStart = false;
  }
  // Still true here when the text ends in a dot, as "com." does.
  return !segmentStart;
}

bool IsStrictLocation(std::string_view l) {
  if (l.size() > 2048) return false;
  std::string_view rest;
  if (l.starts_with("http://"))
    rest = l.substr(7);
  else if (l.starts_with("https://"))
    rest = l.substr(8);
  else
    return false;
  if (rest.empty() || rest.front() == '/') return false;
  for (char c : rest) {
    if (IsAsciiLetter(c) || IsAsciiDigit(c)) continue;
    if (std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) == std::string_view::npos) return false;
  }
  return true;
}

std::string PackageOf(std::string_view link, std::string_view key) {
  // An empty key would be found at position 0, so it counts as missing. In "pic#iconcom.a" the key
  // "#icon" is at 3 and 5 long, so the package starts at 8: "com.a".
  const std::size_t at = key.empty() ? std::string_view::npos : link.find(key);
  if (at == std::string_view::npos) return {};
  const std::string_view package = link.substr(at + key.size());
  return IsStrictPackage(package) ? std::string(package) : std::string();
}

std::string PictureOf(std::string_view link, std::string_view key) {
  const std::size_t at = key.empty() ? std::string_view::npos : link.find(key);
  // The picture text is returned unchecked; the caller decides whether it is a name or a location.
  return at == std::string_view::npos ? std::string() : std::string(link.substr(0, at));
}

bool IsInstalled(const std::string& package) {
  if (!IsStrictPackage(package)) return false;
  std::vector<std::filesystem::path> folders;
  if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home)
    folders.emplace_back(home);
  else if (const char* user = std::getenv("HOME"); user && *user)
    folders.push_back(std::filesystem::path(user) / ".local/share");
  std::string dirs = "/usr/local/share:/usr/share";
  // A set variable replaces the two default folders, it does not add to them.
  if (const char* d = std::getenv("XDG_DATA_DIRS"); d && *d) dirs = d;
  for (std::size_t start = 0; start <= dirs.size();) {
    // After the last colon find gives npos; min turns it into the length, so the last part is
    // taken and the loop ends. Empty parts are skipped: "a::b" gives "a" and "b".
    const std::size_t colon = std::min(dirs.find(':', start), dirs.size());
    if (colon > start) folders.emplace_back(dirs.substr(start, colon - start));
    start = colon + 1;
  }
  std::error_code ec;
  for (const auto& folder : folders)
    if (std::filesystem::is_regular_file(folder / "applications" / (package + ".desktop"), ec)) return true;
  return false;
}

std::string StorePage(const std::string& package) {
  if (!IsStrictPackage(package)) return {};
  const std::string page = GameLinks::Get().RateUsAddress(package);
  // A promoted app's page opens only in the store or over https, whatever the links file says.
  return page.starts_with("https://") || page.starts_with("market://") ? page : std::string();
}

}  // namespace PromotionLinks

namespace PromotionLinks {
// Neither ':' nor "//" can pass, so no text is both a picture name and a web location.
bool IsPictureName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name.front() == '/' || name.back() == '/' ||
      name.find("..") != std::string_view::npos || name.find("//") != std::string_view::npos)
    return false;
  for (char c : name)
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && std::string_view("_-./").find(c) == std::string_view::npos)
      return false;
  return true;
}
}  // namespace PromotionLinks
