// The start-up object: the start-up sequence, scene loads with their save, the coins-text
// broadcast, focus and quit saves, the game manager's queries and logs, the first-time hint and
// the development keys.
#include "core/AdIconHandler.h"
#include "core/DevKeys.h"
#include "core/FirstTimeCheck.h"
#include "core/GameManager.h"
#include "core/Screen.h"
#include "core/SoundsManager.h"
#include "core/StartupScene.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/tween/UIAnimation.h"
#include "save/SaveTestSupport.h"

using engine::Engine;

namespace {
// A screen with a coins label: listed while enabled, refreshed by "UpdateTxts".
class CoinsLabel : public engine::Behaviour {
 public:
  // The broadcast finds the method by this exposed name. An object that exposes none can be listed
  // too and is passed over.
  CoinsLabel() { Expose("UpdateTxts", &CoinsLabel::UpdateTxts); }
  // Joining and leaving mirror each other, so a label that is disabled or destroyed does not stay
  // in the list. Both go through the game manager unchecked, so the start-up object must exist
  // before a label is created.
  void OnEnable() override { Toolbox::GameManager()->Add_ActiveUI(&gameObject()); }
  void OnDisable() override { Toolbox::GameManager()->Remove_ActiveUI(&gameObject()); }
  void UpdateTxts() {
    // Counting comes before the callback, so a refresh is counted even when the callback disables
    // or destroys this very object.
    ++refreshes;
    shown = Toolbox::DB()->prefs.goldCoins;
    if (onRefresh) onRefresh();
  }
  int refreshes = 0;
  // The start value of -1 keeps a label that was never refreshed apart from one that shows 0
  // coins.
  int shown = -1;
  // Optional hook that runs inside the broadcast, which lets a test change the list of screens in
  // the middle of the walk.
  std::function<void()> onRefresh;
};
}  // namespace

// Boots the start-up object on a temporary save and gathers saves, screen requests and scene loads
// into one list of strings. Comparing that list checks the order across the three kinds of event,
// which separate counters could not show.
class SpineTest : public SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    engine::Application::SetIdentifier("com.example.stuntdrive");
    engine::Application::SetNeverSleep(false);
    // SaveFolderTest counts the saves; this one puts them in order among the other events.
    spineWriteObserver_ = engine::Files::AddWriteObserver([this](const std::filesystem::path& p) {
      if (p.filename() == "data") events.push_back("save");
    });
    instantiateObserver_ = engine::Resources::AddInstantiateObserver(
        [this](const std::string& path, engine::GameObject&) { events.push_back("screen " + path); });
    // Screens without a prefab yet are missing resources: the request still counts.
    sink_ = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) {
      const std::string_view head = "Missing resource: '";
      if (line.starts_with(head)) {
        // Takes the path between the quotes, so a line starting "Missing resource: 'UI/Loading'"
        // becomes "screen UI/Loading". That is the same form the instantiate observer writes, and
        // Requested need not know whether the prefab exists.
        const auto rest = line.substr(head.size());
        events.push_back("screen " + std::string(rest.substr(0, rest.find('\''))));
      }
    });
    RegisterCoreScenes();
    Engine::Get().RegisterScene(2, "Gameplay", [] { engine::CreateGameObject("gameplay-object"); });
    Engine::Get().AddSceneLoadedListener(
        [this](const engine::Scene& s) { events.push_back("scene " + std::to_string(s.buildIndex)); });
  }
  void TearDown() override {
    // The sink and both observers hold a pointer to this fixture, so they have to be removed
    // before it goes away. The base class is torn down last, the reverse of SetUp.
    engine::Log::RemoveSink(sink_);
    engine::Files::RemoveWriteObserver(spineWriteObserver_);
    engine::Resources::RemoveInstantiateObserver(instantiateObserver_);
    SaveFolderTest::TearDown();
  }

  void Boot(bool firstRun) {
    // With firstRun true nothing is written, and the start finds no record and makes its own.
    // Otherwise a record with the flag cleared must be in place before scene 0 loads.
    if (!firstRun) {
      Prefs_Data p = MakeDefaultRecord();
      p.firstRun = false;
      WriteSave(p);
    }
    Engine::Get().LoadSceneImmediately(0);
    // Only the event list is cleared. The saves counter keeps what the boot added, which is 1 on a
    // first run and 0 on a later one.
    events.clear();
  }
  bool Requested(const std::string& screen) const {
    return std::find(events.begin(), events.end(), "screen " + screen) != events.end();
  }
  int ActiveScene() const { return Engine::Get().activeScene().buildIndex; }
  Prefs_Data& prefs() { return Toolbox::DB()->prefs; }
  CoinsLabel* Screen(const std::string& name) { return engine::CreateGameObject(name)->AddComponent<CoinsLabel>(); }

  std::vector<std::string> events;

 private:
  int sink_ = 0;
  int spineWriteObserver_ = 0;
  int instantiateObserver_ = 0;
};

