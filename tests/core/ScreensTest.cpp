// The screen factory and the core screens: paths, hand-over steps, the active-screen list, the
// loading screens' silence, the effects and the waiting box's lifetime.
#include <functional>

#include "app/Boot.h"
#include "core/DummyLoadingListener.h"
#include "menus/MessageListner.h"
#include "menus/WaitingListener.h"
#include "support/GameHarness.h"

namespace {
// Ties a prefab path to the GameManager operation that should create it. One test body can then
// run the same checks over each screen.
struct FactoryCase {
  const char* path;
  std::function<void(GameManager&)> create;
  bool exists;  // the game builds this screen today; the others are missing resources
};

const std::vector<FactoryCase>& FactoryCases() {
  // Built at the first call and kept for later ones. The paths are lookup keys and have to match
  // the prefabs letter for letter, even where the operation is named differently:
  // InstantiateUI_Shop creates "UI/Store".
  static const std::vector<FactoryCase> cases = {
      {"UI/Main", [](GameManager& g) { g.InstantiateUI_Main(); }, false},
      {"UI/HUD", [](GameManager& g) { g.InstantiateUI_HUD(); }, true},
      {"UI/Loading", [](GameManager& g) { g.InstantiateUI_Loading(); }, true},
      {"UI/FakeLoading", [](GameManager& g) { g.InstantiateUI_FakeLoading(); }, true},
      {"UI/Pause", [](GameManager& g) { g.InstantiateUI_Pause(); }, true},
      {"UI/Settings", [](GameManager& g) { g.InstantiateUI_Settings(); }, true},
      {"UI/LanguagePanel", [](GameManager& g) { g.InstantiateUI_LanguagePanel(); }, true},
      {"UI/ModeSelection", [](GameManager& g) { g.InstantiateUI_ModeSelection(); }, false},
      {"UI/RampMissionLevelSelection", [](GameManager& g) { g.InstantiateUI_RampMissionLevelSelection(); }, false},
      {"UI/VehicleSelection", [](GameManager& g) { g.InstantiateUI_VehicleSelection(); }, false},
      {"UI/Quit", [](GameManager& g) { g.InstantiateUI_Quit(); }, true},
      {"UI/Store", [](GameManager& g) { g.InstantiateUI_Shop(); }, true},
      {"UI/RateUs", [](GameManager& g) { g.InstantiateUI_RateUs(); }, true},
      {"UI/LevelComplete", [](GameManager& g) { g.InstantiateUI_LevelComplete(); }, true},
      {"UI/LevelFail", [](GameManager& g) { g.InstantiateUI_LevelFail(); }, true},
      {"UI/Revive", [](GameManager& g) { g.InstantiateUI_Revive(); }, true},
      {"UI/OutOfTime", [](GameManager& g) { g.InstantiateUI_OutOfTime(); }, true},
      {"UI/Blink", [](GameManager& g) { g.InstantiateUI_Blink(); }, true},
      {"UI/PrivacyPolicy", [](GameManager& g) { g.InstantiateUI_PrivacyPolicy(); }, true},
      {"UI/DailyReward", [](GameManager& g) { g.Instantiate_DailyReward(); }, true},
      {"UI/Sure", [](GameManager& g) { g.Instantiate_Sure(); }, true},
      {"UI/Message", [](GameManager& g) { g.Instantiate_Message("t", "h"); }, true},
      {"UI/MessageTryCar", [](GameManager& g) { g.Instantiate_MessageTryCar("t", "h"); }, true},
      {"UI/Message2", [](GameManager& g) { g.Instantiate_Message2("t", "h"); }, true},
      {"UI/Waiting", [](GameManager& g) { g.Instantiate_Waiting("t", "h"); }, true},
      {"UI/SufficeintMessage", [](GameManager& g) { g.Instantiate_SufficientMessage("t", "h"); }, true},
      {"UI/ModeLockedMessage", [](GameManager& g) { g.Instantiate_ModeLockedMessage("t", "h"); }, true},
      {"UI/UnlockCarMsg", [](GameManager& g) { g.Instantiate_UnlockCarMsg(3); }, true},
      {"UI/CoinsEffect", [](GameManager& g) { g.Instantiate_CoinEffect(); }, true},
      {"UI/MegaOfferVelcora", [](GameManager& g) { g.Instantiate_MegaOffer(); }, true},
      {"UI/LowCoinVehicleBuy", [](GameManager& g) { g.Instantiate_LowCoinUnlockCar(4); }, true},
  };
  return cases;
}
}  // namespace

