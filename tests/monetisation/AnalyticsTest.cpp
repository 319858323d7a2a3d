// The ad-event reporter, the event helpers, the game manager's analytics lines and the local
// analytics service that writes them as JSON lines.
#include <fstream>

#include "core/GameManager.h"
#include "monetisation/AdmobGA_Helper.h"
#include "monetisation/Constant.h"
#include "platform/analytics/Analytics.h"
#include "save/SaveTestSupport.h"

using engine::Analytics;
using Json = nlohmann::json;

// Checks which analytics events reach the log, the registered observers and the JSON-lines file.
// The fixture adds an observer that copies each delivered event into `seen`, so a test can call a
// helper and then compare `seen` with the file or with the log lines kept by the base fixture.
// Design events are delivered only after Analytics::Initialize, while custom events arrive without
// it, so most tests initialise first and one leaves it out on purpose. GameManager's analytics
// lines go to the log alone and must leave `seen` empty.
class AnalyticsTest : public SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    // The callback holds `this` and writes into `seen`, so the returned id is kept in order to
    // remove it again in TearDown.
    observer_ = Analytics::AddObserver([this](const Json& e) { seen.push_back(e); });
  }
  void TearDown() override {
    // Removed while the fixture still exists; an observer left behind would write into a destroyed
    // `seen` as soon as a later test sent an event.
    Analytics::RemoveObserver(observer_);
    SaveFolderTest::TearDown();
  }
  int observer_ = 0;
  // Every line of the analytics file.
  std::vector<Json> FileEvents() const {
    std::vector<Json> out;
    // When the file does not exist the first getline fails and the result is empty. A line that is
    // not complete JSON makes parse throw, which fails the test, so each event has to sit on
    // exactly one line.
    std::ifstream in(dir / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
    return out;
  }
  // Lines written to the log that start with `head`.
  std::vector<std::string> LogLines(const std::string& head) const {
    std::vector<std::string> out;
    // Matching lines are kept whole and in order, so comparing the result with a list checks text,
    // order and count together.
    for (const auto& l : log)
      if (l.starts_with(head)) out.push_back(l);
    return out;
  }
  std::vector<Json> seen;
};

TEST_F(AnalyticsTest, AdEventsHaveTheirDesignNamesAndBannersNone) {
  Analytics::Get().Initialize();
  // The rows stand in the order of the enum values 0 to 30, because the loop below uses the value
  // itself as the index. A new named event in the middle of the enum needs its row at the same
  // position.
  const std::pair<AdmobGAEvents, const char*> named[] = {
      {AdmobGAEvents::Initializing, "Admob:Initializing"},
      {AdmobGAEvents::Initialized, "Admob:Initialized"},
      {AdmobGAEvents::LoadInterstitialAd, "Admob:iAd:Request"},
      {AdmobGAEvents::LoadVideoAd, "Admob:vAd:Request"},
      {AdmobGAEvents::LoadRewardedAd, "Admob:rAd:Request"},
      {AdmobGAEvents::InterstitialAdLoaded, "Admob:iAd:Loaded"},
      {AdmobGAEvents::VideoAdLoaded, "Admob:vAd:Loaded"},
      {AdmobGAEvents::RewardedAdLoaded, "Admob:rAd:Loaded"},
      {AdmobGAEvents::ShowInterstitialAd, "Admob:iAd:ShowCall"},
      {AdmobGAEvents::ShowVideoAd, "Admob:vAd:ShowCall"},
      {AdmobGAEvents::ShowRewardedAd, "Admob:rAd:ShowCall"},
      {AdmobGAEvents::InterstitialAdWillDisplay, "Admob:iAd:WillDisplay"},
      {AdmobGAEvents::VideoAdWillDisplay, "Admob:vAd:WillDisplay"},
      {AdmobGAEvents::RewardedAdWillDisplay, "Admob:rAd:WillDisplay"},
      {AdmobGAEvents::InterstitialAdDisplayed, "Admob:iAd:Displayed"},
      {AdmobGAEvents::VideoAdDisplayed, "Admob:vAd:Displayed"},
      {AdmobGAEvents::RewardedAdDisplayed, "Admob:rAd:Displayed"},
      {AdmobGAEvents::InterstitialAdNoInventory, "Admob:iAd:NoInventory"},
      {AdmobGAEvents::VideoAdNoInventory, "Admob:vAd:NoInventory"},
      {AdmobGAEvents::RewardedAdNoInventory, "Admob:rAd:NoInventory"},
      {AdmobGAEvents::RewardedAdStarted, "Admob:rAd:Started"},
      {AdmobGAEvents::RewardedAdReward, "Admob:rAd:Reward"},
      {AdmobGAEvents::InterstitialAdClicked, "Admob:iAd:Clicked"},
      {AdmobGAEvents::VideoAdClicked, "Admob:vAd:Clicked"},
      {AdmobGAEvents::RewardedAdClicked, "Admob:rAd:Clicked"},
      {AdmobGAEvents::InterstitialAdClosed, "Admob:iAd:Closed"},
      {AdmobGAEvents::VideoAdClosed, "Admob:vAd:Closed"},
      {AdmobGAEvents::RewardedAdClosed, "Admob:rAd:Closed"},
      {AdmobGAEvents::AdaptersInitialized, "Admob:Adapters:Initialized"},
      {AdmobGAEvents::AdaptersNotInitialized, "Admob:Adapters:NotInitialized"},
      {AdmobGAEvents::RewardedAdFailedToShow, "Admob:rAd:RewardFailedToShow"},
  };
  // Values 0 to 30 must have a name and send one design event; 31 to 44 must have an empty name
  // and do nothing at all.
  for (int i = 0; i <= 44; ++i) {
    const auto e = static_cast<AdmobGAEvents>(i);
    const std::string expected = i <= 30 ? named[i].second : "";
    // The min keeps the index inside the 31 rows once i passes 30: i = 35 simply checks row 30
    // again. For smaller values this proves that the row order matches the enum.
    EXPECT_EQ(named[std::min(i, 30)].first, static_cast<AdmobGAEvents>(std::min(i, 30)));
    EXPECT_EQ(DesignEventName(e), expected) << i;
    // Emptied for each value, so the checks below see the effect of one GA_Log call. The file is
    // not emptied, and the total at the end relies on that.
    log.clear();
    seen.clear();
    AdmobGA_Helper::GA_Log(e);
    if (i <= 30) {
      EXPECT_EQ(LogLines("event Is:: "), std::vector<std::string>{"event Is:: " + expected});
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0]["type"], "design");
      EXPECT_EQ(seen[0]["event"], expected);
    } else {
      // An event without a name must not even write the "event Is:: " line, so GA_Log has to leave
      // before it logs.
      EXPECT_TRUE(log.empty()) << ToString(e);
      EXPECT_TRUE(seen.empty());
    }
  }
  EXPECT_EQ(ToString(AdmobGAEvents::MediumBannerClosed), "MediumBannerClosed");
  // Pins the border the loop depends on: the first banner event follows directly after the 31
  // named ones.
  EXPECT_EQ(static_cast<int>(AdmobGAEvents::LoadSmallBanner), 31);
  // One line for each value from 0 to 30 over the whole loop; the 14 nameless values add none.
  EXPECT_EQ(FileEvents().size(), 31u);
}