TEST_F(SpineTest, StartupObjectFillsTheToolboxAndSurvivesSceneChanges) {
  Boot(true);
  engine::GameObject* root = engine::Find(kStartupObjectName);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Toolbox::GameManager(), root->GetComponent<GameManager>());
  EXPECT_EQ(Toolbox::Soundmanager(), root->GetComponent<SoundsManager>());
  EXPECT_EQ(Toolbox::DB(), root->GetComponent<DB>());
  EXPECT_EQ(Toolbox::AdIconHandler(), root->GetComponent<AdIconHandler>());
  // No gameplay has been loaded yet, so this slot is expected to be empty while the others are
  // filled.
  EXPECT_EQ(Toolbox::GameplayController(), nullptr);
  EXPECT_TRUE(engine::Application::neverSleep());
  EXPECT_NE(engine::Find("Splash"), nullptr);
  EXPECT_NE(engine::Find("Title"), nullptr);

  Toolbox::GameManager()->Load_MenuScene(false);
  Frames(1);
  // Comparing pointers shows that the same object lived on, not that a second one was built under
  // the same name. The splash belongs to scene 0 and must be gone.
  EXPECT_EQ(engine::Find(kStartupObjectName), root);
  EXPECT_EQ(Toolbox::DB(), root->GetComponent<DB>());
  EXPECT_EQ(engine::Find("Splash"), nullptr);
}

TEST_F(SpineTest, FirstRunShowsThePrivacyScreenAfter15SecondsAndStays) {
  Boot(true);
  EXPECT_EQ(saves, 1);  // the default record, written at once
  saves = 0;
  // The two runs bracket the 15 seconds: at 14.9 nothing has been requested, at 15.1 the screen
  // has.
  RunFor(14.9);
  EXPECT_FALSE(Requested("UI/PrivacyPolicy"));
  RunFor(0.2);
  EXPECT_TRUE(Requested("UI/PrivacyPolicy"));
  // Another 30 seconds, twice the first wait, must bring no menu, no loading screen and no save: a
  // first run does not go on by itself.
  RunFor(30);
  EXPECT_EQ(ActiveScene(), 0);
  EXPECT_FALSE(Requested("UI/Loading"));
  EXPECT_EQ(saves, 0);
}

TEST_F(SpineTest, LaterRunLoadsTheMenuAfter15SecondsWithOneSave) {
  Boot(false);
  EXPECT_EQ(saves, 0);
  RunFor(14.9);
  EXPECT_EQ(ActiveScene(), 0);
  RunFor(0.2);
  EXPECT_EQ(ActiveScene(), 1);
  EXPECT_EQ(Engine::Get().activeScene().name, "Menu");
  // Comparing the whole list proves the order and also that there was exactly one save, made
  // before the menu scene came up.
  EXPECT_EQ(events, (std::vector<std::string>{"screen UI/Loading", "save", "scene 1"}));
  EXPECT_FALSE(Requested("UI/PrivacyPolicy"));
}

