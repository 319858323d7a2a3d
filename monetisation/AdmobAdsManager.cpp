/*
 * Runs an interstitial, a video, a rewarded video and two banners on the ads network. Start
 * initialises the network, and its answer creates the ad objects, subscribes their events and
 * sends the first requests. After that a full-screen ad goes round a cycle: load, show, close,
 * replace the object, load again. The event handlers pass their status changes through
 * OnMainThread, while the load methods read those statuses to avoid a second request for an ad
 * already on its way.
 */
#include "monetisation/AdmobAdsManager.h"

#include <utility>

#include "core/Toolbox.h"
#include "monetisation/AdmobGA_Helper.h"
#include "monetisation/Constant.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/analytics/Analytics.h"
#include "save/DB.h"
#include "save/PreferenceManager.h"

using engine::ads::AdNetwork;
using engine::ads::AdPosition;
using engine::ads::AdSize;
using E = AdmobGAEvents;

namespace {
void Log(const std::string& text) {
  engine::Log::Info(text);
}
}  // namespace

AdmobAdsManager::AdmobAdsManager() = default;

bool AdmobAdsManager::CanRequest() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

// False once advertisements are removed. The status is asked for at each check rather than kept
// here, so load, show and Update follow a change without being told.
bool AdmobAdsManager::AdsOn() {
  return PreferenceManager::GetAdsStatus();
}

// The queued work holds its own share of the alive flag, so the flag can still be read after the
// manager is gone. The test happens when the work runs, not when it is posted, because the manager
// may be destroyed in between.
void AdmobAdsManager::OnMainThread(std::function<void()> work) {
  engine::Engine::Get().PostToMainThread([alive = alive_, work = std::move(work)] {
    if (*alive) work();
  });
}

// ---------------------------------------------------------------- start-up

void AdmobAdsManager::Awake() {
  engine::DontDestroyOnLoad(&gameObject());
  // The unit ids are fixed here, before CreateAdObjects reads them; changing enableTestAds
  // afterwards does not alter them.
  ADMOB_ID = enableTestAds ? TestAdmob_ID : AndroidAdmob_ID;
  engine::Analytics::Get().Initialize();
}

void AdmobAdsManager::Start() {
  SetInstance(this);
  AdmobGA_Helper::GA_Log(E::Initializing);
  // The adapter list arrives by reference but is used in a later frame, so the inner lambda
  // captures a copy.
  AdNetwork::Get().Initialize([this](const std::vector<engine::ads::AdapterStatus>& adapters) {
    OnMainThread([this, adapters] { OnSdkInitialized(adapters); });
  });
}

// The flag is cleared first, so work already queued does nothing when its turn comes. The ad
// objects may be null here if the network never finished initialising.
void AdmobAdsManager::OnDestroy() {
  *alive_ = false;
  for (auto* ad : {&interstitial, &videoAd, &rewardBasedVideo})
    if (*ad) (*ad)->Destroy();
  for (auto* banner : {&SmallBanner, &MediumBanner})
    if (*banner) (*banner)->Destroy();
}

// Consent is settled for the ready adapters before any ad is requested, so the first requests
// already go out under the player's choice.
void AdmobAdsManager::OnSdkInitialized(const std::vector<engine::ads::AdapterStatus>& adapters) {
  Log("KV >> Admob:Initialized");
  AdmobGA_Helper::GA_Log(E::Initialized);
  for (const auto& adapter : adapters) {
    // An adapter that is not ready is only reported; it does not stop the others or the requests
    // below.
    if (!adapter.ready) {
      Log("KV >> Adapter: " + adapter.description + " not ready.Name=" + adapter.className);
      AdmobGA_Helper::GA_Log(E::AdaptersNotInitialized);
    } else {
      Log("KV >> Adapter: " + adapter.className + " is initialized.");
      ConsentStep(adapter);
    }
  }
  // Must come before the loads: LoadRewardedVideo and LoadInterstitial return at once while this
  // is false or while their ad object is null. The video ad is not requested here; LoadAd does
  // that.
  isAdmobInitialized = true;
  CreateAdObjects();
  LoadRewardedVideo();
  LoadSmallBanner();
  LoadMediumBanner();
  LoadInterstitial();
}

