// The advertising manager on the house-ad network: start-up requests, the alternation, reloads after
// a close, no fill, the rewarded callback once and only when earned, ads removed, events reaching the
// game on the main thread only.
#include "monetisation/MonetisationFixture.h"
#include "platform/audio/Audio.h"
#include "save/PreferenceManager.h"

TEST_F(MonetisationTest, StartUpRequestsEveryKindInOrderAndEveryReactionRunsOnTheMainThread) {
  Boot();
  // Long enough for the network to initialise and for the first full-screen ad and rewarded video
  // to finish loading.
  RunFor(1.5);
  const int initialised = IndexOf("KV >> Admob:Initialized");
  ASSERT_GE(initialised, 0);
  EXPECT_TRUE(Logged("KV >> Adapter: HouseAds.MediationAdapter is initialized."));
  const int rad = IndexOf("KV >> Admob:rad:LoadRequest"), small = IndexOf("KV >> Admob:smallBanner:LoadRequest"),
            medium = IndexOf("KV >> Admob:mediumBanner:LoadRequest"), iad = IndexOf("KV >> Admob:iad:LoadRequest");
  // The comparisons form a chain that starts at an index known to be zero or more, so a line that
  // was never logged, with its negative index, would break it as well as a wrong order.
  EXPECT_LT(initialised, rad);
  EXPECT_LT(rad, small);
  EXPECT_LT(small, medium);
  EXPECT_LT(medium, iad);
  EXPECT_TRUE(Logged("event Is:: Admob:iAd:Request"));
  EXPECT_TRUE(Logged("KV >> Admob:iad:Loaded"));
  EXPECT_TRUE(Logged("KV >> Admob:rad:Loaded"));
  EXPECT_EQ(MediationHandler::iAdStatus, AdLoadingStatus::Loaded);
  // The streamed text is evaluated only if the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(offMainThread.empty()) << offMainThread.front();
}

TEST_F(MonetisationTest, TheConsentFlagFollowsThePlayersChoice) {
  for (const bool consent : {false, true}) {
    // Each choice needs a start-up of its own, so the fixture is rebuilt by hand. The calls pair
    // up with the SetUp that ran before the body and the TearDown that follows it.
    TearDown();
    SetUp();
    Boot();
    // Chosen after booting but before any time runs, so the answer is in place when the network
    // starts up.
    Prefs().SetUserConsent(consent);
    RunFor(1);
    EXPECT_EQ(Network().consent(), consent);
    EXPECT_TRUE(Logged(std::string("event Is:: Admob:Consent:HouseAds:") + (consent ? "Granted" : "Denied")));
  }
}

TEST_F(MonetisationTest, FullScreenAdsAlternateAndTheOtherKindIsRequestedAfterAClose) {
  BootAndSettle();
  Ads().ShowAd();
  EXPECT_TRUE(Logged("KV >> Admob:iad:ShowCall"));
  EXPECT_TRUE(Logged("KV >> Admob:iad:WillDisplay"));
  ASSERT_TRUE(Network().showing());
  EXPECT_EQ(engine::Time::timeScale(), 0) << "a card stops the game's time";
  // The game's time comes back after the close, and the close is also what requests the other
  // kind: the vad is first asked for here, once the iad has gone.
  Network().EndShowing(true);
  RunFor(0.5);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_TRUE(Logged("KV >> Admob:iad:Closed"));
  EXPECT_TRUE(Logged("KV >> Admob:vad:LoadRequest"));
  RunFor(0.5);
  // Clears the log, because the iad was already requested at start-up and that old line would
  // satisfy the last check of this test.
  Clear();
  Ads().ShowAd();
  EXPECT_TRUE(Logged("KV >> Admob:vad:ShowCall"));
  EXPECT_TRUE(Logged("KV >> Admob:vad:WillDisplay"));
  Network().EndShowing(false);
  RunFor(0.5);
  EXPECT_TRUE(Logged("KV >> Admob:vad:Closed"));
  EXPECT_TRUE(Logged("KV >> Admob:iad:LoadRequest"));
}

TEST_F(MonetisationTest, TheRewardRunsOnceWhenEarnedAndNeverOnCloseOrWithoutFill) {
  BootAndSettle();
  int earned = 0, stale = 0;
  // EndShowing(false) is a card closed too soon and EndShowing(true) one watched to the end. Both
  // close the card and lead to a reload, but only the second may run the callback.
  Ads().ShowRewardedVideo([&] { ++earned; });
  Network().EndShowing(false);  // closed early
  RunFor(1);
  EXPECT_EQ(earned, 0);
  EXPECT_TRUE(Logged("KV >> Admob:rad:Closed"));
  ASSERT_TRUE(Ads().IsRewardedAdReady()) << "reloaded after the close";

  Ads().ShowRewardedVideo([&] { ++earned; });
  Network().EndShowing(true);
  RunFor(1);
  EXPECT_EQ(earned, 1);
  EXPECT_TRUE(Logged("KV >> give reward to user after watching rAd"));

  // No fill: the callback of a request that found nothing never runs, and the failure is not retried.
  Network().SetFill(false);
  Ads().ShowRewardedVideo([&] { ++earned; });  // loaded before fill went off
  Network().EndShowing(true);
  RunFor(1);
  EXPECT_EQ(earned, 2);
  // With the log emptied, the count of zero further down shows that neither the failed show nor
  // the two seconds after it sent another request.
  Clear();
  Ads().ShowRewardedVideo([&] { ++stale; });
  EXPECT_FALSE(Network().showing());
  RunFor(2);
  EXPECT_EQ(MediationHandler::rAdStatus, AdLoadingStatus::NoInventory);
  EXPECT_EQ(Lines("KV >> Admob:rad:LoadRequest"), 0);
  // A later video runs only the latest request's callback.
  Ads().LoadRewardedVideo();
  // The request is made while there is no fill, but its answer comes later, by which time fill is
  // back, and so the video loads. The stale callback belongs to the earlier show and must stay at
  // 0.
  Network().SetFill(true);
  RunFor(1);
  Ads().ShowRewardedVideo([&] { ++earned; });
  Network().EndShowing(true);
  RunFor(1);
  EXPECT_EQ(stale, 0);
  EXPECT_EQ(earned, 3);
  EXPECT_TRUE(offMainThread.empty()) << offMainThread.front();
}