class ScreensTest : public GameHarness {};

TEST_F(ScreensTest, EveryCreationOperationUsesItsPathAndAMissingOneCreatesNothing) {
  Boot();
  for (const FactoryCase& c : FactoryCases()) {
    SCOPED_TRACE(c.path);
    // A fixed list: a screen that goes missing, or one that arrives, shows up here.
    const bool exists = engine::Resources::HasPrefab(c.path);
    // Fails in both directions. A prefab that appears while its row says false stops the test too,
    // until the row is changed.
    ASSERT_EQ(exists, c.exists);
    // Both records are emptied for each row, so that a path or a message from the screen before
    // cannot satisfy the checks below.
    created.clear();
    log.clear();
    c.create(GM());
    if (exists) {
      // Compares the whole list, so an operation that creates a second screen along the way fails
      // as well as one that uses the wrong path.
      ASSERT_EQ(created, std::vector<std::string>{c.path});
      engine::GameObject* screen = Instance(c.path);
      ASSERT_NE(screen, nullptr);
      EXPECT_EQ(screen->transform().parent(), nullptr);
      EXPECT_EQ(screen->transform().position(), engine::Vector3(0, 0, 0));
      engine::Destroy(screen);
      // Destroy takes effect with the next frame. Without it the old screens would still be there
      // when the next row runs.
      Frames(1);
    } else {
      EXPECT_TRUE(created.empty());
      // A missing prefab is expected to be logged with its path, and the operation returns
      // normally.
      EXPECT_TRUE(Logged(std::string("Missing resource: '") + c.path + "'"));
    }
  }
}

TEST_F(ScreensTest, OnlyTheLoadingScreensAreReturned) {
  Boot();
  engine::GameObject* loading = GM().InstantiateUI_Loading();
  engine::GameObject* fake = GM().InstantiateUI_FakeLoading();
  ASSERT_NE(loading, nullptr);
  ASSERT_NE(fake, nullptr);
  EXPECT_EQ(engine::Resources::PathOf(*loading), "UI/Loading");
  EXPECT_EQ(engine::Resources::PathOf(*fake), "UI/FakeLoading");
}

