/*
 * Turns an advertising step into text by using its enum value as an index into one of two tables.
 * The identifier table covers all 45 values, the design-event table only the first 31, and that
 * difference is what keeps banner steps out of the analytics. Both tables depend on the order of
 * the enum, so the three lists have to be changed together.
 */
#include "monetisation/AdmobGAEvents.h"

#include <array>
#include <string_view>

namespace {
// Entry i must name enum value i. Inserting a value in the middle of the enum without doing the
// same here shifts the names after it, and the compiler does not notice. A size larger than the
// list would leave empty names at the end.
constexpr std::array<std::string_view, 45> kIdentifiers = {
    "Initializing",
    "Initialized",
    "LoadInterstitialAd",
    "LoadVideoAd",
    "LoadRewardedAd",
    "InterstitialAdLoaded",
    "VideoAdLoaded",
    "RewardedAdLoaded",
    "ShowInterstitialAd",
    "ShowVideoAd",
    "ShowRewardedAd",
    "InterstitialAdWillDisplay",
    "VideoAdWillDisplay",
    "RewardedAdWillDisplay",
    "InterstitialAdDisplayed",
    "VideoAdDisplayed",
    "RewardedAdDisplayed",
    "InterstitialAdNoInventory",
    "VideoAdNoInventory",
    "RewardedAdNoInventory",
    "RewardedAdStarted",
    "RewardedAdReward",
    "InterstitialAdClicked",
    "VideoAdClicked",
    "RewardedAdClicked",
    "InterstitialAdClosed",
    "VideoAdClosed",
    "RewardedAdClosed",
    "AdaptersInitialized",
    "AdaptersNotInitialized",
    "RewardedAdFailedToShow",
    "LoadSmallBanner",
    "LoadMediumBanner",
    "ShowSmallBanner",
    "ShowMediumBanner",
    "SmallBannerLoaded",
    "MediumBannerLoaded",
    "SmallBannerNoInventory",
    "MediumBannerNoInventory",
    "SmallBannerDisplayed",
    "MediumBannerDisplayed",
    "SmallBannerClicked",
    "MediumBannerClicked",
    "SmallBannerClosed",
    "MediumBannerClosed",
};

// Ends at RewardedAdFailedToShow, value 30. A new step that should be sent has to go before the
// banner values in the enum and at the same place in both tables.
constexpr std::array<std::string_view, 31> kDesignNames = {
    "Admob:Initializing",
    "Admob:Initialized",
    "Admob:iAd:Request",
    "Admob:vAd:Request",
    "Admob:rAd:Request",
    "Admob:iAd:Loaded",
    "Admob:vAd:Loaded",
    "Admob:rAd:Loaded",
    "Admob:iAd:ShowCall",
    "Admob:vAd:ShowCall",
    "Admob:rAd:ShowCall",
    "Admob:iAd:WillDisplay",
    "Admob:vAd:WillDisplay",
    "Admob:rAd:WillDisplay",
    "Admob:iAd:Displayed",
    "Admob:vAd:Displayed",
    "Admob:rAd:Displayed",
    "Admob:iAd:NoInventory",
    "Admob:vAd:NoInventory",
    "Admob:rAd:NoInventory",
    "Admob:rAd:Started",
    "Admob:rAd:Reward",
    "Admob:iAd:Clicked",
    "Admob:vAd:Clicked",
    "Admob:rAd:Clicked",
    "Admob:iAd:Closed",
    "Admob:vAd:Closed",
    "Admob:rAd:Closed",
    "Admob:Adapters:Initialized",
    "Admob:Adapters:NotInitialized",
    "Admob:rAd:RewardFailedToShow",
};
}  // namespace

std::string ToString(AdmobGAEvents e) {
  // Signed, so a negative value cast to the enum is caught by the lower bound instead of turning
  // into a huge index.
  const auto i = static_cast<int32_t>(e);
  if (i < 0 || i >= static_cast<int32_t>(kIdentifiers.size())) return {};
  return std::string(kIdentifiers[static_cast<size_t>(i)]);
}

std::string DesignEventName(AdmobGAEvents e) {
  const auto i = static_cast<int32_t>(e);
  // LoadInterstitialAd is 2 and gives "Admob:iAd:Request"; LoadSmallBanner is 31, equal to the
  // table's size, and gives an empty string, which GA_Log takes as nothing to send.
  if (i < 0 || i >= static_cast<int32_t>(kDesignNames.size())) return {};
  return std::string(kDesignNames[static_cast<size_t>(i)]);
}
