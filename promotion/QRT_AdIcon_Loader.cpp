/*
 * Resolves promotion links into AdIconHandler's two parallel arrays and fetches the pictures that
 * are not on disk yet. Load shows what is there and starts the downloads; each picture that
 * arrives and is kept calls Load again, so the icons appear one after another. The link keys in
 * QRT_AdIDs must be set before RememberBuiltIn or Load, since with an empty key no link yields a
 * package.
 */
#include "promotion/QRT_AdIcon_Loader.h"

#include "core/AdIconHandler.h"
#include "core/Toolbox.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/net/WebRequest.h"
#include "promotion/PromoPictures.h"
#include "promotion/PromoSettings.h"
#include "promotion/PromotionLinks.h"
#include "promotion/QRT_AdIDs.h"

PromotedApp ResolvePromotion(const std::string& link, const std::string& key) {
  PromotedApp app;
  app.package = PromotionLinks::PackageOf(link, key);
  // A bad package drops the picture too, so callers need to test only the picture.
  if (app.package.empty()) return {};
  app.picture = PromoPictures::Shown(PromotionLinks::PictureOf(link, key));
  // The store page may still be empty when the picture is not.
  if (!app.picture.empty()) app.storePage = PromotionLinks::StorePage(app.package);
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
  // Once globalRead is set, an empty global list stays empty; the built-in icons do not come back.
  const std::vector<std::string>& links = globalRead ? QRT_AdIDs::Iconlist : builtInIcons;
  for (const std::string& link : links) {
    const PromotedApp app = ResolvePromotion(link, QRT_AdIDs::icon_linkKey);
    // Skipped before either push, so index i means the same app in both arrays.
    if (app.picture.empty()) continue;
    holder->GameLinks.push_back(app.storePage);
    holder->GameIcon.push_back(app.picture);
  }
  for (const std::string& link : links) Download(link, QRT_AdIDs::icon_linkKey);
  for (const std::string& link : QRT_AdIDs::FullInst_list) Download(link, QRT_AdIDs::fullinters_linkKey);
  QRT_AdIDs::icon_firstload = !holder->GameIcon.empty();
  // One icon sets icon_firstload but not this, as there is nothing to change to. The full-screen
  // flags below count links, whether or not their pictures are here.
  QRT_AdIDs::icon_iterate = holder->GameIcon.size() > 1;
  QRT_AdIDs::fullinters_firstload = !QRT_AdIDs::FullInst_list.empty();
  QRT_AdIDs::fullinters_iterate = QRT_AdIDs::FullInst_list.size() > 1;
}

void QRT_AdIcon_Loader::OnDestroy() {
  // The callbacks hold this, so requests must not outlive the component.
  for (const auto& [location, id] : downloads_) engine::CancelWebRequest(id);
  downloads_.clear();
}

// A network picture is fetched once per run; when it arrives and is kept, the icons are loaded again.
void QRT_AdIcon_Loader::Download(const std::string& link, const std::string& key) {
  const std::string package = PromotionLinks::PackageOf(link, key);
  const std::string picture = PromotionLinks::PictureOf(link, key);
  // An entry blocks a second request even when its id is 0, so a failed picture is not asked for
  // again at each Load.
  if (package.empty() || !PromoPictures::NeedsDownload(picture) || downloads_.count(picture)) return;
  // Returns before an entry is made, so a later Load can try again once there is a network.
  if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) return;
  const PromoSettings& settings = PromoSettings::Get();
  engine::WebRequestOptions options;
  options.timeoutSeconds = settings.requestTimeoutSeconds;
  options.maxBytes = settings.maxPictureBytes;
  downloads_[picture] = engine::WebGet(
      picture,
      [this, picture, package](const engine::WebResponse& response) {
        downloads_[picture] = 0;  // done: not fetched again in this run
        if (!response.ok()) {
          engine::Log::Info("KV >> the picture of " + package + " could not be fetched; not shown");
          return;
        }
        if (const std::string refused = PromoPictures::Keep(picture, response.body); !refused.empty()) {
          engine::Log::Info("KV >> the picture of " + package + " is " + refused + "; dropped");
          return;
        }
        // The picture is now on disk, so this pass shows it and does not request it again.
        Load();
      },
      options);
}
