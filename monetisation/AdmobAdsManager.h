#pragma once
// The advertising interface on the ads package: a load state per kind, requests when allowed,
// shows on request, reloads after a close, the rewarded-video reward handed to the caller's
// callback, and every step reported as an analytics design event. The package's events may come on
// another thread; everything they change in the game runs on the main thread in the next frame.
#include <memory>
#include <string>
#include <vector>

#include "core/MediationHandler.h"
#include "platform/ads/Ads.h"

struct AdmobId {
  std::string ADMOB_APP_ID;
  std::string ADMOB_INTERTITIAL_AD_ID;
  std::string ADMOB_VIDEO_AD_ID;
  std::string ADMOB_BANNER_AD_ID;
  std::string ADMOB_MEDIUMBANNER_AD_ID;
  std::string ADMOB_REWARDED_AD_ID;
};

class AdmobAdsManager : public MediationHandler {
 public:
  AdmobAdsManager();

  bool enableTestAds = false;
  // The house network's units; it needs no application key.
  AdmobId AndroidAdmob_ID{"house",        "house-interstitial", "house-video",
                          "house-banner", "house-medium",       "house-rewarded"};
  AdmobId IosAndroid_ID = AndroidAdmob_ID;
  AdmobId TestAdmob_ID{"house-test",        "house-test-interstitial", "house-test-video",
                       "house-test-banner", "house-test-medium",       "house-test-rewarded"};
  AdmobId ADMOB_ID;

  std::shared_ptr<engine::ads::FullScreenAd> interstitial, videoAd, rewardBasedVideo;
  std::shared_ptr<engine::ads::BannerView> SmallBanner, MediumBanner;
  bool isSmallBannerLoaded = false;
  bool isMediumBannerLoaded = false;
  bool isAdmobInitialized = false;

  static inline RewardUserDelegate NotifyReward;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  bool IsRewardedAdReady() override;
  bool IsMediumBannerReady() override { return isMediumBannerLoaded; }
  bool IsSmallBannerReady() override { return isSmallBannerLoaded; }
  bool IsVideoAdReady() override;
  bool IsInterstitialAdReady() override;
  void LoadAd() override;
  void LoadInterstitial() override;
  void LoadVideo() override;
  void LoadRewardedVideo() override;
  void LoadSmallBanner();
  void LoadMediumBanner();
  void ShowInterstitial() override;
  void ShowVideo() override;
  void ShowSmallBanner(int pos) override;
  void ShowMediumBanner(int pos) override;
  void HideSmallBannerEvent() override;
  void HideMediumBannerEvent() override;
  void ShowRewardedVideo(RewardUserDelegate _delegate) override;
  void ShowRewardedVideoBtnEvent();

 private:
  // Runs `work` on the main thread at the start of the next frame, if this manager still lives.
  void OnMainThread(std::function<void()> work);
  void OnSdkInitialized(const std::vector<engine::ads::AdapterStatus>& adapters);
  void ConsentStep(const engine::ads::AdapterStatus& adapter);
  void CreateAdObjects();
  void SubscribeInterstitial();
  void SubscribeVideo();
  void SubscribeRewarded();
  void SubscribeBanner(engine::ads::BannerView& banner, bool small);
  static bool CanRequest();
  static bool AdsOn();

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
