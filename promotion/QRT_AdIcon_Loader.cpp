#include "promotion/QRT_AdIcon_Loader.h"

#include "core/AdIconHandler.h"
#include "core/Toolbox.h"
#include "platform/Log.h"
#include "promotion/PromotionLinks.h"
#include "promotion/QRT_AdIDs.h"

PromotedApp ResolvePromotion(const std::string& link, const std::string& key) {
  PromotedApp app;
  app.package = PromotionLinks::PackageOf(link, key);
  const std::string picture = PromotionLinks::PictureOf(link, key);
  if (app.package.empty()) return {};
  if (!PromotionLinks::IsPictureName(picture)) return {"", "", app.package};
  app.picture = picture;
  app.storePage = PromotionLinks::StorePage(app.package);
  return app;
}

void QRT_AdIcon_Loader::RememberBuiltIn(const std::array<std::string, 10>& iconLinks) {
  builtInIcons.clear();
  for (const std::string& link : iconLinks) {
    const std::string package = PromotionLinks::PackageOf(link, QRT_AdIDs::icon_linkKey);
    if (!package.empty() && !PromotionLinks::IsInstalled(package)) builtInIcons.push_back(link);
  }
}

void QRT_AdIcon_Loader::Load() {
  AdIconHandler* holder = Toolbox::AdIconHandler();
  if (!holder) return;
  holder->GameLinks.clear();
  holder->GameIcon.clear();
  const std::vector<std::string>& links = QRT_AdIDs::Iconlist.empty() ? builtInIcons : QRT_AdIDs::Iconlist;
  for (const std::string& link : links) {
    const PromotedApp app = ResolvePromotion(link, QRT_AdIDs::icon_linkKey);
    if (app.picture.empty()) {
      if (!app.package.empty())
        engine::Log::Info("KV >> the icon of " + app.package +
                          " is not a picture of the game's content (network pictures are not downloaded); not shown");
      continue;
    }
    holder->GameLinks.push_back(app.storePage);
    holder->GameIcon.push_back(app.picture);
  }
  QRT_AdIDs::icon_firstload = !holder->GameIcon.empty();
  QRT_AdIDs::icon_iterate = holder->GameIcon.size() > 1;
  QRT_AdIDs::fullinters_firstload = !QRT_AdIDs::FullInst_list.empty();
  QRT_AdIDs::fullinters_iterate = QRT_AdIDs::FullInst_list.size() > 1;
}
