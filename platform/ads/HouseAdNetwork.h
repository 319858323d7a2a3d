#pragma once
// The house-ad network: the ads package of the desktop, serving the game's own cards. It behaves
// like a real network: loads answer after a short latency, can find no fill, and every event is
// raised on the service thread. A shown full-screen ad is drawn by the game (SetPresenter) and ends
// when the player closes it or watches it to the end (EndShowing); a rewarded ad earns its reward
// only when watched to the end.
#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/ads/Ads.h"
#include "platform/ads/ServiceThread.h"

namespace engine::ads {

// One of the game's own ads.
struct HouseCard {
  std::string id;
  std::string title;
  std::string text;
  Color colour;
};

// What is on screen while a full-screen ad shows.
struct FullScreenShow {
  AdFormat format;
  HouseCard card;
  double closableAfter;  // seconds before the close button appears (rewarded: watched to the end)
};

class HouseAdNetwork : public AdNetwork, public System {
 public:
  static HouseAdNetwork& Get();
  HouseAdNetwork();
  ~HouseAdNetwork() override;

  static constexpr double kLoadLatency = 0.3;    // real seconds from a request to its answer
  static constexpr double kEventLatency = 0.05;  // from a show or close to its event
  static constexpr double kInterstitialSeconds = 5;
  static constexpr double kRewardedSeconds = 15;
  static constexpr const char* kNetworkName = "HouseAds";
  static constexpr const char* kAdapterClass = "HouseAds.MediationAdapter";

  // Off: every load fails with no fill (decided when the answer is given).
  void SetFill(bool fill) { fill_ = fill; }
  bool fill() const { return fill_; }
  void SetCards(std::vector<HouseCard> cards);
  std::optional<bool> consent() const;

  // Who draws the ads, on the main thread.
  struct Presenter {
    std::function<void(const FullScreenShow&)> showFullScreen;
    std::function<void()> hideFullScreen;
    // A banner by its number: its card, size and place, and whether it is visible; nullptr card: gone.
    std::function<void(int banner, const HouseCard* card, AdSize size, AdPosition position, bool visible)> drawBanner;
  };
  void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
  // Told on the main thread of every full-screen show ("show") and close ("close"): the runner's events.
  using Observer = std::function<void(const std::string& phase, AdFormat format, const std::string& card)>;
  void SetObserver(Observer observer) { observer_ = std::move(observer); }

  // The full-screen ad on screen, if any.
  std::optional<FullScreenShow> showing() const;
  // Ends the ad on screen: watched to the end (a rewarded ad earns its reward) or closed early.
  void EndShowing(bool watchedToEnd);

  // AdNetwork
  void Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) override;
  void SetConsent(const std::string& networkName, bool granted) override;
  std::shared_ptr<FullScreenAd> CreateInterstitial(const std::string& unitId) override;
  std::shared_ptr<FullScreenAd> CreateRewarded(const std::string& unitId) override;
  std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position) override;

  // System
  void EndOfFrame() override;

  // For the ad objects: raise `event` on the service thread after `delay`.
  void Raise(double delay, std::function<void()> event);
  bool FillNow() const { return fill_; }
  HouseCard NextCard();
  void BeginShowing(std::shared_ptr<FullScreenAd> ad, AdFormat format);
  void DrawBanner(int banner, const HouseCard* card, AdSize size, AdPosition position, bool visible);
  int NewBannerNumber() { return nextBanner_++; }

 private:
  std::atomic<bool> fill_ = true;
  std::vector<HouseCard> cards_;
  std::size_t nextCard_ = 0;
  mutable std::mutex mutex_;  // cards and consent: asked from either thread
  std::optional<bool> consent_;
  Presenter presenter_;
  Observer observer_;
  std::shared_ptr<FullScreenAd> showingAd_;
  std::optional<FullScreenShow> showing_;
  std::atomic<int> nextBanner_ = 1;
  Engine* engine_;
  ServiceThread thread_;
};

}  // namespace engine::ads
