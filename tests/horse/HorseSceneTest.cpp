// The horse mode: the holder's panels and key arithmetic, the loading bars, the menu's horse list, and
// the autopilot riding every shipped level to its finish.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/HorseLevelFiles.h"
#include "gameplay/OpenTrackSource.h"
#include "horse/Distance_cal.h"
#include "horse/GamePlayHolderScript.h"
#include "horse/HorseAutopilot.h"
#include "horse/HorseLevel.h"
#include "horse/HorseScene.h"
#include "horse/InGameLoading.h"
#include "horse/LevelComplete.h"
#include "horse/ObjectiveHandler.h"
#include "menus/FG_LevelSelectionManager.h"
#include "platform/PlayerPrefs.h"
#include "platform/input/ActionInput.h"
#include "platform/rider/HorseController.h"
#include "platform/rider/RidingInput.h"
#include "support/GameHarness.h"
#include "support/RunGame.h"

namespace PlayerPrefs = engine::PlayerPrefs;

namespace {

class HorseSceneTest : public GameHarness {
 protected:
  // Both sources are registered before Boot, which the tests call themselves or through
  // OpenHorseScene.
  void SetUp() override {
    GameHarness::SetUp();
    RegisterOpenTrackSource();
    RegisterHorseScene();
  }
  // Scene 0, then the horse scene at "Level" = level.
  void OpenHorseScene(int level) {
    Boot();
    // Written after the boot and before the load, because the scene picks its level from this key
    // as it opens.
    PlayerPrefs::SetInt("Level", level);
    engine::Engine::Get().LoadScene(kHorseSceneName);
    Frames(3);  // the frame that loads it, then its first fixed step (the rider gets on)
    // Tests that expect no save count from here, so whatever the boot and the load wrote is left
    // out.
    saves = 0;
  }
  // Valid only while a horse scene is open. A reload makes a new holder, so take it afresh after
  // each load.
  static GamePlayHolderScript& Holder() { return *GamePlayHolderScript::instance; }
  // A reference that is unset or whose object is gone counts as not shown, so callers need no
  // check of their own.
  static bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }
  static std::string SceneName() { return engine::Engine::Get().activeScene().name; }
  static engine::HorseController& Horse() {
    return *ObjectiveHandler::instance->Player->GetComponent<engine::HorseController>();
  }
};

TEST_F(HorseSceneTest, OpensTheChosenLevelWithTheRiderMountedAndFallsBackToTheLastLevelThatExists) {
  struct Case {
    int key;
    int opened;
  };
  // Keys count from 0, so with ten levels the last is 9.
  const int last = HorseLevelFiles::Count() - 1;
  ASSERT_EQ(last, 9) << "ten horse levels ship";
  // Key 10 is the first without a level, and it is what a win on level 9 leaves behind. It and 15
  // both open level 9.
  for (const Case c : {Case{0, 0}, Case{4, 4}, Case{10, last}, Case{15, last}}) {
    SCOPED_TRACE(c.key);
    OpenHorseScene(c.key);
    ASSERT_EQ(SceneName(), kHorseSceneName);
    EXPECT_EQ(ObjectiveHandler::instance->currentLevel, c.opened);
    ASSERT_TRUE(ObjectiveHandler::instance->levelObject);
    EXPECT_TRUE(Horse().rider->mounted());
    EXPECT_TRUE(Shown(Holder().maincam));
    EXPECT_FALSE(Shown(Holder().DummyCam));
  }
}

TEST_F(HorseSceneTest, ResumeShowsTheLoadingPanelForFiveSecondsWithTheControlsAlreadyOn) {
  OpenHorseScene(0);
  Press("onpause_Button");
  EXPECT_TRUE(Shown(Holder().Pause_Panel));
  EXPECT_FALSE(Shown(Holder().Controls[0]));
  Press("onResume_Button");
  EXPECT_FALSE(Shown(Holder().Pause_Panel));
  EXPECT_TRUE(Shown(Holder().Controls[0])) << "on at once, under the panel";
  // 4.8 s and then 0.3 s more put the checks on either side of the five seconds.
  RunFor(4.8);
  EXPECT_TRUE(Shown(Holder().LoadingPanel));
  EXPECT_TRUE(InGameLoading::instance->loading);
  RunFor(0.3);
  EXPECT_FALSE(Shown(Holder().LoadingPanel));
  EXPECT_FALSE(InGameLoading::instance->loading);
  // The bar is emptied again for its next use.
  EXPECT_EQ(static_cast<float>(InGameLoading::instance->loadingSlider->fillAmount), 0);
}