TEST_F(SpineTest, EverySceneLoadShowsTheLoadingScreenThenLoadsThenSaves) {
  struct Case {
    const char* name;
    std::function<void(GameManager&)> load;
    int scene;
  };
  // All three calls pass false as their flag, and the loading screen is still expected from each
  // of them.
  const Case cases[] = {
      {"LoadLevel without loading screen", [](GameManager& gm) { gm.LoadLevel(2, false); }, 2},
      {"Load_MenuScene", [](GameManager& gm) { gm.Load_MenuScene(false); }, 1},
      {"Load_GameScene", [](GameManager& gm) { gm.Load_GameScene(false, 2, 3.0f); }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a fresh toolbox and engine, so the scenes and the scene listener are
    // registered again. The write observer from SetUp carries on, as the "save" entry expected
    // below shows.
    Toolbox::ResetForTests();
    Engine::Reset();
    RegisterCoreScenes();
    Engine::Get().RegisterScene(2, "Gameplay", [] { engine::CreateGameObject("gameplay-object"); });
    Engine::Get().AddSceneLoadedListener(
        [this](const engine::Scene& s) { events.push_back("scene " + std::to_string(s.buildIndex)); });
    Boot(false);
    prefs().goldCoins = 50;
    c.load(*Toolbox::GameManager());
    prefs().goldCoins = 60;  // after the call: not in this save
    EXPECT_EQ(events, (std::vector<std::string>{"screen UI/Loading", "save"}));
    EXPECT_EQ(ActiveScene(), 0);  // the switch comes at the end of the frame
    Frames(1);
    EXPECT_EQ(ActiveScene(), c.scene);
    Prefs_Data onDisk;
    ASSERT_TRUE(PrefsRecord::Decode(ReadSave(), onDisk, nullptr));
    // The save is a snapshot taken inside the load call: 50 is on disk, although memory already
    // held 60 before the scene switched.
    EXPECT_EQ(onDisk.goldCoins, 50);
  }
}

TEST_F(SpineTest, FocusLossAndQuitSave) {
  Boot(false);
  Frames(1);
  // Gaining focus must neither save nor log; only the loss below does.
  Engine::Get().SetFocus(true);
  EXPECT_EQ(saves, 0);
  EXPECT_FALSE(Logged("Out of fucus"));
  prefs().goldCoins = 99;
  Engine::Get().SetFocus(false);
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(std::find(log.begin(), log.end(), "Out of fucus") != log.end());
  prefs().goldCoins = 100;
  // Quitting saves again on its own. The 100 set after the focus loss reaches the disk, not the 99
  // saved before.
  Engine::Get().Quit();
  EXPECT_EQ(saves, 2);
  Prefs_Data onDisk;
  ASSERT_TRUE(PrefsRecord::Decode(ReadSave(), onDisk, nullptr));
  EXPECT_EQ(onDisk.goldCoins, 100);
}

TEST_F(SpineTest, CoinsBroadcastReachesEveryListedScreenEvenWhenOneClosesMidWalk) {
  Boot(false);
  Frames(1);                // the game manager starts with an empty list
  prefs().SetGoldCoins(5);  // no screen listed: only stored
  EXPECT_EQ(prefs().goldCoins, 5);

  CoinsLabel* closing = Screen("closing");
  CoinsLabel* leaving = Screen("leaving");
  CoinsLabel* last = Screen("last");
  engine::GameObject* plain = engine::CreateGameObject("no label");
  Toolbox::GameManager()->Add_ActiveUI(plain);  // no UpdateTxts: skipped without error
  // The first two screens leave in different ways. Disabling takes a screen off the list during
  // the walk, while a destroyed object stays listed until the end of the frame.
  closing->onRefresh = [closing] { closing->gameObject().SetActive(false); };
  leaving->onRefresh = [leaving] { engine::Destroy(&leaving->gameObject()); };
  ASSERT_EQ(Toolbox::GameManager()->ActiveUiObjects().size(), 4u);

  prefs().SetGoldCoins(5);  // the same value still refreshes
  // Each label must be refreshed exactly once: an entry removed during the walk may not make the
  // next one be skipped or visited twice.
  EXPECT_EQ(closing->refreshes, 1);
  EXPECT_EQ(leaving->refreshes, 1);
  EXPECT_EQ(last->refreshes, 1);
  EXPECT_EQ(last->shown, 5);
  // Of the four entries only the disabled screen has left so far; the destroyed one, the last
  // label and the plain object remain.
  EXPECT_EQ(Toolbox::GameManager()->ActiveUiObjects().size(), 3u);

  Frames(1);  // the destroyed screen is gone now and has left the list
  EXPECT_EQ(Toolbox::GameManager()->ActiveUiObjects().size(), 2u);
  Toolbox::GameManager()->Add_ActiveUI(&last->gameObject());  // listed twice: refreshed twice
  prefs().SetGoldCoins(8);
  EXPECT_EQ(closing->refreshes, 1);
  // One refresh from the first broadcast and two from this one, as the label is listed twice, make
  // 3. With one entry removed, the next broadcast adds a single refresh and makes 4.
  EXPECT_EQ(last->refreshes, 3);
  EXPECT_EQ(last->shown, 8);
  Toolbox::GameManager()->Remove_ActiveUI(&last->gameObject());  // one entry per call
  prefs().SetGoldCoins(9);
  EXPECT_EQ(last->refreshes, 4);
}

TEST_F(SpineTest, QueriesAndLogLines) {
  Boot(false);
  GameManager& gm = *Toolbox::GameManager();
  // Only mode 0 has a name of its own here; 1, 5 and even -1 share the other, so an out-of-range
  // mode still gives a usable name.
  for (auto [mode, name] : std::vector<std::pair<int, const char*>>{
           {0, "KORVEX_21"}, {1, "TALSORN_21"}, {5, "TALSORN_21"}, {-1, "TALSORN_21"}}) {
    prefs().lastSelectedGameMode = mode;
    EXPECT_EQ(gm.Get_CurGameModeName(), name) << mode;
  }
  using engine::NetworkReachability;
  for (auto [r, up] :
       std::vector<std::pair<NetworkReachability, bool>>{{NetworkReachability::NotReachable, false},
                                                         {NetworkReachability::ReachableViaCarrierDataNetwork, true},
                                                         {NetworkReachability::ReachableViaLocalAreaNetwork, true}}) {
    engine::Application::SetInternetReachability(r);
    EXPECT_EQ(gm.IsNetworkAvailable(), up);
  }
  // The link is the bare application identifier, and an empty identifier gives an empty link.
  EXPECT_EQ(gm.Get_RateUsLink(), "com.example.stuntdrive");
  engine::Application::SetIdentifier("");
  EXPECT_EQ(gm.Get_RateUsLink(), "");

  const auto before = log.size();
  gm.Log("hello");
  gm.Log("quiet", "red");
  gm.Permanent_Log("quiet");
  gm.Log_ImplementationError("quiet");
  // Of the four calls only the one-argument Log may write a line. The coloured Log and the other
  // two must stay silent.
  ASSERT_EQ(log.size(), before + 1);
  EXPECT_EQ(log.back(), "<color=green> LOG -> </color>hello");
}

TEST_F(SpineTest, FirstTimeHintStopsItsAnimationOnce) {
  // With 0 stored, the hint disables its animation between 1.4 and 1.6 seconds and stores 1. With
  // 1 already stored, the animation keeps running and the value stays as it is.
  for (int stored : {0, 1}) {
    SCOPED_TRACE(stored);
    engine::PlayerPrefs::SetInt("ModeFirstTime", stored);
    engine::GameObject* hint = engine::CreateGameObject("hint");
    auto* anim = hint->AddComponent<engine::UIAnimation>();
    hint->AddComponent<FirstTimeCheck>();
    RunFor(1.4);
    EXPECT_TRUE(anim->enabled());
    RunFor(0.2);
    EXPECT_EQ(anim->enabled(), stored != 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ModeFirstTime"), 1);
    // The hint is destroyed and a frame run so that the first case leaves no object behind for the
    // second.
    engine::Destroy(hint);
    Frames(1);
  }
}

TEST_F(SpineTest, DevelopmentKeysOnlyWithTheirBehaviour) {
  Boot(false);
  Frames(1);
  // The key is held for one frame and released for another, so that each call counts as a separate
  // press.
  auto press = [&](engine::Key key) {
    engine::Input::SetKey(key, true);
    Frames(1);
    engine::Input::SetKey(key, false);
    Frames(1);
  };
  // Without the behaviour the same keys must do nothing: no level is unlocked and time stays at
  // normal speed.
  press(engine::Key::F4);
  EXPECT_EQ(prefs().Get_LastUnlockedLevelofCurrentGameMode(), 0);
  press(engine::Key::F1);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);

  engine::Find(kStartupObjectName)->AddComponent<DevKeys>();  // as the boot does with --dev
  press(engine::Key::F4);
  // The same F4 press that changed nothing before now moves the last unlocked level from 0 to 1.
  EXPECT_EQ(prefs().Get_LastUnlockedLevelofCurrentGameMode(), 1);
  EXPECT_TRUE(std::find(log.begin(), log.end(), "A") != log.end());
  press(engine::Key::F1);
  EXPECT_EQ(engine::Time::timeScale(), 4.0f);
  // F2 undoes the fourfold speed of F1, so the remaining presses run at normal speed again.
  press(engine::Key::F2);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  press(engine::Key::F3);
  EXPECT_TRUE(Requested("Prefabs/Vehicles/01- Sedan"));
  press(engine::Key::F5);
  EXPECT_TRUE(std::find(log.begin(), log.end(), "Rewarding") != log.end());
}

TEST_F(SpineTest, AMissingManagerIsAFaultLoggedOnceUntilItIsThere) {
  // Screens shown with no start-up object: each asks for the game manager, the fault shows once.
  for (int i = 0; i < 3; ++i) engine::CreateGameObject("screen")->AddComponent<::Screen>();
  // Three screens asked, but the line appears once. The broader count of "fault:" below shows that
  // no differently worded fault slipped in beside it.
  EXPECT_EQ(CountLogged("fault: no GameManager in the Toolbox"), 1);
  EXPECT_EQ(Toolbox::GameManager(), nullptr);
  EXPECT_EQ(CountLogged("fault:"), 1);

  Boot(false);  // the managers arrive: screens join the list without a word
  engine::CreateGameObject("screen")->AddComponent<::Screen>();
  // The only entry is the screen made after the boot; the three made before it are not in the
  // list.
  EXPECT_EQ(Toolbox::GameManager()->ActiveUiObjects().size(), 1u);
  EXPECT_EQ(CountLogged("fault:"), 1);
}