TEST_F(ScreensTest, MessageBoxesGetTheirTextsAndTwoCallsMakeTwoScreens) {
  Boot();
  // The operations are wrapped to one signature, so the same steps run for four kinds of box. The
  // title and header are passed through as references to the strings given below.
  struct Case {
    const char* path;
    std::function<void(GameManager&, const std::string&, const std::string&)> create;
  };
  const Case cases[] = {
      {"UI/Message", [](GameManager& g, auto& t, auto& h) { g.Instantiate_Message(t, h); }},
      {"UI/Message2", [](GameManager& g, auto& t, auto& h) { g.Instantiate_Message2(t, h); }},
      {"UI/ModeLockedMessage", [](GameManager& g, auto& t, auto& h) { g.Instantiate_ModeLockedMessage(t, h); }},
      {"UI/SufficeintMessage", [](GameManager& g, auto& t, auto& h) { g.Instantiate_SufficientMessage(t, h); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    c.create(GM(), "Internet Connection Error! Try to reconnect.", "Message");
    // Uses other texts than the first call, so that a box showing its neighbour's text would be
    // noticed.
    c.create(GM(), "second", "Other");
    Frames(1);
    ASSERT_EQ(Count(c.path), 2);
    auto boxes = engine::FindObjectsOfType<MessageListner>();
    std::vector<std::pair<std::string, std::string>> texts;
    // The search returns the message boxes of whatever prefab, so they are narrowed down to the
    // path under test. The order matters below: the box made first is expected first.
    for (MessageListner* m : boxes)
      if (engine::Resources::PathOf(m->gameObject()) == c.path)
        texts.emplace_back(m->messageTxt->text, m->HeaderTxt->text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0],
              std::make_pair(std::string("Internet Connection Error! Try to reconnect."), std::string("Message")));
    EXPECT_EQ(texts[1], std::make_pair(std::string("second"), std::string("Other")));
    // Okay closes only the box it belongs to.
    Press("OnPress_Okay");
    Frames(1);
    EXPECT_EQ(Count(c.path), 1);
    // The first press left one box standing, and this one has to reach it. If a closed box still
    // took presses, the count would stay at 1.
    Press("OnPress_Okay");
    Frames(1);
    EXPECT_EQ(Count(c.path), 0);
  }
}

TEST_F(ScreensTest, DialogsJoinTheScreenListWhileShownAndTheLanguagePanelDoesNot) {
  Boot();
  // The flag tells whether the screen enters the list of active screens. The language panel is the
  // one row that expects to stay out of it.
  const std::pair<const char*, bool> cases[] = {
      {"UI/Settings", true},
      {"UI/Quit", true},
      {"UI/RateUs", true},
      {"UI/PrivacyPolicy", true},
      {"UI/Sure", true},
      {"UI/Message", true},
      {"UI/Message2", true},
      {"UI/ModeLockedMessage", true},
      {"UI/SufficeintMessage", true},
      {"UI/Waiting", true},
      {"UI/LanguagePanel", false},
  };
  for (auto [path, listed] : cases) {
    SCOPED_TRACE(path);
    engine::GameObject* screen = engine::Resources::Instantiate(path);
    ASSERT_NE(screen, nullptr);
    // Checked without running a frame, so joining the list has to happen while the screen is being
    // created.
    EXPECT_EQ(Screens(), listed ? std::vector<std::string>{path} : std::vector<std::string>{});
    screen->SetActive(false);
    // Hiding takes the screen off the list at once, and showing it again puts it back a single
    // time. A screen that joined twice would give a size of 2.
    EXPECT_TRUE(Screens().empty());
    screen->SetActive(true);
    EXPECT_EQ(Screens().size(), listed ? 1u : 0u);
    engine::Destroy(screen);
    Frames(1);
    EXPECT_TRUE(Screens().empty());
  }
}

TEST_F(ScreensTest, LoadingScreensSilenceTheAppWhileShown) {
  Boot();
  engine::GameObject* loading = GM().InstantiateUI_Loading();
  EXPECT_TRUE(Logged("KV >> Player_In_LoadingListener"));
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
  engine::Destroy(loading);
  // The volume comes back when the screen is really removed, which takes a frame after Destroy.
  Frames(1);
  EXPECT_EQ(engine::AudioListener::volume(), 1.0f);

  // The dummy panel silences but leaves the restoring to the next screen.
  engine::GameObject* panel = engine::CreateGameObject("Dummy");
  // Set by hand, so that the silence checked next can come only from the dummy panel and not from
  // the loading screen before it.
  engine::AudioListener::SetVolume(1);
  auto* dummy = panel->AddComponent<DummyLoadingListener>();
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
  // Hides the panel, and the volume stays at zero afterwards. Whoever uses the dummy panel has to
  // bring the sound back by other means.
  dummy->QuitLoading();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
}

TEST_F(ScreensTest, FakeLoadingRemovesItselfAfterEightSecondsAndRestoresTheVolume) {
  Boot();
  GM().InstantiateUI_FakeLoading();
  EXPECT_TRUE(Logged("KV >> Player_InFake_Loading"));
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
  // The two runs stop at 7.9 and 8.1 seconds, on either side of the moment when the screen goes.
  RunFor(7.9);
  EXPECT_EQ(Count("UI/FakeLoading"), 1);
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
  RunFor(0.2);
  EXPECT_EQ(Count("UI/FakeLoading"), 0);
  EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
}

TEST_F(ScreensTest, LoadingScreenButtonsOpenTheDeveloperPageTheFakeOneSilently) {
  Boot();
  GM().InstantiateUI_Loading();
  Press("OnPress_CP1");
  // The harness records the address that would be opened, so the press can be compared with the
  // links the game has loaded.
  EXPECT_EQ(links, std::vector<std::string>{GameLinks::Get().developerPage});
  EXPECT_EQ(SoundCount("SoundSource:buttonPress"), 1);
  engine::Destroy(Instance("UI/Loading"));
  // The first screen has to be gone before the next press, because both screens have an operation
  // called OnPress_CP1.
  Frames(1);
  GM().InstantiateUI_FakeLoading();
  Frames(1);
  Press("OnPress_CP1");
  EXPECT_EQ(links.size(), 2u);
  // The second press added a link but no sound, so the count is still the 1 from the ordinary
  // loading screen.
  EXPECT_EQ(SoundCount("SoundSource:buttonPress"), 1);
}

TEST_F(ScreensTest, TwoWaitingBoxesOneSecondApartEachCloseTwoSecondsAfterTheyAppeared) {
  Boot();
  GM().Instantiate_Waiting("PLEASE WAIT!", "LOADING...");
  Frames(1);
  auto* first = engine::FindObjectOfType<WaitingListener>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->messageTxt->text, "PLEASE WAIT!");
  EXPECT_EQ(first->HeaderTxt->text, "LOADING...");
  // The second box appears one second after the first. The checks then fall at 1.95, 2.05, 2.95
  // and 3.05 seconds: both open, one left, still one left, none. A timer shared by the boxes would
  // close them together.
  RunFor(1.0);
  GM().Instantiate_Waiting("PLEASE WAIT!", "LOADING...");
  EXPECT_EQ(Count("UI/Waiting"), 2);
  RunFor(0.95);
  EXPECT_EQ(Count("UI/Waiting"), 2);
  RunFor(0.1);  // 2 s after the first
  EXPECT_EQ(Count("UI/Waiting"), 1);
  EXPECT_EQ(Screens(), std::vector<std::string>{"UI/Waiting"});
  RunFor(0.9);
  EXPECT_EQ(Count("UI/Waiting"), 1);
  RunFor(0.1);  // 2 s after the second
  EXPECT_EQ(Count("UI/Waiting"), 0);
  EXPECT_TRUE(Screens().empty());
}

