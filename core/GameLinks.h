#pragma once
// The addresses the game opens: privacy policy, the maker's developer page, two other games, and the
// store address put before the package identifier for rate-us. Read from content/settings/links.json.
#include <string>
#include <vector>

struct GameLinks {
  std::string privacyPolicy;
  std::string developerPage;
  std::vector<std::string> otherGames;
  std::string rateUsPrefix;

  // Loaded on first use; a damaged file is reported once on the log and the built-in values are used.
  static const GameLinks& Get();
  static void Reload();
  // Parses a links document; on failure `error` holds one message naming the file and the place.
  static bool Parse(const std::string& fileName, const std::string& text, GameLinks& out, std::string* error);

  // prefix + identifier; "" when there is no identifier.
  std::string RateUsAddress(const std::string& identifier) const;
  std::string OtherGame(std::size_t index) const;

  // Hands the address to the platform; an empty one is logged and not opened.
  static void Open(const std::string& url, const char* what);
};