// A car level paused and left (time stopped) must not leave the ride frozen behind its resume bar.
TEST_F(HorseSceneTest, TheRideStartsAtNormalSpeedAfterAStoppedScene) {
  // Set before the scene is opened, so the boot and the load themselves have to bring time back to
  // 1.
  engine::Time::SetTimeScale(0);
  OpenHorseScene(0);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  Press("onpause_Button");
  Press("onResume_Button");
  // Just past the five seconds of the bar; a panel still showing here would mean that it stood
  // still.
  RunFor(5.2);
  EXPECT_FALSE(Shown(Holder().LoadingPanel));
}

// `level` and `unlocked` are the stored keys before the win; `rewarded` says whether the win
// raises them and opens the panel.
struct WinCase {
  const char* name;
  int level, unlocked;
  bool rewarded;
};

TEST_F(HorseSceneTest, AWinUpToLevelTenRaisesTheKeysOnceAndARestartTakesThemBack) {
  // 10 and 11 lie on either side of the limit. Both are past the last shipped level, 9, yet only
  // 10 is rewarded: the stored keys decide, not the level on screen.
  const WinCase cases[] = {
      {"level 0", 0, 0, true}, {"level 9", 9, 9, true}, {"level 10", 10, 10, true}, {"level 11", 11, 11, false}};
  for (const WinCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenHorseScene(c.level);
    PlayerPrefs::SetInt("Level", c.level);  // as it stood when the level was chosen
    PlayerPrefs::SetInt("unlocked", c.unlocked);
    PlayerPrefs::SetInt("EarnCoins", 500);
    Holder().On_GameComplete();
    Holder().On_GameComplete();  // a second call of the same win changes nothing more
    // One step for a rewarded win, none otherwise. Level 9 ends with both keys at 10 and 1500
    // coins, and a second reward would make that 11 and 2500.
    const int d = c.rewarded ? 1 : 0;
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), c.level + d);
    EXPECT_EQ(PlayerPrefs::GetInt("unlocked"), c.unlocked + d);
    EXPECT_EQ(PlayerPrefs::GetInt("EarnCoins"), 500 + 1000 * d);
    EXPECT_EQ(Shown(Holder().GameCompelte_Panel), c.rewarded);
    // Without the panel there is no restart button to press.
    if (!c.rewarded) continue;
    // The win has already moved the key to the next level, so replaying this one needs the step
    // taken back: 10 becomes 9 again.
    Press("onRestart_Sucessbutton");
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), c.level);
    EXPECT_EQ(PlayerPrefs::GetInt("unlocked"), c.unlocked);
  }
}

TEST_F(HorseSceneTest, ARestartAfterAWinNeverTakesUnlockedBelowZero) {
  OpenHorseScene(0);
  PlayerPrefs::SetInt("Level", 1);
  PlayerPrefs::SetInt("unlocked", 0);  // an older build's store, or one edited by hand
  // No win was run, so the panel is opened by hand to make its button available.
  Holder().GameCompelte_Panel->SetActive(true);
  Press("onRestart_Sucessbutton");
  // One step down from 0 would be -1, with which the menu's list opens no level at all.
  EXPECT_EQ(PlayerPrefs::GetInt("unlocked"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 0);
}

struct LoadCase {
  const char* op;
  const char* scene;
  double minimum;  // seconds the bar takes to fill
};

TEST_F(HorseSceneTest, TheProgressBarLoadsShowTheNewSceneOnlyOnceTheBarIsFullAndWriteNoSave) {
  const LoadCase cases[] = {{"onHome_Button", "Menu", 1.25}, {"onRestart_Button", kHorseSceneName, 2.5}};
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.op);
    OpenHorseScene(0);
    // Goes false when the old holder is destroyed. The scene name alone could not tell, since a
    // restart loads a scene of the same name.
    const engine::Ref<GamePlayHolderScript> before = &Holder();
    Press("onpause_Button");
    Press(c.op);
    EXPECT_TRUE(Shown(Holder().LoadingPanel));
    // 0.1 s before the bar is full, then 0.5 s more: the new scene has 0.4 s to appear once the
    // minimum is over.
    RunFor(c.minimum - 0.1);
    EXPECT_TRUE(before) << "still the old scene";
    RunFor(0.5);
    EXPECT_EQ(SceneName(), c.scene);
    EXPECT_FALSE(before) << "the old scene is gone";
    EXPECT_EQ(saves, 0) << "these loads go straight to the engine";
    EXPECT_EQ(Count("UI/Loading"), 0);
  }
}

