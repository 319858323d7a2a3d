/*
 * Serves the game's own cards as interstitial, rewarded and banner ads, imitating a network that
 * answers late and on another thread. A request becomes a job through Raise, waits in the
 * ServiceThread, and runs when EndOfFrame hands over what is due. The main thread is held until
 * that batch ends, so event handlers never overlap main-thread game code. Drawing and the observer
 * bypass the queue: Show and EndShowing call them directly, and the matching ad event follows
 * later. One full-screen ad can be on screen at a time, tracked by showing_ and showingAd_.
 */
#include "platform/ads/HouseAdNetwork.h"

#include <utility>

namespace engine::ads {

namespace {

struct InstalledNetwork : System {
  std::unique_ptr<AdNetwork> network;
};

// Runs an event handler if it is set; a copy, so a handler that replaces its ad is safe.
template <class F, class... A>
void Fire(const F& handler, A&&... args) {
  if (F copy = handler) copy(std::forward<A>(args)...);
}

// Each queued job captures a shared_ptr to its ad, so an ad the game has dropped still lives until
// its last event has run. This needs the object to be owned by a shared_ptr, as the Create methods
// arrange.
class HouseFullScreenAd : public FullScreenAd, public std::enable_shared_from_this<HouseFullScreenAd> {
 public:
  HouseFullScreenAd(HouseAdNetwork& network, AdFormat format) : network_(network), format_(format) {}

  void Load() override {
    if (destroyed_ || loading_) return;
    loading_ = true;
    network_.Raise(HouseAdNetwork::kLoadLatency, [self = shared_from_this()] {
      // Cleared before the handlers run, so that a handler may call Load again at once; otherwise
      // that call would be ignored as a load in progress.
      self->loading_ = false;
      if (self->destroyed_) return;
      if (self->network_.FillNow()) {
        self->loaded_ = true;
        Fire(self->events.onLoaded);
      } else {
        Fire(self->events.onFailedToLoad, std::string("No fill."));
      }
    });
  }

  bool IsLoaded() const override { return loaded_ && !destroyed_; }

  void Show() override {
    if (destroyed_) return;
    // A refused show is reported through a delayed event, not to the caller. It leaves loaded_ as
    // it was, so an ad refused because another is on screen can be shown later.
    if (!loaded_ || network_.showing()) {
      network_.Raise(HouseAdNetwork::kEventLatency, [self = shared_from_this()] {
        if (!self->destroyed_) Fire(self->events.onFailedToShow, std::string("The ad is not ready."));
      });
      return;
    }
    // One load pays for one show: another Show needs another successful Load.
    loaded_ = false;
    network_.BeginShowing(shared_from_this(), format_);
    network_.Raise(HouseAdNetwork::kEventLatency, [self = shared_from_this()] {
      if (!self->destroyed_) Fire(self->events.onOpening);
    });
  }

  void Destroy() override { destroyed_ = true; }

  // The ad on screen ended.
  void Ended(bool watchedToEnd) {
    network_.Raise(HouseAdNetwork::kEventLatency, [self = shared_from_this(), watchedToEnd] {
      if (self->destroyed_) return;
      // The reward comes before the close in the same job, so an onClosed handler can already rely
      // on it.
      if (watchedToEnd && self->format_ == AdFormat::Rewarded) Fire(self->events.onUserEarnedReward);
      Fire(self->events.onClosed);
    });
  }

 private:
  HouseAdNetwork& network_;
  AdFormat format_;
  // Atomic because the game sets and reads them from its own thread while the queued jobs use them
  // on the worker.
  std::atomic<bool> loaded_ = false, loading_ = false, destroyed_ = false;
};

class HouseBanner : public BannerView, public std::enable_shared_from_this<HouseBanner> {
 public:
  HouseBanner(HouseAdNetwork& network, AdSize size, AdPosition position)
      : network_(network), size_(size), position_(position), number_(network.NewBannerNumber()) {}

  void Load() override {
    if (destroyed_) return;
    network_.Raise(HouseAdNetwork::kLoadLatency, [self = shared_from_this()] {
      if (self->destroyed_) return;
      if (self->network_.FillNow()) {
        self->loaded_ = true;
        Fire(self->events.onLoaded);
      } else {
        Fire(self->events.onFailedToLoad, std::string("No fill."));
      }
    });
  }
  // A banner draws once it has a card; one that never loaded stays empty and invisible.
  void Show() override {
    if (destroyed_) return;
    // The card is picked once and kept, so hiding and showing again does not advance the rotation.
    if (!card_ && loaded_) card_ = network_.NextCard();
    visible_ = true;
    Draw();
  }
  void Hide() override {
    if (destroyed_) return;
    visible_ = false;
    Draw();
  }
  void SetPosition(AdPosition position) override {
    position_ = position;
    if (!destroyed_) Draw();
  }
  void Destroy() override {
    if (destroyed_) return;
    destroyed_ = true;
    // The null card tells the presenter to drop this number. It is sent even if the banner was
    // never drawn, so the presenter must accept a number it has not seen.
    network_.DrawBanner(number_, nullptr, size_, position_, false);
  }