// The network's consent follows what the player chose on the privacy screen.
void AdmobAdsManager::ConsentStep(const engine::ads::AdapterStatus& adapter) {
  const std::string network = engine::ads::HouseAdNetwork::kNetworkName;
  // The class name only has to contain the network's name, so a longer, qualified name matches
  // too. Other adapters are left alone.
  if (adapter.className.find(network) == std::string::npos) return;
  DB* db = Toolbox::DB();
  // Without a database there is no recorded choice, and that counts as denied.
  const bool granted = db && db->prefs.UserConsent();
  AdNetwork::Get().SetConsent(network, granted);
  Log("KV >> Consent: " + network + (granted ? " granted" : " denied"));
  Constant::LogDesignEvent("Admob:Consent:" + network + (granted ? ":Granted" : ":Denied"));
}

// Each object is subscribed straight after its creation and before any Load, so no result can
// arrive without a handler.
void AdmobAdsManager::CreateAdObjects() {
  AdNetwork& network = AdNetwork::Get();
  interstitial = network.CreateInterstitial(ADMOB_ID.ADMOB_INTERTITIAL_AD_ID);
  SubscribeInterstitial();
  videoAd = network.CreateInterstitial(ADMOB_ID.ADMOB_VIDEO_AD_ID);
  SubscribeVideo();
  rewardBasedVideo = network.CreateRewarded(ADMOB_ID.ADMOB_REWARDED_AD_ID);
  SubscribeRewarded();
}

// ---------------------------------------------------------------- events (raised on the network's thread)

void AdmobAdsManager::SubscribeInterstitial() {
  // The handlers live in this ad object's own events, so a replacement object starts with none and
  // has to be subscribed again.
  auto& ev = interstitial->events;
  ev.onLoaded = [this] {
    OnMainThread([] {
      iAdStatus = AdLoadingStatus::Loaded;
      Log("KV >> Admob:iad:Loaded");
      AdmobGA_Helper::GA_Log(E::InterstitialAdLoaded);
    });
  };
  ev.onFailedToLoad = [this](const std::string& message) {
    OnMainThread([message] {
      // No retry is made here. Since the status is no longer Loading, the next LoadInterstitial
      // call can ask again.
      iAdStatus = AdLoadingStatus::NoInventory;
      Log("KV >> Admob:iad:NoInventory :: " + message);
      AdmobGA_Helper::GA_Log(E::InterstitialAdNoInventory);
    });
  };
  ev.onOpening = [this] {
    OnMainThread([] {
      // An ad is used up by being shown, so the status leaves Loaded as soon as it opens.
      iAdStatus = AdLoadingStatus::NotLoaded;
      Log("KV >> Admob:iad:Displayed ");
      AdmobGA_Helper::GA_Log(E::InterstitialAdDisplayed);
    });
  };
  ev.onClosed = [this] {
    // At once, as the package wants: a shown ad object cannot load again.
    interstitial->Destroy();
    interstitial = AdNetwork::Get().CreateInterstitial(ADMOB_ID.ADMOB_INTERTITIAL_AD_ID);
    SubscribeInterstitial();
    OnMainThread([this] {
      Log("KV >> Admob:iad:Closed");
      AdmobGA_Helper::GA_Log(E::InterstitialAdClosed);
      // Reset before LoadAd, because a status of Loading would make the load method return without
      // a request.
      iAdStatus = AdLoadingStatus::NotLoaded;
      LoadAd();
    });
  };
}

// The same cycle as the interstitial, kept in its own object and status, so one kind can be
// loading while the other is ready.
void AdmobAdsManager::SubscribeVideo() {
  auto& ev = videoAd->events;
  ev.onLoaded = [this] {
    OnMainThread([] {
      vAdStatus = AdLoadingStatus::Loaded;
      Log("KV >> Admob:vad:Loaded");
      AdmobGA_Helper::GA_Log(E::VideoAdLoaded);
    });
  };
  ev.onFailedToLoad = [this](const std::string& message) {
    OnMainThread([message] {
      vAdStatus = AdLoadingStatus::NoInventory;
      Log("KV >> Admob:vad:NoInventory :: " + message);
      AdmobGA_Helper::GA_Log(E::VideoAdNoInventory);
    });
  };
  ev.onOpening = [this] {
    OnMainThread([] {
      vAdStatus = AdLoadingStatus::NotLoaded;
      Log("KV >> Admob:vad:Displayed");
      AdmobGA_Helper::GA_Log(E::VideoAdDisplayed);
    });
  };
  ev.onClosed = [this] {
    videoAd->Destroy();
    videoAd = AdNetwork::Get().CreateInterstitial(ADMOB_ID.ADMOB_VIDEO_AD_ID);
    SubscribeVideo();
    OnMainThread([this] {
      Log("KV >> Admob:vad:Closed");
      AdmobGA_Helper::GA_Log(E::VideoAdClosed);
      vAdStatus = AdLoadingStatus::NotLoaded;
      // LoadAd picks the kind by the current setting, so closing a video may be followed by a
      // request for an interstitial.
      LoadAd();
    });
  };
}

