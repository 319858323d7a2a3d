#pragma once
// Turns the promotion links into what the icon components show: AdIconHandler's store pages and icon
// pictures. The icons of the global document's list once a global document was read (none when it
// switched them off), else those of the built-in document, so that a device offline still shows our
// own games. Pictures are picture names from
// content/textures/ or http(s) locations, downloaded and kept (promotion/PromoPictures.h); an icon
// shows once its picture is there.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/Object.h"

class QRT_AdIcon_Loader : public engine::Behaviour {
 public:
  // The built-in document's icon links, kept before the online documents replace them.
  void RememberBuiltIn(const std::array<std::string, 10>& iconLinks);
  // Fills AdIconHandler's arrays and the first-load and iterate flags.
  void Load();

  std::vector<std::string> builtInIcons;  // links of apps not installed here
  bool globalRead = false;                // a global document (fetched or kept) was applied

  void OnDestroy() override;

 private:
  void Download(const std::string& link, const std::string& key);
  std::map<std::string, int> downloads_;  // picture location -> request id (0 once answered)
};

// A promotion link's picture and store page; empty when the link cannot be shown.
struct PromotedApp {
  std::string picture;
  std::string storePage;
  std::string package;
};
PromotedApp ResolvePromotion(const std::string& link, const std::string& key);