TEST_F(ScreensTest, WaitingBoxClosesOnTimeUnderThePauseScreensTimeScale) {
  Boot();
  // At this scale the 2.1 seconds below are about 0.0002 seconds of game time, so a box that
  // counted scaled time would still be open.
  engine::Time::SetTimeScale(0.0001f);
  GM().Instantiate_Waiting("PLEASE WAIT!", "LOADING...");
  RunFor(2.1);
  EXPECT_EQ(Count("UI/Waiting"), 0);
}

TEST_F(ScreensTest, CoinEffectPlaysItsClipAndBothEffectsRemoveThemselves) {
  Boot();
  GM().Instantiate_CoinEffect();
  GM().InstantiateUI_Blink();
  // Counted before a frame has run, so the clip starts while the effect is being created.
  EXPECT_EQ(SoundCount("SoundSource:coinEffect"), 1);
  Frames(1);
  EXPECT_EQ(Count("UI/CoinsEffect"), 1);
  EXPECT_EQ(Count("UI/Blink"), 1);
  EXPECT_TRUE(Screens().empty());
  // The flash never takes a click meant for the screen below it.
  const engine::UI::Hit hit = engine::UI::Raycast({960, 540});
  const std::string hitScreen =
      hit.graphic ? engine::Resources::PathOf(hit.graphic->transform().root().gameObject()) : "";
  EXPECT_EQ(hitScreen, "");
  engine::Time::SetTimeScale(0);  // effects run on real time
  RunFor(1.2);
  EXPECT_EQ(Count("UI/CoinsEffect"), 0);
  EXPECT_EQ(Count("UI/Blink"), 0);
}