// Unlike the two kinds above, the used object is replaced inside the main-thread work, and the
// reload goes straight to LoadRewardedVideo instead of LoadAd.
void AdmobAdsManager::SubscribeRewarded() {
  auto& ev = rewardBasedVideo->events;
  ev.onLoaded = [this] {
    OnMainThread([] {
      rAdStatus = AdLoadingStatus::Loaded;
      Log("KV >> Admob:rad:Loaded");
      AdmobGA_Helper::GA_Log(E::RewardedAdLoaded);
    });
  };
  ev.onFailedToLoad = [this](const std::string& message) {
    OnMainThread([message] {
      rAdStatus = AdLoadingStatus::NoInventory;
      Log("KV >> Admob:rad:NoInventory :: " + message);
      AdmobGA_Helper::GA_Log(E::RewardedAdNoInventory);
    });
  };
  ev.onOpening = [this] {
    OnMainThread([] {
      rAdStatus = AdLoadingStatus::NotLoaded;
      Log("KV >> Admob:rad:Displayed");
      AdmobGA_Helper::GA_Log(E::RewardedAdDisplayed);
    });
  };
  ev.onClosed = [this] {
    OnMainThread([this] {
      // Cleared first so that LoadRewardedVideo below is not turned away as already loading.
      rAdStatus = AdLoadingStatus::NotLoaded;
      Log("KV >> Admob:rad:Closed");
      AdmobGA_Helper::GA_Log(E::RewardedAdClosed);
      rewardBasedVideo->Destroy();
      rewardBasedVideo = AdNetwork::Get().CreateRewarded(ADMOB_ID.ADMOB_REWARDED_AD_ID);
      SubscribeRewarded();
      LoadRewardedVideo();
    });
  };
  ev.onFailedToShow = [this](const std::string&) {
    OnMainThread([] {
      rAdStatus = AdLoadingStatus::NotLoaded;
      Log("KV >> Admob:rad:FailedToShow");
    });
  };
  ev.onUserEarnedReward = [this] {
    // The reward callback changes the game, so it is called on the main thread. The exchange
    // empties NotifyReward before the call, which means a callback that asks for another video can
    // store a new delegate without losing it.
    OnMainThread([] {
      Log("KV >> give reward to user after watching rAd");
      // Once: the reward belongs to this video only.
      if (RewardUserDelegate reward = std::exchange(NotifyReward, nullptr)) reward();
      AdmobGA_Helper::GA_Log(E::RewardedAdReward);
    });
  };
}

// One set of handlers serves both banners, with `small` choosing the status and flag to write. The
// handlers outlive this call, so they capture `small` and `word` by value and do not capture the
// banner reference.
void AdmobAdsManager::SubscribeBanner(engine::ads::BannerView& banner, bool small) {
  const std::string word = small ? "smallBanner" : "mediumBanner";
  banner.events.onLoaded = [this, small, word] {
    OnMainThread([this, small, word] {
      (small ? smallBannerStatus : mediumBannerStatus) = AdLoadingStatus::Loaded;
      Log("KV >> Admob:" + word + ":Loaded");
      (small ? isSmallBannerLoaded : isMediumBannerLoaded) = true;
    });
  };
  // Clearing the loaded flag lets a later LoadSmallBanner or LoadMediumBanner build a new banner
  // and try again.
  banner.events.onFailedToLoad = [this, small, word](const std::string& message) {
    OnMainThread([this, small, word, message] {
      (small ? smallBannerStatus : mediumBannerStatus) = AdLoadingStatus::NoInventory;
      Log("KV >> Admob:" + word + ":NoInventory :: " + message);
      (small ? isSmallBannerLoaded : isMediumBannerLoaded) = false;
    });
  };
  banner.events.onOpening = [this, word] { OnMainThread([word] { Log("KV >> Admob:" + word + ":Displayed"); }); };
  banner.events.onClosed = [this, word] { OnMainThread([word] { Log("KV >> Admob:" + word + ":Closed"); }); };
}

// ---------------------------------------------------------------- requests

