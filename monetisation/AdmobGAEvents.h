#pragma once
// Every step of the advertising interface, as the ad-event reporter names it.
#include <cstdint>
#include <string>

enum class AdmobGAEvents : int32_t {
  Initializing,
  Initialized,
  LoadInterstitialAd,
  LoadVideoAd,
  LoadRewardedAd,
  InterstitialAdLoaded,
  VideoAdLoaded,
  RewardedAdLoaded,
  ShowInterstitialAd,
  ShowVideoAd,
  ShowRewardedAd,
  InterstitialAdWillDisplay,
  VideoAdWillDisplay,
  RewardedAdWillDisplay,
  InterstitialAdDisplayed,
  VideoAdDisplayed,
  RewardedAdDisplayed,
  InterstitialAdNoInventory,
  VideoAdNoInventory,
  RewardedAdNoInventory,
  RewardedAdStarted,
  RewardedAdReward,
  InterstitialAdClicked,
  VideoAdClicked,
  RewardedAdClicked,
  InterstitialAdClosed,
  VideoAdClosed,
  RewardedAdClosed,
  AdaptersInitialized,
  AdaptersNotInitialized,
  RewardedAdFailedToShow,
  // Banners: reported by the ads manager, never sent.
  LoadSmallBanner,
  LoadMediumBanner,
  ShowSmallBanner,
  ShowMediumBanner,
  SmallBannerLoaded,
  MediumBannerLoaded,
  SmallBannerNoInventory,
  MediumBannerNoInventory,
  SmallBannerDisplayed,
  MediumBannerDisplayed,
  SmallBannerClicked,
  MediumBannerClicked,
  SmallBannerClosed,
  MediumBannerClosed,
};

// The identifier of a value ("LoadInterstitialAd"); "" outside 0..44.
std::string ToString(AdmobGAEvents e);
// The design-event name of a value ("Admob:iAd:Request"); "" for the banner values and values outside.
std::string DesignEventName(AdmobGAEvents e);