TEST_F(AnalyticsTest, EventsBeforeInitialisationAreReportedAndNotDelivered) {
  // Initialize has not been called yet, so the event is announced in the log, refused with a
  // second line and never reaches the observer.
  AdmobGA_Helper::GA_Log(AdmobGAEvents::LoadInterstitialAd);
  EXPECT_TRUE(Logged("event Is:: Admob:iAd:Request"));
  EXPECT_TRUE(Logged("design event 'Admob:iAd:Request' not sent: the analytics service is not initialised"));
  EXPECT_TRUE(seen.empty());
  Constant::OpenShopEventLog();  // the custom half needs no set-up
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]["type"], "custom");
  Analytics::Get().Initialize();
  AdmobGA_Helper::LogGAEvent("Admob:Consent:SampleNetwork");
  // Two and not three: the refused design event was dropped, not queued for delivery after
  // Initialize.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1]["event"], "Admob:Consent:SampleNetwork");
  // Compares whole objects, time included. The custom event sent before Initialize must therefore
  // be in the file as well, ahead of the design event.
  EXPECT_EQ(FileEvents(), seen);
  EXPECT_EQ(seen[1]["time"], "2024-05-17T10:30:00");
}

TEST_F(AnalyticsTest, HelpersSendTheirNamedEvents) {
  Analytics::Get().Initialize();
  Constant::LogEvent("Msg");
  Constant::DesignEvent("Str");
  Constant::MissionOrLevelStartedEventLog("KORVEX_21", 3);
  Constant::MissionOrLevelFailEventLog("KORVEX_21", 3);
  Constant::MissionOrLevelCompletedEventLog("KORVEX_21", 3);
  Constant::ItemPurchaseEventLog("Sedan", 500);
  Constant::LogResourceEvent(true, 25, "DailyReward");
  Constant::LogResourceEvent(engine::ResourceFlowType::Sink, "Coins", 100, "Vehicle", "7");
  Constant::FirebaseEvent("nothing");
  // The order is part of the check: a helper that sends two events sends the custom one first.
  // Strings are compared exactly, down to "Level_3" for a start and "_Level_3" for a completion.
  // FirebaseEvent has no entry because it sends nothing, so the calls above give 14 events.
  const std::vector<Json> expected = {
      {{"type", "custom"}, {"event", "Msg"}},
      {{"type", "design"}, {"event", "Msg"}},
      {{"type", "custom"}, {"event", "Str"}},
      {{"type", "design"}, {"event", "Str"}},
      {{"type", "custom"}, {"event", "LevelStarted_KORVEX_21_Level_3"}},
      {{"type", "progression"}, {"status", "Start"}, {"progression01", "_KORVEX_21"}, {"progression02", "Level_3"}},
      {{"type", "custom"}, {"event", "LevelFail_KORVEX_21_Level_Number_3"}},
      {{"type", "progression"}, {"status", "Fail"}, {"progression01", "_KORVEX_21"}, {"progression02", "Level_3"}},
      {{"type", "custom"}, {"event", "LevelComplete_KORVEX_21_Level_3"}},
      {{"type", "progression"}, {"status", "Complete"}, {"progression01", "_KORVEX_21"}, {"progression02", "_Level_3"}},
      {{"type", "custom"}, {"event", "Item_Sedan_Price500"}},
      {{"type", "resource"},
       {"flow", "Sink"},
       {"currency", "_Coins_"},
       {"amount", 500.0},
       {"itemType", "Sedan"},
       {"itemId", ""}},
      {{"type", "resource"},
       {"flow", "Source"},
       {"currency", "Coins"},
       {"amount", 25.0},
       {"itemType", "DailyReward"},
       {"itemId", ""}},
      {{"type", "resource"},
       {"flow", "Sink"},
       {"currency", "Coins"},
       {"amount", 100.0},
       {"itemType", "Vehicle"},
       {"itemId", "7"}},
  };
  // Has to be an ASSERT: the loop runs over `seen` and indexes `expected`, so a surplus event
  // would read past its end.
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    Json got = seen[i];
    // The expected events carry no time, so it is taken out of a copy and `seen` stays as
    // delivered.
    got.erase("time");
    EXPECT_EQ(got, expected[i]) << i;
  }
  // Three resource events were sent, but only the overload that takes a flow type writes a log
  // line. It prints the amount as 100, without a decimal part, while FormatAmount keeps the
  // fraction of 2.5.
  EXPECT_EQ(LogLines("resource:: "), std::vector<std::string>{"resource:: Sink::Coins:100:Vehicle:7"});
  EXPECT_EQ(Constant::FormatAmount(2.5f), "2.5");
  EXPECT_EQ(std::string(Constant::World), "FightingGame");
  EXPECT_EQ(std::string(Constant::LevelComplete_rAd), "LevelComplete_rAd");
}