bool AdmobAdsManager::IsRewardedAdReady() {
  // Asks the ad object rather than rAdStatus, which is updated a frame later. Before
  // CreateAdObjects the pointer is null and the answer is false.
  return rewardBasedVideo && rewardBasedVideo->IsLoaded();
}
bool AdmobAdsManager::IsVideoAdReady() {
  return videoAd && videoAd->IsLoaded();
}
bool AdmobAdsManager::IsInterstitialAdReady() {
  return interstitial && interstitial->IsLoaded();
}

// Keeps one of the two non-rewarded kinds in stock: the interstitial when showInterstitial is set,
// otherwise the video.
void AdmobAdsManager::LoadAd() {
  if (!Constantss::showInterstitial)
    LoadVideo();
  else
    LoadInterstitial();
}

void AdmobAdsManager::LoadInterstitial() {
  if (!CanRequest()) return;
  // A request goes out only if the object exists, holds no ad, has none on the way, advertisements
  // are on and the remote setting is not "0". Repeated calls are therefore harmless: a second one
  // while the first is loading returns here.
  if (!isAdmobInitialized || !interstitial || interstitial->IsLoaded() || iAdStatus == AdLoadingStatus::Loading ||
      !AdsOn() || Constantss::adsRemoteConfigStatus == "0")
    return;
  Log("KV >> Admob:iad:LoadRequest");
  AdmobGA_Helper::GA_Log(E::LoadInterstitialAd);
  interstitial->Load();
  // Setting this after Load is sound because the result handlers are queued for the next frame, so
  // a quick Loaded or NoInventory is written later than this and is not overwritten.
  iAdStatus = AdLoadingStatus::Loading;
}

void AdmobAdsManager::LoadVideo() {
  if (!CanRequest()) return;
  // The same conditions as LoadInterstitial, applied to the video's own object and status.
  if (!isAdmobInitialized || !videoAd || videoAd->IsLoaded() || vAdStatus == AdLoadingStatus::Loading || !AdsOn() ||
      Constantss::adsRemoteConfigStatus == "0")
    return;
  Log("KV >> Admob:vad:LoadRequest");
  AdmobGA_Helper::GA_Log(E::LoadVideoAd);
  videoAd->Load();
  vAdStatus = AdLoadingStatus::Loading;
}

// Rewarded videos stay available when advertisements are removed.
void AdmobAdsManager::LoadRewardedVideo() {
  if (!CanRequest()) return;
  if (!isAdmobInitialized || !rewardBasedVideo || rewardBasedVideo->IsLoaded() ||
      rAdStatus == AdLoadingStatus::Loading || Constantss::adsRemoteConfigStatus == "0")
    return;
  Log("KV >> Admob:rad:LoadRequest");
  AdmobGA_Helper::GA_Log(E::LoadRewardedAd);
  rewardBasedVideo->Load();
  rAdStatus = AdLoadingStatus::Loading;
}

void AdmobAdsManager::LoadSmallBanner() {
  // The flag is set only when a load succeeds, so a call made while a banner is still loading
  // passes this test and starts over with a new one.
  if (!CanRequest() || !AdsOn() || isSmallBannerLoaded) return;
  Log("KV >> Admob:smallBanner:LoadRequest");
  // Replacing the pointer alone would not tell the network to drop the old banner, so it is
  // destroyed explicitly.
  if (SmallBanner) SmallBanner->Destroy();
  SmallBanner = AdNetwork::Get().CreateBanner(ADMOB_ID.ADMOB_BANNER_AD_ID, AdSize::Banner, AdPosition::Top);
  SubscribeBanner(*SmallBanner, true);
  SmallBanner->Load();
  // Loaded out of sight; it appears only when ShowSmallBanner is called.
  SmallBanner->Hide();
}

void AdmobAdsManager::LoadMediumBanner() {
  // Follows LoadSmallBanner step by step, with its own flag, unit, size and corner.
  if (!CanRequest() || !AdsOn() || isMediumBannerLoaded) return;
  Log("KV >> Admob:mediumBanner:LoadRequest");
  if (MediumBanner) MediumBanner->Destroy();
  MediumBanner =
      AdNetwork::Get().CreateBanner(ADMOB_ID.ADMOB_MEDIUMBANNER_AD_ID, AdSize::MediumRectangle, AdPosition::BottomLeft);
  SubscribeBanner(*MediumBanner, false);
  MediumBanner->Load();
  MediumBanner->Hide();
}

// ---------------------------------------------------------------- showing