TEST_F(HorseSceneTest, AFailVolumeOpensTheFailedPanelOneSecondAfterTheHorseEntersIt) {
  OpenHorseScene(1);
  engine::GameObject* pond = nullptr;
  // The level's parts hang under the first child of the level object, and the pond is found there
  // by name.
  for (engine::Transform* t : ObjectiveHandler::instance->levelObject->transform().GetChild(0)->children())
    if (t->gameObject().name == "Pond0") pond = &t->gameObject();
  ASSERT_TRUE(pond);
  // 6 m short of the pond and facing +Z, so that riding straight ahead leads into it.
  Horse().rigidbody()->Teleport(pond->transform().position() + engine::Vector3(0, -0.4f, -6), engine::Identity());
  Frames(2);
  engine::RidingInput::forward = 1;
  // Long enough for the ride into the pond and the second that passes before the panel opens.
  RunFor(4);
  // The riding input is global and outlives the scene, so a test that sets it must clear it.
  engine::RidingInput::Reset();
  EXPECT_TRUE(Shown(Holder().GameFailed_Panel));
  EXPECT_FALSE(Shown(Holder().Controls[0]));
}

TEST_F(HorseSceneTest, TheFinishLineNeighsStopsTheControlsShowsItsCameraAndWinsTenSecondsLater) {
  OpenHorseScene(0);
  engine::GameObject* line = engine::FindGameObjectsWithTag("LevelComplete").at(0);
  auto* finish = line->GetComponent<LevelComplete>();
  ASSERT_TRUE(finish);
  // 3 m before the line, measured along the line's own facing, so it works however the track is
  // turned.
  const engine::Vector3 before = line->transform().position() - line->transform().forward() * 3.0f;
  Horse().rigidbody()->Teleport({before.x, 0.05f, before.z}, line->transform().rotation());
  engine::RidingInput::forward = 1;
  // The horse crosses within these 2 s, so the win is due between 10 and 12 s after the start. The
  // checks at 9 s and 12 s below lie on either side of that.
  RunFor(2);
  EXPECT_EQ(Horse().GetComponent<engine::Animator>()->currentState(), "Neigh");
  EXPECT_FALSE(Shown(Holder().Controls[0]));
  EXPECT_FALSE(Shown(Holder().maincam));
  EXPECT_TRUE(Shown(finish->dummyCamera));
  ASSERT_FALSE(finish->particales.empty());
  for (const auto& p : finish->particales) EXPECT_TRUE(Shown(p));
  EXPECT_FALSE(GamePlayHolderScript::gamewin);
  engine::RidingInput::Reset();
  RunFor(7);
  EXPECT_FALSE(Shown(Holder().GameCompelte_Panel)) << "not before 10 s";
  RunFor(3);
  EXPECT_TRUE(Shown(Holder().GameCompelte_Panel));
  EXPECT_TRUE(GamePlayHolderScript::gamewin);
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 1);
}

TEST_F(HorseSceneTest, TheMountKeyGetsTheRiderOffAndOnAgainThroughTheMountButton) {
  OpenHorseScene(0);
  engine::ActionInput keys;  // the default bindings and the action map, as on the desktop
  // A press and a release, each with an update and a frame of its own. Without the release the
  // second tap would not be a new press.
  auto tap = [&](engine::Key key) {
    keys.Key(key, true);
    keys.Update();
    Frames(1);
    keys.Key(key, false);
    keys.Update();
    Frames(1);
  };
  tap(engine::Key::M);
  EXPECT_FALSE(Horse().rider->mounted());
  tap(engine::Key::M);
  EXPECT_TRUE(Horse().rider->mounted());
}

