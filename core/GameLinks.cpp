/*
 * Loads the addresses from the content folder and keeps one record for the whole run. Get fills
 * the cache through Reload on first use; Reload begins with the built-in values and lets Parse
 * replace them only if the complete document is valid. Callers take an address from the record and
 * pass it to Open, which treats an empty text as nothing to open.
 */
#include "core/GameLinks.h"

#include <optional>

#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace {
constexpr const char* kFile = "settings/links.json";

GameLinks BuiltIn() {
  GameLinks l;
  l.privacyPolicy = "https://stuntdrive.example.com/privacy-policy";
  l.developerPage = "https://play.google.com/store/apps/developer?id=Stuntdrive+Games";
  l.otherGames = {"https://play.google.com/store/apps/details?id=com.stuntdrive.horseriding",
                  "https://play.google.com/store/apps/details?id=com.stuntdrive.megaramps"};
  l.rateUsPrefix = "https://play.google.com/store/apps/details?id=";
  return l;
}

std::optional<GameLinks>& Cache() {
  static std::optional<GameLinks> c;
  return c;
}

// Every address must be one the platform opens, so a typo shows up at load time rather than at a press.
void CheckAddress(engine::ContentReader& r, const std::string& where, const std::string& url) {
  // Skipped once an earlier check has failed, so a field that could not be read is not judged
  // again as an address.
  if (r.ok() && !engine::Application::IsOpenableUrl(url)) r.Fail(where, "not an http, https or market address");
}
}  // namespace

bool GameLinks::Parse(const std::string& fileName, const std::string& text, GameLinks& out, std::string* error) {
  auto file = engine::ContentFile::FromText(fileName, text);
  if (!file) {
    if (error) *error = file.error().Message();
    return false;
  }
  const nlohmann::json& root = file->root();
  engine::ContentReader r(root, fileName);
  GameLinks l;
  l.privacyPolicy = r.String("privacyPolicy");
  CheckAddress(r, "/privacyPolicy", l.privacyPolicy);
  l.developerPage = r.String("developerPage");
  CheckAddress(r, "/developerPage", l.developerPage);
  // A list of texts: read by hand, since the reader's lists hold objects.
  if (r.ok() && (!root.contains("otherGames") || !root["otherGames"].is_array() || root["otherGames"].size() != 2))
    r.Fail("/otherGames", "expected a list of 2 addresses");
  for (std::size_t i = 0; r.ok() && i < 2; ++i) {
    // Indexing a const json value requires that the key and the position exist; the list check
    // above ensures both before the loop is entered.
    const nlohmann::json& v = root["otherGames"][i];
    if (!v.is_string()) {
      r.Fail("/otherGames/" + std::to_string(i), "expected a text");
      break;
    }
    l.otherGames.push_back(v.get<std::string>());
    CheckAddress(r, "/otherGames/" + std::to_string(i), l.otherGames.back());
  }
  l.rateUsPrefix = r.String("rateUsPrefix");
  // The prefix is only used with an identifier behind it, so it is checked in that form: one
  // ending in "details?id=" is tested as "details?id=x".
  CheckAddress(r, "/rateUsPrefix", l.rateUsPrefix + "x");
  if (!r.ok()) {
    if (error) *error = r.error()->Message();
    return false;
  }
  // The only write to out, so a failed parse leaves the caller's values untouched; Reload relies
  // on this to keep the built-in links.
  out = std::move(l);
  return true;
}

const GameLinks& GameLinks::Get() {
  // The reference returned stays tied to the one cached record. A later Reload replaces its
  // contents, so text needed beyond that must be copied.
  if (!Cache()) Reload();
  return *Cache();
}

void GameLinks::Reload() {
  GameLinks l = BuiltIn();
  std::string err;
  auto text = engine::Files::ReadAll(engine::Files::ContentFolder() / kFile);
  if (!text) {
    engine::Log::Error(std::string(kFile) + ": " + text.error() + "; using the built-in links");
  } else if (!Parse(kFile, *text, l, &err)) {
    engine::Log::Error(err + "; using the built-in links");
  }
  // Stored after a failure too, so a damaged file is logged once per Reload and not at each Get.
  Cache() = std::move(l);
}

std::string GameLinks::RateUsAddress(const std::string& identifier) const {
  // Without an identifier the bare prefix would lead nowhere useful; the empty text makes Open log
  // a warning instead.
  return identifier.empty() ? std::string() : rateUsPrefix + identifier;
}

std::string GameLinks::OtherGame(std::size_t index) const {
  // With the two addresses Parse demands, 0 and 1 give an address and 2 gives an empty text.
  return index < otherGames.size() ? otherGames[index] : std::string();
}

void GameLinks::Open(const std::string& url, const char* what) {
  if (url.empty()) {
    engine::Log::Warning(std::string("No address for ") + what + "; nothing opened");
    return;
  }
  engine::Application::OpenURL(url);
}