TEST_F(MonetisationTest, WithAdsRemovedOnlyRewardedVideosShow) {
  BootAndSettle();
  // A status of 1 means that ads are removed. Banners are then not even attempted, while a
  // full-screen ad still logs its call and then reports itself as not loaded.
  PreferenceManager::SetAdsStatus(1);
  Frames(1);
  Ads().ShowSmallBanner(0);
  Ads().ShowMediumBanner(4);
  EXPECT_FALSE(Logged("KV >> Admob:smallBanner:ShowCall"));
  EXPECT_FALSE(Logged("KV >> Admob:mediumBanner:ShowCall"));
  Ads().ShowAd();
  EXPECT_TRUE(Logged("KV >> Admob:iad:ShowCall"));
  EXPECT_TRUE(Logged("KV >> Admob:iad:NotLoaded"));
  EXPECT_FALSE(Network().showing());
  int earned = 0;
  Ads().ShowRewardedVideo([&] { ++earned; });
  ASSERT_TRUE(Network().showing());
  Network().EndShowing(true);
  RunFor(1);
  EXPECT_EQ(earned, 1);
}

TEST_F(MonetisationTest, ScreensThatCarryAdsGetTheirComponentsByPath) {
  // The prefab is registered empty, so the two components found on the screen later can only have
  // been added because of its path.
  engine::Resources::RegisterPrefab("UI/LevelComplete", [](engine::GameObject&) {});
  BootAndSettle();
  engine::GameObject* screen = engine::Resources::Instantiate("UI/LevelComplete");
  ASSERT_NE(screen, nullptr);
  EXPECT_NE(screen->GetComponent<ShowMediumBanner>(), nullptr);
  EXPECT_NE(screen->GetComponent<showinterstial>(), nullptr);
  EXPECT_TRUE(Logged("KV >> Admob:iad:ShowCall"));
  EXPECT_TRUE(Logged("KV >> Admob:mediumBanner:ShowCall"));
}

// Every offer button goes through one road to the rewarded video.
TEST_F(MonetisationTest, AnOfferShowsTheVideoTheWaitingBoxOrTheNoVideoMessage) {
  struct Case {
    const char* what;
    bool net;
    bool fill;
    double settle;       // seconds after boot before the press
    const char* screen;  // what the press shows
  };
  // The settling time selects the state: after 0.35 seconds the video is still loading, and after
  // 1 second it has either loaded or found nothing.
  const Case cases[] = {
      {"a video is loaded", true, true, 1, "UI/HouseAd"},
      {"the video still loads", true, true, 0.35, "UI/Waiting"},
      {"the network has none", true, false, 1, "UI/Message"},
      {"no connection", false, true, 1, "UI/Message"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // Set before booting, because the start-up request is the one whose outcome the press will
    // meet.
    Network().SetFill(c.fill);
    Boot();
    RunFor(c.settle);
    // The connection goes after the video has had time to load, so the last case shows that being
    // offline outweighs a video that is ready.
    if (!c.net) engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    int earned = 0;
    MediationHandler::ShowRewardedOffer([&] { ++earned; });
    Frames(1);
    EXPECT_EQ(Count(c.screen), 1);
    if (Network().showing()) {
      Press("OnPress_Close");  // closed early: nothing
      RunFor(0.5);
      EXPECT_EQ(earned, 0);
      EXPECT_EQ(Count("UI/HouseAd"), 0);
    }
  }
}

TEST_F(MonetisationTest, ARewardedCardWatchedToTheEndEarnsAndGivesBackTimeAndSound) {
  BootAndSettle();
  // An unusual speed tells a restored time scale from one merely reset to 1.
  engine::Time::SetTimeScale(0.4f);
  int earned = 0;
  MediationHandler::ShowRewardedOffer([&] { ++earned; });
  Frames(1);
  ASSERT_EQ(Count("UI/HouseAd"), 1);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_TRUE(engine::AudioListener::pause());
  // The card's countdown must run on while the game's time stands at 0. Just past the full length,
  // the same close button that earned nothing in the previous test now earns the reward.
  RunFor(engine::ads::HouseAdNetwork::kRewardedSeconds + 0.1);
  Press("OnPress_Close");
  RunFor(0.5);
  EXPECT_EQ(earned, 1);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.4f);
  EXPECT_FALSE(engine::AudioListener::pause());
}
