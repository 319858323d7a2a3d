#pragma once
// The ads package as the game sees it: initialisation with its mediation adapters, consent,
// full-screen ads (interstitial and rewarded) and banner views, each with events. As with a real
// SDK, events may come on another thread: a subscriber must move its game-visible work to the main
// thread. AdNetwork::Get() is the network in use: the house-ad network (HouseAdNetwork.h) unless
// another was installed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::ads {

enum class AdSize { Banner, MediumRectangle };
// Screen positions by number, as the game passes them.
enum class AdPosition : int {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};
enum class AdFormat { Interstitial, Rewarded };

struct AdapterStatus {
  std::string className;
  std::string description;
  bool ready = false;
};

// Set before Load; each runs on the network's thread.
struct AdEvents {
  std::function<void()> onLoaded;
  std::function<void(const std::string& message)> onFailedToLoad;
  std::function<void()> onOpening;
  std::function<void()> onClosed;
  std::function<void(const std::string& message)> onFailedToShow;  // full-screen ads
  std::function<void()> onUserEarnedReward;                        // rewarded ads
};

class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  AdEvents events;
  virtual void Load() = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  // No more events after this.
  virtual void Destroy() = 0;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  AdEvents events;
  virtual void Load() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void SetPosition(AdPosition position) = 0;
  virtual void Destroy() = 0;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  static AdNetwork& Get();
  static void Install(std::unique_ptr<AdNetwork> network);

  // `done` gets the adapters, on the network's thread.
  virtual void Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) = 0;
  // The consent flag of one mediation network's adapter.
  virtual void SetConsent(const std::string& networkName, bool granted) = 0;
  // May be called on the network's thread (a closed ad is replaced inside its event).
  virtual std::shared_ptr<FullScreenAd> CreateInterstitial(const std::string& unitId) = 0;
  virtual std::shared_ptr<FullScreenAd> CreateRewarded(const std::string& unitId) = 0;
  virtual std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position) = 0;
};

}  // namespace engine::ads