TEST_F(AnalyticsTest, AnUnwritableFileIsReportedOnceAndTheEventsStillArrive) {
  Analytics::Get().Initialize();
  // A folder of that name makes opening the file for writing fail. It has to be created before the
  // first event, since it could not be created once a file of that name existed.
  std::filesystem::create_directories(dir / "analytics.jsonl");  // a folder where the file should be
  Constant::DesignEvent("a");
  Constant::DesignEvent("b");
  EXPECT_EQ(CountLogged("Analytics: cannot write"), 1);
  // Each DesignEvent sends a custom and a design event, so two calls give four. All four writes
  // fail, yet the log reports it once and the observer misses nothing.
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(AnalyticsTest, GameManagerLinesReplaceBlanksAndWriteTheAnalyticsLine) {
  engine::GameObject* o = engine::CreateGameObject("gm");
  auto* gm = o->AddComponent<GameManager>();
  // Drops calls the component has scheduled for later, so timed work cannot add lines to the ones
  // compared below.
  gm->CancelInvoke();
  gm->Log_Analytic("raw text");
  gm->FBAnalytic_EventLevel_Started("KORVEX", "2");
  // Blanks in both arguments become underscores: "MY MODE" and "1 0" end up as
  // "Mode_MY_MODE_Level_1_0".
  gm->FBAnalytic_EventLevel_Complete("MY MODE", "1 0");
  gm->FBAnalytic_EventLevel_Fail("TALSORN", "19");
  gm->FBAnalytic_EventDesign("Tutorial_Press_Okay");
  // The HUD's pause line: mode name, "_", level index, "_HUD_Pause_Pressed".
  gm->FBAnalytic_EventDesign(gm->Get_CurGameModeName() + "_" + std::to_string(3) + "_HUD_Pause_Pressed");
  EXPECT_EQ(LogLines("Analytic | "), (std::vector<std::string>{
                                         "Analytic | raw text",
                                         "Analytic | Level_started_Mode_KORVEX_Level_2",
                                         "Analytic | Level_complete_Mode_MY_MODE_Level_1_0",
                                         "Analytic | Level_Fail_Mode_TALSORN_Level_19",
                                         "Analytic | Tutorial_Press_Okay",
                                         "Analytic | KORVEX_21_3_HUD_Pause_Pressed",
                                     }));
  EXPECT_TRUE(seen.empty());  // log lines only
}
