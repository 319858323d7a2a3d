// Every offer button of every screen on the house-ad network: a video watched to the end grants exactly
// its reward, once and on the main thread; closed early, without fill or without a network it grants
// nothing and says why.
#include <functional>

#include "core/GameplayHooks.h"
#include "core/UIManager.h"
#include "gameplay/TestLevel.h"
#include "menus/DailyRewardListner.h"
#include "menus/LevelSelectionListner.h"
#include "menus/MenuScene.h"
#include "menus/MessageListner.h"
#include "monetisation/MonetisationFixture.h"
#include "platform/PlayerPrefs.h"
#include "results/LevelCompleteListner.h"
#include "results/LevelFailListner.h"

namespace {

// A finished run as the result screens see it: two lives left.
class FinishedRun : public GameplayHooks {
 public:
  void AssignStartCinematicCamera(engine::GameObject*) override {}
  void GasForCarStartAnimation() override {}
  engine::Transform* VehicleSpawnPoint() override { return nullptr; }
  void ClearStartAnimationSkipped() override {}
  int RunLives() const override { return 2; }
};

// How a video can end or fail to start. Only Finished may grant a reward; the other three must
// leave the offer's condition false.
enum class Outcome { Finished, Closed, NoFill, Offline };

// Names the outcome in the trace of a failed check. The switch has no default, so a compiler can
// warn when a new outcome is not handled; the last return covers values outside the enum.
const char* NameOf(Outcome o) {
  switch (o) {
    case Outcome::Finished:
      return "watched to the end";
    case Outcome::Closed:
      return "closed early";
    case Outcome::NoFill:
      return "no fill";
    case Outcome::Offline:
      return "offline";
  }
  return "?";
}

}  // namespace

class OffersTest : public MonetisationTest {
 public:  // the offer table's steps reach these
  using GameHarness::Count;
  using GameHarness::Prefs;
  using GameHarness::Press;

  void SetUp() override {
    MonetisationTest::SetUp();
    RegisterMenuScene();
    RegisterGameplayScene();
    // The trial record is static and outlives a game restart, so a car drawn in one round would
    // otherwise still be set in the next.
    TrialRecord::Forget();
    // Replaces the real levels with 20 identical small ones. The builder reads `layout` through
    // `this` each time a level is built, so a test may still change the layout after this call.
    LevelsManager::SetLevelSource(LevelSource{
        [](int) -> engine::Result<std::vector<Level>> {
          return std::vector<Level>(20, Level{60, 2});
        },
        [this](int, int, engine::Transform* parent) { return BuildTestLevel(layout, parent); },
        nullptr,
    });
    layout.carStop = 200;
    layout.checkpoint = -1;
    layout.finish = 300;
  }
  void TearDown() override {
    // The level builder holds `this`, so an empty source is put back before the fixture goes away.
    LevelsManager::SetLevelSource({});
    MonetisationTest::TearDown();
  }