TEST_F(HorseSceneTest, AFenceOffThePathOrMalformedIsRefusedWithItsPlace) {
  struct Case {
    const char* fences;
    const char* where;  // "" accepted
  };
  // The path is 120 + 30 = 150 m long. The first row shows that the document itself is accepted,
  // so the other refusals come from the fence alone.
  const Case cases[] = {
      {R"([{"at": 40}, {"at": 100}])", ""},  {R"([{"at": 5}])", "/fences/0/at"},  // no run-up
      {R"([{"at": 145}])", "/fences/0/at"},   // past the end of the 150 m path, no room to land
      {R"([{"at": "40"}])", "/fences/0/at"},  // not a number
      {R"({"at": 40})", "/fences"},           // not a list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fences);
    const std::string text = std::string(R"({"version": 1, "sky": "env0-clear-day",
      "horse": {"position": [0, 0.05, 3], "heading": 0}, "rider": {"position": [2, 0.05, 1], "heading": 0},
      "fences": )") + c.fences +
                             R"(, "track": {"version": 1, "ground": true, "roadWidth": 6,
      "segments": [{"kind": "straight", "length": 120}, {"kind": "finish", "length": 30}]}})";
    auto file = engine::ContentFile::FromText("levels/Horse/level00.json", text);
    // Every row is valid JSON, even the malformed fences, so the refusal has to come from Read.
    ASSERT_TRUE(file);
    auto level = HorseLevels::Read(*file, 0);
    // The place is compared whole, with "" for an accepted level.
    EXPECT_EQ(level ? "" : level.error().where, std::string(c.where)) << (level ? "" : level.error().Message());
  }
}

// Where along the fence's way the horse stands: + past it.
float PastTheFence(const HorseFenceLine& fence, const engine::Vector3& at) {
  // The offset projected on the fence's direction; a sideways offset does not count. With the
  // fence at z = 50 facing +Z, a horse at z = 47 gives -3.
  return glm::dot(at - fence.position, fence.along);
}

TEST_F(HorseSceneTest, AFenceStopsAHorseThatDoesNotJumpAndTheAutopilotJumpsIt) {
  struct Case {
    const char* name;
    bool autopilot;
    bool past;
  };
  // Both runs start from the same spot with the same time, so only the rider differs.
  for (const Case c : {Case{"galloping at it", false, false}, Case{"the autopilot", true, true}}) {
    SCOPED_TRACE(c.name);
    OpenHorseScene(1);
    ASSERT_FALSE(ObjectiveHandler::instance->fences.empty());
    const HorseFenceLine fence = ObjectiveHandler::instance->fences.front();
    // A run-up of 20 m, with the horse facing the fence.
    const engine::Vector3 start = fence.position - fence.along * 20.0f + engine::Vector3(0, 0.05f, 0);
    Horse().rigidbody()->Teleport(start, engine::LookRotation(fence.along));
    Frames(1);
    if (c.autopilot) {
      HorseAutopilot::SetOn(true);
    } else {
      engine::RidingInput::forward = 1;
      engine::RidingInput::gallop = true;
    }
    RunFor(5);
    EXPECT_EQ(PastTheFence(fence, Horse().transform().position()) > 0, c.past) << Horse().Describe().dump();
    // The first run expects no jump: the horse must be held by the fence, not carried over it by a
    // jump nobody asked for.
    EXPECT_EQ(Horse().jumps(), c.autopilot ? 1 : 0);
    // The autopilot and the input are both global; left on, they would ride into the next case.
    HorseAutopilot::SetOn(false);
    engine::RidingInput::Reset();
    Frames(1);
  }
}

TEST_F(HorseSceneTest, APickUpPromptRunsExactlyWhileTheHorseIsCloserThanFiveMetres) {
  OpenHorseScene(0);
  auto* pickup = engine::FindObjectOfType<Distance_cal>();
  ASSERT_TRUE(pickup);
  ASSERT_TRUE(pickup->prompt);
  // The distances go out, in, out, in, so the prompt has to switch off again as well as on.
  for (const float metres : {8.0f, 4.9f, 5.1f, 1.0f}) {
    SCOPED_TRACE(metres);
    const engine::Vector3 at = pickup->transform().position() + engine::Vector3(metres, 0, 0);
    Horse().transform().SetPosition(at);
    // Called directly, so no frame passes in which the horse could move away from the distance
    // just set.
    pickup->Update();
    EXPECT_EQ(pickup->prompt->enabled(), metres < 5);
  }
}