void AdmobAdsManager::ShowInterstitial() {
  Log("KV >> Admob:iad:ShowCall");
  AdmobGA_Helper::GA_Log(E::ShowInterstitialAd);
  // With advertisements removed an ad loaded before the purchase is not shown either.
  if (AdsOn() && IsInterstitialAdReady()) {
    Log("KV >> Admob:iad:WillDisplay");
    AdmobGA_Helper::GA_Log(E::InterstitialAdWillDisplay);
    interstitial->Show();
  } else {
    Log("KV >> Admob:iad:NotLoaded");
    // Fetches an ad for a later call; nothing is shown this time. If this branch was reached
    // because advertisements are off, LoadInterstitial stops at its own check.
    LoadInterstitial();
  }
}

void AdmobAdsManager::ShowVideo() {
  Log("KV >> Admob:vad:ShowCall");
  AdmobGA_Helper::GA_Log(E::ShowVideoAd);
  // When no video is ready the call ends here without requesting one.
  if (AdsOn() && IsVideoAdReady()) {
    Log("KV >> Admob:vad:WillDisplay");
    AdmobGA_Helper::GA_Log(E::VideoAdWillDisplay);
    videoAd->Show();
  }
}

void AdmobAdsManager::ShowRewardedVideo(RewardUserDelegate _delegate) {
  Log("KV >> Admob:rad:ShowCall");
  // Stored before Show, so the delegate is in place when the reward event arrives. It replaces any
  // delegate from an earlier call.
  NotifyReward = std::move(_delegate);
  AdmobGA_Helper::GA_Log(E::ShowRewardedAd);
  // There is no AdsOn test, since the player asks for this video in exchange for a reward.
  if (IsRewardedAdReady()) {
    Log("KV >> Admob:rad:WillDisplay");
    AdmobGA_Helper::GA_Log(E::RewardedAdWillDisplay);
    rewardBasedVideo->Show();
  }
}

void AdmobAdsManager::ShowRewardedVideoBtnEvent() {
  ShowRewardedVideo([] { engine::Log::Info("Reward Successfully Given!"); });
}

void AdmobAdsManager::ShowSmallBanner(int pos) {
  if (!AdsOn() || !isAdmobInitialized) return;
  Log("KV >> Admob:smallBanner:ShowCall");
  // The banner loaded here stays hidden, so this call shows nothing and a later one is needed. The
  // test is for the object, not for the loaded flag: a banner still loading goes on to Show.
  if (!SmallBanner) {
    Log("KV >> Admob:smallBanner:AdNotLoaded");
    LoadSmallBanner();
    return;
  }
  Log("KV >> Admob:smallBanner:WillDisplay");
  SmallBanner->Hide();
  SmallBanner->Show();
  // `pos` is cast unchecked, so it must be a value of AdPosition. The screen components pass 0 for
  // the top and 4 for the bottom left.
  SmallBanner->SetPosition(static_cast<AdPosition>(pos));
}

void AdmobAdsManager::ShowMediumBanner(int pos) {
  if (!AdsOn() || !isAdmobInitialized) return;
  Log("KV >> Admob:mediumBanner:ShowCall");
  // As with the small banner, a missing object is only requested here and must be shown by a later
  // call.
  if (!MediumBanner) {
    Log("KV >> Admob:mediumBanner:AdNotLoaded");
    LoadMediumBanner();
    return;
  }
  Log("KV >> Admob:mediumBanner:WillDisplay");
  MediumBanner->Hide();
  MediumBanner->Show();
  MediumBanner->SetPosition(static_cast<AdPosition>(pos));
}

void AdmobAdsManager::HideSmallBannerEvent() {
  if (!SmallBanner) return;
  Log("KV >> Admob:smallBanner:Hide");
  SmallBanner->Hide();
}

void AdmobAdsManager::HideMediumBannerEvent() {
  // May be called at any time: the pointer is null before the first load and after Update has
  // removed the banners.
  if (!MediumBanner) return;
  Log("KV >> Admob:mediumBanner:Hide");
  MediumBanner->Hide();
}

// Once advertisements are removed the banners go, even one on screen at the moment of purchase.
void AdmobAdsManager::Update() {
  // Checked every frame, so the removal needs no message from the purchase code.
  if (AdsOn()) return;
  // The member is emptied as its banner is destroyed, so the following frames find null and do
  // nothing.
  for (auto* banner : {&SmallBanner, &MediumBanner})
    if (*banner) std::exchange(*banner, nullptr)->Destroy();
  // With the flags cleared, the load methods would build new banners if advertisements were ever
  // on again.
  isSmallBannerLoaded = isMediumBannerLoaded = false;
}