  // Destroys each object whose resource path begins with "UI/"; rfind with position 0 matches only
  // at the start. An object with several components is passed to Destroy several times. Callers
  // run a frame afterwards so the objects are gone before the next step.
  static void CloseAll() {
    for (engine::Component* c : engine::AllComponents())
      if (engine::Resources::PathOf(c->gameObject()).rfind("UI/", 0) == 0) engine::Destroy(&c->gameObject());
  }
  // A menu panel alone, or an overlay over the main menu.
  void OpenMenu(int panel, const char* overlay = nullptr) {
    engine::Engine::Get().LoadScene(1);
    RunFor(1);
    CloseAll();
    Frames(1);
    // The first CloseAll has cleared whatever the menu scene raised by itself, so the panel is
    // shown on a clean menu.
    engine::FindObjectOfType<UIManager>()->ShowUI(panel);
    Frames(1);
    // Showing a panel can raise overlays too. They are cleared, so the only overlay left is the
    // one the caller asked for and Press meets no button of another.
    CloseAll();
    Frames(1);
    if (overlay) engine::Resources::Instantiate(overlay);
    Frames(1);
  }
  void OpenResult(const char* path) {
    engine::Engine::Get().LoadScene(1);
    RunFor(1);
    CloseAll();
    Frames(1);
    engine::GameObject* run = engine::CreateGameObject("Run");
    engine::DontDestroyOnLoad(run);
    // Set before the result screen is created, so the screen finds a run with two lives when it
    // starts. The run's object is kept across scene loads because Toolbox holds on to these hooks.
    Toolbox::Set_GameplayHooks(run->AddComponent<FinishedRun>());
    engine::Resources::Instantiate(path);
    Frames(1);
    // The result screens open with a full-screen ad; the player closes it first.
    if (Network().showing()) Network().EndShowing(false);
    RunFor(0.5);
  }
  // A level run that fails on its last life: the revive screen, or out of time when the timer ran out.
  void FailRun(bool timeOut) {
    // Selects the third level (index 2) of the first mode and opens levels 0 to 2, so the selected
    // level is one the player could have reached.
    Prefs().lastSelectedGameMode = 0;
    Prefs().lastSelectedLevel_Mode1 = 2;
    for (int i = 0; i <= 2; ++i) Prefs().levelsUnlocked_Mode1[static_cast<std::size_t>(i)] = true;
    engine::Engine::Get().LoadScene(kGameplaySceneIndex);
    RunFor(3);
    GameplayController& game = *Toolbox::GameplayController();
    // With a single life left, LevelFailHandling ends the run instead of just taking a life.
    game.lives = 1;
    game.SetCheckpoint(&Child(nullptr, "TestCheckpoint", {5, 1, 50})->transform());
    // The time left picks the screen: with 0 seconds the failure leads to UI/OutOfTime, with 30 to
    // UI/Revive.
    Toolbox::HUDListner()->SetTime(timeOut ? 0 : 30);
    game.LevelFailHandling();
    Frames(1);
  }
  static bool Failed() { return Toolbox::GameplayController()->LevelFail(); }
  // Gives an empty string when no message is open or it has no text object, so a missing message
  // fails the comparison instead of crashing the test.
  std::string MessageText() {
    auto* m = engine::FindObjectOfType<MessageListner>();
    return m && m->messageTxt ? m->messageTxt->text : "";
  }

  TestLevelLayout layout;
  // Read after the screen has opened and before the button is pressed. Coins a result screen pays
  // on opening are therefore already included, and only the video's reward counts as a gain.
  int coinsAtOpen = 0;
  engine::DateTime nextRewardAtOpen;
};