TEST_F(HorseSceneTest, LevelFifteenPlaysTheTutorialCuesThenThePickButtonGivesTheRideBack) {
  OpenHorseScene(0);
  // The key cannot open this level, because a key past the last level falls back to it. So the
  // number is set by hand on an open scene and Start is run again.
  ObjectiveHandler::instance->currentLevel = GamePlayHolderScript::kTutorialLevel;
  Holder().Start();
  EXPECT_TRUE(Shown(Holder().DummyCam));
  EXPECT_FALSE(Shown(Holder().maincam));
  EXPECT_FALSE(Shown(Holder().jumpbtn));
  // The waits add up to 2.1, 4.1 and 7.1 s: the whistle by the first, the horse walking by the
  // second, and the pick button after the second but by the third.
  RunFor(2.1);
  EXPECT_TRUE(Shown(Holder().WhistleSound));
  EXPECT_FALSE(Holder().playerFollowTarget->enabled());
  RunFor(2);
  EXPECT_TRUE(Holder().playerFollowTarget->enabled()) << "the horse walks up to its rider";
  EXPECT_FALSE(Shown(Holder().pick));
  RunFor(3);
  ASSERT_TRUE(Shown(Holder().pick));
  Press("horsepick");
  EXPECT_FALSE(Shown(Holder().pick));
  EXPECT_TRUE(Shown(Holder().maincam));
  EXPECT_FALSE(Shown(Holder().DummyCam));
  EXPECT_TRUE(Shown(Holder().jumpbtn));
  EXPECT_FALSE(Holder().playerFollowTarget->enabled());
  EXPECT_EQ(log.back(), "off");
}

// ------------------------------------------------------------------ the menu's horse list

class HorseListTest : public HorseSceneTest {
 protected:
  // Ten entries as the menu lays them out: button, two labels, lock.
  FG_LevelSelectionManager* List() {
    engine::GameObject* panel = engine::UI::MakeCanvas("HorseLevels", 5);
    auto* list = panel->AddComponent<FG_LevelSelectionManager>();
    for (int i = 0; i < 10; ++i) {
      engine::GameObject* e = engine::UI::Element(&panel->transform(), "E" + std::to_string(i),
                                                  engine::UI::Placement::Centered({i * 150.0f - 700, 0}, {140, 140}));
      // The order of the children matters: button 0, labels 1 and 2, lock 3. Open() below reaches
      // the button and the lock by these positions.
      engine::UI::MakeButton(&e->transform(), "Button", engine::UI::Placement::Fill(), "", list, "selectedLevel", i);
      engine::UI::Element(&e->transform(), "Number", engine::UI::Placement::Fill());
      engine::UI::Element(&e->transform(), "Caption", engine::UI::Placement::Fill());
      engine::UI::Panel(&e->transform(), "Lock", engine::UI::Placement::Fill(), engine::Color::Black());
      list->Levels.push_back(e);
    }
    // The list sets its entries up in this frame, so "unlocked" must be stored before List() is
    // called.
    Frames(1);
    return list;
  }
  // An entry counts as open only if its button can be pressed and its lock is hidden, so a
  // half-opened one is not counted.
  static int Open(const FG_LevelSelectionManager& list) {
    int n = 0;
    for (engine::GameObject* e : list.Levels)
      n += e->transform().GetChild(0)->gameObject().GetComponent<engine::Button>()->interactable &&
           !e->transform().GetChild(3)->gameObject().activeSelf();
    return n;
  }
};

TEST_F(HorseListTest, OpensTheLevelsUpToUnlockedAndNeverOneWithoutContent) {
  struct Case {
    int unlocked;
    int open;
  };
  // `unlocked` is the index of the last open level, not a count: 0 opens one and 2 opens three. -1
  // opens none, and 12 still opens only the ten there are.
  for (const Case c : {Case{-1, 0}, Case{0, 1}, Case{2, 3}, Case{9, 10}, Case{12, 10}}) {
    SCOPED_TRACE(c.unlocked);
    Boot();
    PlayerPrefs::SetInt("unlocked", c.unlocked);
    EXPECT_EQ(Open(*List()), c.open);
  }
}

TEST_F(HorseListTest, ChoosingALevelStoresItAndOpensTheHorseSceneAfterTheFakeLoadingWithoutASave) {
  Boot();
  PlayerPrefs::SetInt("unlocked", 3);
  List();
  Press("selectedLevel", 3);
  // The button's argument is one more than the key it stores: 3 gives level 2, and the scene opens
  // that same level.
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 2);
  EXPECT_EQ(Count("UI/FakeLoading"), 1);
  // 7.9 s and then 0.3 s more bracket the eight seconds of the fake loading.
  RunFor(7.9);
  EXPECT_NE(SceneName(), kHorseSceneName);
  RunFor(0.3);
  EXPECT_EQ(SceneName(), kHorseSceneName);
  EXPECT_EQ(ObjectiveHandler::instance->currentLevel, 2);
  EXPECT_EQ(saves, 0);
}

// ------------------------------------------------------------------ every level, ridden