TEST(GameLinksTest, ADamagedLinksFileNamesThePlaceAndKeepsTheBuiltInLinks) {
  const std::string good = R"({"privacyPolicy": "https://a.example/p", "developerPage": "https://a.example/d",
      "otherGames": ["https://a.example/1", "market://details?id=x"], "rateUsPrefix": "market://details?id="})";
  GameLinks l;
  std::string err;
  ASSERT_TRUE(GameLinks::Parse("links.json", good, l, &err)) << err;
  // Positions count from zero, so 1 is the second of the two games. Position 2 is past the end and
  // gives an empty address.
  EXPECT_EQ(l.OtherGame(1), "market://details?id=x");
  EXPECT_EQ(l.OtherGame(2), "");
  EXPECT_EQ(l.RateUsAddress("com.x"), "market://details?id=com.x");
  // An empty id gives an empty address and not the bare prefix, which would lead nowhere.
  EXPECT_EQ(l.RateUsAddress(""), "");

  // Each text is paired with the part of the message it should cause. Apart from the first, which
  // is cut off, they are valid JSON with one thing wrong, so the message can be pinned to one
  // place.
  const std::pair<std::string, std::string> bad[] = {
      {"{", "not valid JSON"},
      {R"({"developerPage": "https://a", "otherGames": [], "rateUsPrefix": "https://b"})", "/privacyPolicy: missing"},
      {R"({"privacyPolicy": "file:///etc/passwd", "developerPage": "https://a", "otherGames": ["https://a", "https://b"],
          "rateUsPrefix": "https://b"})",
       "/privacyPolicy: not an http, https or market address"},
      {R"({"privacyPolicy": "https://a", "developerPage": "https://a", "otherGames": ["https://a"], "rateUsPrefix": "https://b"})",
       "/otherGames: expected a list of 2 addresses"},
      {R"({"privacyPolicy": "https://a", "developerPage": "https://a", "otherGames": ["https://a", 3], "rateUsPrefix": "https://b"})",
       "/otherGames/1: expected a text"},
  };
  for (const auto& [text, message] : bad) {
    // Starts from the good links, so that a failed Parse that had already written something would
    // show. Most of the texts carry a privacy address that differs from the good one.
    GameLinks out = l;
    // Emptied for each case, so the message of the case before cannot pass for this one.
    err.clear();
    EXPECT_FALSE(GameLinks::Parse("links.json", text, out, &err));
    EXPECT_NE(err.find("links.json"), std::string::npos) << err;
    EXPECT_NE(err.find(message), std::string::npos) << err;
    EXPECT_EQ(out.privacyPolicy, l.privacyPolicy);  // untouched
  }
}

TEST(GameLinksTest, TheShippedLinksFileIsValid) {
  // The macro is a string literal that joins with the path after it. The file is read straight
  // from the source tree, whatever content folder is set at the time.
  auto text = engine::Files::ReadAll(STUNTDRIVE_SOURCE_DIR "/content/settings/links.json");
  ASSERT_TRUE(text);
  GameLinks l;
  std::string err;
  EXPECT_TRUE(GameLinks::Parse("settings/links.json", *text, l, &err)) << err;
}

// The links are read at boot: a damaged file is one clear line on the log before any press.
TEST_F(ScreensTest, ADamagedLinksFileIsReportedOnceAtBoot) {
  // A content folder of its own inside the test's directory. The entries beside settings are links
  // to the shipped ones, so the damaged file can be written without touching the shipped content.
  const std::filesystem::path content = dir / "content";
  std::filesystem::create_directories(content / "settings");
  for (const auto& entry : std::filesystem::directory_iterator(STUNTDRIVE_SOURCE_DIR "/content"))
    if (entry.path().filename() != "settings")
      std::filesystem::create_directory_symlink(entry.path(), content / entry.path().filename());
  // Valid JSON with a number where an address belongs. The temporary stream closes at the end of
  // the statement, so the file is complete before the registration reads it.
  std::ofstream(content / "settings" / "links.json") << R"({"privacyPolicy": 7})";
  engine::Files::SetContentFolder(content);
  // Emptied just before the registration, so that the counts below hold nothing logged while the
  // fixture was being set up.
  log.clear();
  app::RegisterGame();
  EXPECT_EQ(CountLogged("settings/links.json"), 1);
  EXPECT_EQ(CountLogged("using the built-in links"), 1);
  // The folder goes back before the reload, which then reads the shipped links again. They are
  // shared by the whole process, and later tests compare addresses with them.
  engine::Files::SetContentFolder(STUNTDRIVE_SOURCE_DIR "/content");
  GameLinks::Reload();
}