// Runs 17 offers through four outcomes, 68 rounds in all. Each row holds the way to open the
// screen, the button and a condition for "granted". The same condition must be false while the
// video plays and, at the end, true for Finished alone, so it has to be written such that an
// untouched save does not meet it.
TEST_F(OffersTest, EveryOfferGrantsItsRewardOnlyWhenTheVideoWasWatchedToTheEnd) {
  using Open = std::function<void(OffersTest&)>;
  using Granted = std::function<bool(OffersTest&)>;
  // Asks for the exact sum, so a reward paid twice, 2000 coins, fails just like none at all.
  const Granted coins1000 = [](OffersTest& t) { return t.Prefs().goldCoins == t.coinsAtOpen + 1000; };
  const Open garageOnALockedCar = [](OffersTest& t) {
    t.OpenMenu(MenuScene::kGarage);
    t.Press("OnPress_Next");  // the Buggy, locked
  };
  // The lent car must be the drawn one, be selected and count as unlocked, with the "TryCar" mark
  // set; any one of these alone is not enough.
  const Granted trialCarLent = [](OffersTest& t) {
    return engine::PlayerPrefs::GetInt("TryCar") == 1 &&
           t.Prefs().lastSelectedVehicle == TrialRecord::RandomLockedCar &&
           t.Prefs().vehiclesUnlocked[static_cast<std::size_t>(TrialRecord::RandomLockedCar)];
  };
  const struct {
    const char* screen;
    Open open;
    const char* button;
    Granted granted;
  } offers[] = {
      {"main menu", [](OffersTest& t) { t.OpenMenu(MenuScene::kMainMenu); }, "OnPress_WatchVideo", coins1000},
      {"mode selection", [](OffersTest& t) { t.OpenMenu(MenuScene::kModeSelection); }, "OnPress_GetCoins", coins1000},
      {"country selection", [](OffersTest& t) { t.OpenMenu(MenuScene::kCountry); }, "OnPress_GetCoins", coins1000},
      {"environment selection", [](OffersTest& t) { t.OpenMenu(MenuScene::kEnvironment); }, "OnPress_GetCoins",
       coins1000},
      {"level selection", [](OffersTest& t) { t.OpenMenu(MenuScene::kLevelSelection); }, "OnPress_GetCoins", coins1000},
      {"garage", [](OffersTest& t) { t.OpenMenu(MenuScene::kGarage); }, "OnPress_GetCoins", coins1000},
      {"store", [](OffersTest& t) { t.OpenMenu(MenuScene::kMainMenu, "UI/Store"); }, "OnPress_GetCoins", coins1000},
      {"level selection", [](OffersTest& t) { t.OpenMenu(MenuScene::kLevelSelection); }, "UnlockNextLevel_WatchVideo",
       [](OffersTest& t) { return bool(t.Prefs().levelsUnlocked_Mode1[1]); }},
      {"garage", garageOnALockedCar, "OnPress_TryCarInGarage",
       [](OffersTest& t) { return t.Prefs().vehiclesUnlocked[1] && engine::PlayerPrefs::GetInt("TryCarGarage") == 1; }},
      {"daily reward",
       [](OffersTest& t) {
         t.Prefs().SetDailyRewardDay(1);
         // The next reward is 12 hours away, so the screen opens with the reward not yet due and
         // the video is what brings it early.
         t.Prefs().SetNextDailyRewardTime(engine::Clock::Now() + engine::TimeSpan::FromHours(12));
         t.OpenMenu(MenuScene::kMainMenu, "UI/DailyReward");
         t.nextRewardAtOpen = t.Prefs().NextDailyRewardTime();
       },
       "OnPress_WatchVideo",
       [](OffersTest& t) {
         // The reward of day 1 is paid and the day moves on to 2, but the waiting time must not
         // move: the difference to the time noted at opening is exactly 0 ticks.
         return t.Prefs().goldCoins == t.coinsAtOpen + DailyRewardListner::dailyReward[1] &&
                t.Prefs().DailyRewardDay() == 2 && (t.Prefs().NextDailyRewardTime() - t.nextRewardAtOpen).Ticks() == 0;
       }},
      {"level complete", [](OffersTest& t) { t.OpenResult("UI/LevelComplete"); }, "OnPress_2xVideoReward",
       [](OffersTest& t) {
         const int paid = engine::FindObjectOfType<LevelCompleteListner>()->coinsReward;
         // The screen has already paid `paid` once on opening, and the video adds the same sum
         // again. Without `paid > 0` a run worth nothing would count as granted before the video
         // ended.
         return paid > 0 && t.Prefs().goldCoins == t.coinsAtOpen + paid;
       }},
      {"level complete", [](OffersTest& t) { t.OpenResult("UI/LevelComplete"); }, "OnPress_TryCarReward", trialCarLent},
      {"level fail", [](OffersTest& t) { t.OpenResult("UI/LevelFail"); }, "OnPress_2xVideoReward",
       [](OffersTest& t) {
         const int paid = engine::FindObjectOfType<LevelFailListner>()->coinsReward;
         return paid > 0 && t.Prefs().goldCoins == t.coinsAtOpen + paid;
       }},
      {"level fail",
       [](OffersTest& t) {
         // Starts from level 0, so that skipping has a definite result: level 1 is selected and
         // open.
         t.Prefs().lastSelectedLevel_Mode1 = 0;
         t.OpenResult("UI/LevelFail");
       },
       "OnPress_SkipLevelRewardedVideo",
       [](OffersTest& t) { return t.Prefs().lastSelectedLevel_Mode1 == 1 && t.Prefs().levelsUnlocked_Mode1[1]; }},
      {"level fail", [](OffersTest& t) { t.OpenResult("UI/LevelFail"); }, "OnPress_TryCarReward", trialCarLent},
      {"revive", [](OffersTest& t) { t.FailRun(false); }, "OnPress_Revive",
       [](OffersTest& t) {
         return !Failed() && t.Count("UI/Revive") == 0 && t.Count("UI/LevelFail") == 0 &&
                engine::Time::timeScale() == 1;
       }},
      {"out of time", [](OffersTest& t) { t.FailRun(true); }, "OnPress_WatchVideoReward",
       [](OffersTest& t) {
         HUDListner& hud = *Toolbox::HUDListner();
         // The run goes on with a full minute on the clock, the timer running and time no longer
         // stopped.
         return !Failed() && t.Count("UI/OutOfTime") == 0 && hud.timeTxt->text == "01:00" && hud.TimerRunning() &&
                engine::Time::timeScale() == 1;
       }},
  };
  for (const auto& offer : offers) {
    for (const Outcome outcome : {Outcome::Finished, Outcome::Closed, Outcome::NoFill, Outcome::Offline}) {
      SCOPED_TRACE(std::string(offer.screen) + " " + offer.button + ", " + NameOf(outcome));
      // Starts a new game for every round, so no coins, unlocks or loaded ads carry over. The test
      // framework's own SetUp before and TearDown after the test keep the pairs balanced.
      TearDown();
      SetUp();
      // Set before Boot, so even the first ad requests of the new game meet this answer and no
      // video is loaded beforehand.
      Network().SetFill(outcome != Outcome::NoFill);
      Boot();
      Clear();
      offer.open(*this);
      coinsAtOpen = Prefs().goldCoins;
      // The connection is cut only after the screen is open, when a video may already be loaded.
      // The offer must still refuse and show the connection message.
      if (outcome == Outcome::Offline)
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
      Press(offer.button);
      switch (outcome) {
        case Outcome::Finished:
        case Outcome::Closed:
          ASSERT_TRUE(Network().showing()) << "no video shown";
          // Catches a reward given when the video starts instead of when it ends.
          EXPECT_FALSE(offer.granted(*this)) << "granted before the video ended";
          Network().EndShowing(outcome == Outcome::Finished);
          break;
        case Outcome::NoFill:
          EXPECT_EQ(MessageText(), MediationHandler::kNoVideoText);
          break;
        case Outcome::Offline:
          EXPECT_EQ(MessageText(), "Internet Connection Error! Try to reconnect.");
          EXPECT_FALSE(Network().showing());
          break;
      }
      // The end of the video is handled in later frames, so the reward can only be judged after
      // some time has run.
      RunFor(0.5);
      EXPECT_EQ(offer.granted(*this), outcome == Outcome::Finished);
      EXPECT_EQ(Lines("KV >> give reward to user after watching rAd"), outcome == Outcome::Finished ? 1 : 0);
      // front() is not reached on an empty list: the streamed message is evaluated only when the
      // check fails.
      EXPECT_TRUE(offMainThread.empty()) << offMainThread.front();
    }
  }
}