TEST_F(HorseSceneTest, TheAutopilotRidesEveryShippedLevelToItsFinishWithinTheBound) {
  constexpr double kBound = 90;  // seconds of game time for any level
  const int levels = HorseLevelFiles::Count();
  for (int level = 0; level < levels; ++level) {
    SCOPED_TRACE(level);
    OpenHorseScene(level);
    // The furthest level reached so far, so that the win raises this key too, to level + 1.
    PlayerPrefs::SetInt("unlocked", level);
    HorseAutopilot::SetOn(true);
    double t = 0;
    // Looks every half second and stops on a failed ride too, so the message below gives the time
    // of the failure instead of the full bound.
    while (t < kBound && !Shown(Holder().GameCompelte_Panel) && !Shown(Holder().GameFailed_Panel)) {
      RunFor(0.5);
      t += 0.5;
    }
    EXPECT_TRUE(Shown(Holder().GameCompelte_Panel)) << "after " << t << " s: " << Horse().Describe().dump();
    // An equal count catches both a fence passed without a jump and a jump where there is no
    // fence.
    EXPECT_EQ(Horse().jumps(), static_cast<int>(ObjectiveHandler::instance->fences.size())) << "one jump a fence";
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), level + 1);
    EXPECT_EQ(PlayerPrefs::GetInt("unlocked"), level + 1);
    HorseAutopilot::SetOn(false);
    Frames(1);
  }
}

TEST_F(HorseSceneTest, RidingALevelTwiceInOneProcessEndsBitForBitAlike) {
  // OpenHorseScene is not used here: it boots every time, and this test needs two rides in one
  // running engine.
  Boot();
  PlayerPrefs::SetInt("Level", 9);
  HorseAutopilot::SetOn(true);  // on for both rides, as the runner's `autopilot on`
  engine::Vector3 end[2];
  for (int run = 0; run < 2; ++run) {
    // One frame before the first ride and two before the second. If the scene kept the left-over
    // time, the steps would fall differently and the ends drift apart.
    Frames(run + 1);  // a different share of a fixed step left over when the scene loads
    engine::Engine::Get().LoadScene(kHorseSceneName);  // the second time a restart, once its bar is full
    Frames(1);
    RunFor(20);
    end[run] = Horse().transform().position();
  }
  // Compared exactly; a tolerance would hide the first small drift between the rides.
  EXPECT_EQ(end[0].x, end[1].x);
  EXPECT_EQ(end[0].y, end[1].y);
  EXPECT_EQ(end[0].z, end[1].z);
  HorseAutopilot::SetOn(false);
}

// Two processes with one seed ride the last level the same way, to the same events.
TEST(HorseRide, TwoRunsWithOneSeedWriteTheSameEvents) {
  namespace fs = std::filesystem;
  // mkdtemp writes the real name over the XXXXXX, so it needs a string it may change.
  std::string pattern = (fs::temp_directory_path() / "sd-horse-XXXXXX").string();
  const fs::path dir = mkdtemp(pattern.data());
  std::ofstream(dir / "ride.script") << "autopilot on\nwait 45\nprint horse\nprint key Level\nquit\n";
  std::string events[2];
  for (int run = 0; run < 2; ++run) {
    // A data folder for each run: the win raises "Level" from 9 to 10, and a shared folder would
    // start the second run from there.
    const fs::path data = dir / ("data" + std::to_string(run));
    fs::create_directories(data);
    std::ofstream(data / "prefs.json") << R"({"Level": 9, "unlocked": 9})";
    const fs::path out = dir / ("events" + std::to_string(run) + ".jsonl");
    // Seed and clock are fixed, so neither random numbers nor the date can make the two event
    // files differ.
    ASSERT_EQ(test_support::RunGame(
                  {"--headless", "--data-dir", data.string(), "--seed", "1", "--clock", "2026-01-01T12:00:00",
                   "--scene", kHorseSceneName, "--script", (dir / "ride.script").string(), "--events", out.string()},
                  "/dev/null", dir / "stdout"),
              0)
        << test_support::ReadFile(out);
    // Everything but the line naming the run's own data folder.
    std::istringstream lines(test_support::ReadFile(out));
    for (std::string line; std::getline(lines, line);)
      if (line.find("Analytics: initialised") == std::string::npos) events[run] += line + "\n";
  }
  // 9 + 1 = 10 shows that the ride was won within the 45 s of the script. Without this, two rides
  // that went nowhere would also compare equal.
  EXPECT_NE(events[0].find(R"("what":"key Level","value":10)"), std::string::npos) << events[0];
  EXPECT_EQ(events[0], events[1]);
  std::error_code ec;
  // With the error code a failed clean-up does not throw and so cannot fail the test.
  fs::remove_all(dir, ec);
}

}  // namespace
