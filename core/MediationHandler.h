#pragma once
// The advertising interface the screens see. Its one implementation (AdmobAdsManager, in the
// monetisation folder) runs on the ads package; screens and offers reach the running one through
// MediationHandler::Instance() without including monetisation/. Null while none runs.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Object.h"

enum class AdLoadingStatus : int32_t { NotLoaded = 0, Loading = 1, Loaded = 2, NoInventory = 3 };

// Run-time switches of the advertising interface.
struct Constantss {
  static inline bool showInterstitial = true;             // which full-screen kind comes next
  static inline std::string adsRemoteConfigStatus = "1";  // "0": no full-screen or rewarded requests
};

class MediationHandler : public engine::Behaviour {
 public:
  // The reward of a rewarded video: runs once, on the main thread, when the player earned it.
  using RewardUserDelegate = std::function<void()>;

  static inline AdLoadingStatus iAdStatus = AdLoadingStatus::NotLoaded;
  static inline AdLoadingStatus smallBannerStatus = AdLoadingStatus::NotLoaded;
  static inline AdLoadingStatus mediumBannerStatus = AdLoadingStatus::NotLoaded;
  static inline AdLoadingStatus vAdStatus = AdLoadingStatus::NotLoaded;
  static inline AdLoadingStatus rAdStatus = AdLoadingStatus::NotLoaded;

  virtual bool IsRewardedAdReady() = 0;
  virtual bool IsMediumBannerReady() = 0;
  virtual bool IsSmallBannerReady() = 0;
  virtual bool IsVideoAdReady() = 0;
  virtual bool IsInterstitialAdReady() = 0;
  virtual void LoadInterstitial() = 0;
  virtual void LoadVideo() = 0;
  virtual void LoadRewardedVideo() = 0;
  virtual void ShowInterstitial() = 0;
  virtual void ShowVideo() = 0;
  virtual void ShowSmallBanner(int pos) = 0;
  virtual void ShowMediumBanner(int pos) = 0;
  virtual void HideSmallBannerEvent() = 0;
  virtual void HideMediumBannerEvent() = 0;
  virtual void ShowRewardedVideo(RewardUserDelegate _delegate) = 0;

  virtual void LoadAd() {
    if (!Constantss::showInterstitial)
      LoadVideo();
    else
      LoadInterstitial();
  }
  // Full-screen ads alternate, the interstitial first.
  void ShowAd() {
    if (!Constantss::showInterstitial) {
      Constantss::showInterstitial = true;
      ShowVideo();
    } else {
      Constantss::showInterstitial = false;
      ShowInterstitial();
    }
  }
  void ShowSbanner(int pos) { ShowSmallBanner(pos); }
  void ShowMbanner(int pos) { ShowMediumBanner(pos); }
  void hideSmallBanner() { HideSmallBannerEvent(); }
  void hideMediumBanner() { HideMediumBannerEvent(); }

  // How every offer button reaches a rewarded video. Without a network: the connection message. With a
  // video loaded it shows, and `reward` runs once when the player has watched it to the end. While one
  // loads: the waiting box. When the network has none: "No video available right now. Try again
  // later." and a new request, so the next press may find one.
  static void ShowRewardedOffer(RewardUserDelegate reward);
  static constexpr const char* kNoVideoText = "No video available right now. Try again later.";
  // The same for a screen's reward operation (a member function, or a callable taking the screen): the
  // reward reaches the screen only while it still exists, so a video that ends after its screen closed
  // grants nothing.
  template <class S, class Reward>
  static void ShowRewardedOffer(S& screen, Reward reward) {
    ShowRewardedOffer([alive = engine::Ref<S>(&screen), reward] {
      if (S* s = alive.get()) std::invoke(reward, *s);
    });
  }

  // The running handler; a weak reference, so it clears when its object dies.
  static MediationHandler* Instance() { return instance.get(); }
  static void SetInstance(MediationHandler* handler) { instance = handler; }

  // Back to the start of a run: every state NotLoaded, the interstitial next (tests, restarts).
  static void ResetStatics() {
    iAdStatus = smallBannerStatus = mediumBannerStatus = vAdStatus = rAdStatus = AdLoadingStatus::NotLoaded;
    Constantss::showInterstitial = true;
    Constantss::adsRemoteConfigStatus = "1";
  }

 private:
  static inline engine::Ref<MediationHandler> instance;
};