TEST_F(OffersTest, AVideoThatEndsAfterItsScreenClosedGrantsNothing) {
  Boot();
  OpenMenu(MenuScene::kMainMenu, "UI/Store");
  const int coins = Prefs().goldCoins;
  Press("OnPress_GetCoins");
  ASSERT_TRUE(Network().showing());
  engine::Destroy(Instance("UI/Store"));
  // Lets the screen really disappear before the video ends, so the reward arrives with nobody left
  // to take it.
  Frames(1);
  Network().EndShowing(true);
  RunFor(0.5);
  EXPECT_EQ(Prefs().goldCoins, coins);
  EXPECT_FALSE(Logged("KV >> Store_COINS has been rewarded"));
}

TEST_F(OffersTest, TheTrialOfferDrawsALockedCarWhenTheRewardIsEarned) {
  Boot();
  OpenResult("UI/LevelComplete");
  Press("OnPress_TryCarReward");
  ASSERT_TRUE(Network().showing());
  // The player bought every car but one while the video played: the draw still finds a locked one.
  auto& owned = Prefs().vehiclesUnlocked;
  owned.assign(owned.size(), true);
  // Car 20 is now the only one that can be drawn. A car chosen when the button was pressed could
  // be one the player owns by now.
  owned[20] = false;
  Network().EndShowing(true);
  RunFor(0.5);
  EXPECT_EQ(TrialRecord::RandomLockedCar, 20);
  EXPECT_EQ(Prefs().lastSelectedVehicle, 20);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("TryCar"), 1);
}

TEST_F(OffersTest, TheNextLevelOfferIsGoneOnceEveryLevelIsOpen) {
  Boot();
  OpenMenu(MenuScene::kLevelSelection);
  ASSERT_EQ(engine::UI::ButtonsBoundTo("UnlockNextLevel_WatchVideo").size(), 1u);
  auto& open = Prefs().levelsUnlocked_Mode1;
  open.assign(open.size(), true);
  // Leaves the last level as the only locked one, so the offer has to unlock exactly that and then
  // has nothing more to give.
  open.back() = false;
  // The save was changed behind the screen's back, so the view is refreshed before its button is
  // used.
  engine::FindObjectOfType<LevelSelectionListner>()->RefreshView();
  Frames(1);
  Press("UnlockNextLevel_WatchVideo");
  Network().EndShowing(true);
  RunFor(0.5);
  EXPECT_TRUE(Prefs().levelsUnlocked_Mode1.back());
  // The button must have lost its binding by itself after the reward; the test does not refresh
  // the view again.
  EXPECT_TRUE(engine::UI::ButtonsBoundTo("UnlockNextLevel_WatchVideo").empty());
}