 private:
  void Draw() {
    if (card_) network_.DrawBanner(number_, &*card_, size_, position_, visible_);
  }
  HouseAdNetwork& network_;
  AdSize size_;
  AdPosition position_;
  int number_;
  std::optional<HouseCard> card_;  // main thread
  bool visible_ = false;
  std::atomic<bool> loaded_ = false, destroyed_ = false;
};

}  // namespace

AdNetwork& AdNetwork::Get() {
  auto& installed = Engine::Get().GetOrCreateSystem<InstalledNetwork>();
  if (installed.network) return *installed.network;
  return HouseAdNetwork::Get();
}

void AdNetwork::Install(std::unique_ptr<AdNetwork> network) {
  // The former network is destroyed here, which ends references to it obtained from Get.
  // Installing null brings the house network back.
  Engine::Get().GetOrCreateSystem<InstalledNetwork>().network = std::move(network);
}

HouseAdNetwork& HouseAdNetwork::Get() {
  return Engine::Get().GetOrCreateSystem<HouseAdNetwork>();
}

HouseAdNetwork::HouseAdNetwork() : engine_(&Engine::Get()) {}
HouseAdNetwork::~HouseAdNetwork() = default;

void HouseAdNetwork::SetCards(std::vector<HouseCard> cards) {
  std::lock_guard lock(mutex_);
  cards_ = std::move(cards);
  nextCard_ = 0;
}

// Cards are served in turn to full-screen ads and banners alike. With three cards and nextCard_ at
// 4, the index is 4 % 3 = 1. An empty list gives a built-in card and leaves the counter alone.
HouseCard HouseAdNetwork::NextCard() {
  std::lock_guard lock(mutex_);
  if (cards_.empty()) return {"house", "STUNT DRIVE", "Thanks for playing!", Color{0.2f, 0.3f, 0.6f, 1}};
  HouseCard card = cards_[nextCard_ % cards_.size()];
  ++nextCard_;
  return card;
}

std::optional<bool> HouseAdNetwork::consent() const {
  std::lock_guard lock(mutex_);
  return consent_;
}

void HouseAdNetwork::Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) {
  Raise(kLoadLatency, [done = std::move(done)] {
    if (done) done({{kAdapterClass, "House ads of the game", true}});
  });
}

void HouseAdNetwork::SetConsent(const std::string& networkName, bool granted) {
  // Consent for other networks is ignored. Until a matching call arrives, consent_ stays empty,
  // which is distinct from a refusal.
  if (networkName != kNetworkName) return;
  std::lock_guard lock(mutex_);
  consent_ = granted;
}

std::shared_ptr<FullScreenAd> HouseAdNetwork::CreateInterstitial(const std::string&) {
  return std::make_shared<HouseFullScreenAd>(*this, AdFormat::Interstitial);
}

std::shared_ptr<FullScreenAd> HouseAdNetwork::CreateRewarded(const std::string&) {
  return std::make_shared<HouseFullScreenAd>(*this, AdFormat::Rewarded);
}

std::shared_ptr<BannerView> HouseAdNetwork::CreateBanner(const std::string&, AdSize size, AdPosition position) {
  return std::make_shared<HouseBanner>(*this, size, position);
}

std::optional<FullScreenShow> HouseAdNetwork::showing() const {
  return showing_;
}

// Holding the ad here keeps it alive while on screen, even if the game lets go of it, so that
// EndShowing can still report to it.
void HouseAdNetwork::BeginShowing(std::shared_ptr<FullScreenAd> ad, AdFormat format) {
  showingAd_ = std::move(ad);
  showing_ = FullScreenShow{format, NextCard(), format == AdFormat::Rewarded ? kRewardedSeconds : kInterstitialSeconds};
  if (presenter_.showFullScreen) presenter_.showFullScreen(*showing_);
  if (observer_) observer_("show", format, showing_->card.id);
}

void HouseAdNetwork::EndShowing(bool watchedToEnd) {
  if (!showing_) return;
  const FullScreenShow ended = *showing_;
  // The cast relies on BeginShowing having been given a HouseFullScreenAd, as Show does. The state
  // is emptied before the callbacks, so a nested EndShowing finds nothing to end and returns.
  auto ad = std::static_pointer_cast<HouseFullScreenAd>(std::exchange(showingAd_, nullptr));
  showing_.reset();
  if (presenter_.hideFullScreen) presenter_.hideFullScreen();
  if (observer_) observer_(watchedToEnd ? "finish" : "close", ended.format, ended.card.id);
  ad->Ended(watchedToEnd);
}

void HouseAdNetwork::DrawBanner(int banner, const HouseCard* card, AdSize size, AdPosition position, bool visible) {
  if (presenter_.drawBanner) presenter_.drawBanner(banner, card, size, position, visible);
}

void HouseAdNetwork::Raise(double delay, std::function<void()> event) {
  thread_.After(engine_->unscaledTime(), delay, std::move(event));
}

void HouseAdNetwork::EndOfFrame() {
  thread_.RunDue(engine_->unscaledTime());
}

}  // namespace engine::ads
