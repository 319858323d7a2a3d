// The start-image sequence of the ads scene, the delayed start events, the scene utilities and the
// fade.
#include "core/CommonMethods.h"
#include "core/Fadeinout.h"
#include "core/GameplayHooks.h"
#include "core/LeanMethods.h"
#include "core/StartImagecontroller.h"
#include "platform/PlayerPrefs.h"
#include "platform/render/Render.h"
#include "support/GameHarness.h"

namespace {
// Counts the calls of its operation "Hit".
class Counter : public engine::Behaviour {
 public:
  Counter() {
    // The start events find the operation by this text, so "Hit" has to match the name used in the
    // event lists below.
    Expose("Hit", std::function<void()>([this] { ++hits; }));
  }
  int hits = 0;
};

// The gameplay scene's side of the start-animation hooks, as a level registers it.
class FakeLevel : public GameplayHooks {
 public:
  void AssignStartCinematicCamera(engine::GameObject* cam) override { camera = cam; }
  void GasForCarStartAnimation() override { ++gas; }
  engine::Transform* VehicleSpawnPoint() override { return spawnPoint; }
  void ClearStartAnimationSkipped() override { skipped = false; }
  engine::GameObject* camera = nullptr;
  engine::Transform* spawnPoint = nullptr;
  int gas = 0;
  // Starts as true, so that a call to ClearStartAnimationSkipped leaves a visible change.
  bool skipped = true;
};
}  // namespace

class LoadingTest : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    // A static count that outlives the scene and the test. If it were left at 1, the next test
    // would be sent straight to the menu without the pictures.
    StartImagecontroller::firstcount = 0;
  }
  // A failed assertion in here ends just this helper, not the test that called it, so seq can
  // still be null afterwards.
  void OpenAdsScene() {
    GM().LoadLevel(kAdsSceneIndex, false);
    // LoadLevel does not switch the scene at once; the next frame does.
    Frames(1);
    ASSERT_EQ(ActiveScene(), kAdsSceneIndex);
    seq = engine::FindObjectOfType<StartImagecontroller>();
    ASSERT_NE(seq, nullptr);
  }
  std::string PictureState() const { return seq->startimage->GetComponent<engine::Animator>()->currentState(); }

  StartImagecontroller* seq = nullptr;
};

TEST_F(LoadingTest, WithoutConsentTheNoticeWaitsAndAgreeingRunsThePicturesIntoTheMenu) {
  Boot();
  OpenAdsScene();
  EXPECT_TRUE(seq->PrivacyObj->activeSelf());
  EXPECT_FALSE(seq->startimage->activeSelf());
  // Longer than the whole picture sequence, which takes about 11 seconds, so a sequence running
  // unseen would have reached the menu by now.
  RunFor(20);
  EXPECT_EQ(ActiveScene(), kAdsSceneIndex);  // waits for the player

  Press("On_PrivacyButton");
  EXPECT_EQ(links, std::vector<std::string>{GameLinks::Get().privacyPolicy});

  Press("On_AgreeButton");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("GDPRConsentAd"), 1);
  EXPECT_FALSE(seq->PrivacyObj->activeSelf());
  EXPECT_TRUE(seq->startimage->activeSelf());
  // Gives the animator a frame to enter its first state after the object is shown.
  Frames(1);
  EXPECT_EQ(PictureState(), "FadeOut");
  // The steps add up to 5.05, 6.05, 10.85 and 11.15 seconds. Each stops just after a change is
  // due, except the third, which shows that the menu has not come early.
  RunFor(5.05);  // companyimagefadein
  EXPECT_EQ(PictureState(), "FadeIn");
  RunFor(1.0);  // load_gameimage
  EXPECT_EQ(PictureState(), "FadeOut");
  EXPECT_EQ(seq->startimage->GetComponent<engine::Image>()->sprite, seq->GameImg);
  // Cleared here so that the count below holds just the save made by the menu's load.
  saves = 0;
  RunFor(4.8);
  EXPECT_EQ(ActiveScene(), kAdsSceneIndex);
  RunFor(0.3);  // gameimagefadein: the menu, through the game manager's load
  EXPECT_EQ(ActiveScene(), 1);
  EXPECT_EQ(saves, 1);
}

TEST_F(LoadingTest, WithConsentThePicturesStartAtOnceAndALaterVisitGoesStraightBack) {
  engine::PlayerPrefs::SetInt("GDPRConsentAd", 1);
  Boot();
  OpenAdsScene();
  EXPECT_FALSE(seq->PrivacyObj->activeSelf());
  EXPECT_TRUE(seq->startimage->activeSelf());
  RunFor(10.9);
  EXPECT_EQ(ActiveScene(), kAdsSceneIndex);
  RunFor(0.3);
  EXPECT_EQ(ActiveScene(), 1);
  EXPECT_EQ(StartImagecontroller::firstcount, 1);

  // Once per app run: the next visit loads the menu at once.
  GM().LoadLevel(kAdsSceneIndex, false);
  // The first frame brings in the ads scene and the second carries out the load it asked for, so
  // the scene is seen for one frame.
  Frames(1);
  EXPECT_EQ(ActiveScene(), kAdsSceneIndex);
  Frames(1);
  EXPECT_EQ(ActiveScene(), 1);
}

TEST_F(LoadingTest, DelayedStartEventsFireOnceInOrderAfterTheirTime) {
  Boot();
  engine::GameObject* target = engine::CreateGameObject("Target");
  auto* counter = target->AddComponent<Counter>();
  std::vector<std::string> order;
  // The delays and lists are set inside Construct, so that they are in place when the components
  // start.
  engine::Construct([&] {
    engine::GameObject* o = engine::CreateGameObject("Starter");
    auto* common = o->AddComponent<CommonMethods>();
    common->runAfterTime = 2;
    common->OnStart = {{counter, "Hit", {}}, {counter, "Hit", {}}};
    auto* lean = o->AddComponent<LeanMethods>();
    lean->runAfterTime = 1;
    lean->OnStart = {{counter, "Hit", {}}};
    o->AddComponent<LeanMethods>();  // an empty list is fine
    return o;
  });
  // The checks fall at 0.9, 1.1, 2.1 and 7.1 seconds. The one-second list adds 1 hit, the
  // two-second list adds 2, and the long wait after that shows that neither repeats.
  RunFor(0.9);
  EXPECT_EQ(counter->hits, 0);
  RunFor(0.2);
  EXPECT_EQ(counter->hits, 1);
  RunFor(1.0);
  EXPECT_EQ(counter->hits, 3);
  RunFor(5);
  EXPECT_EQ(counter->hits, 3);
}

TEST_F(LoadingTest, SceneUtilities) {
  Boot();
  engine::GameObject* o = engine::CreateGameObject("Utility");
  auto* source = o->AddComponent<engine::AudioSource>();
  auto* common = o->AddComponent<CommonMethods>();

  // Half volume leaves the source at 1: the method mutes at zero and does not scale by the
  // setting.
  Prefs().soundVolume = 0.5f;
  common->MuteAudioSource_IfDefaultIsMute();
  EXPECT_EQ(source->volume(), 1.0f);
  Prefs().soundVolume = 0;
  common->MuteAudioSource_IfDefaultIsMute();
  EXPECT_EQ(source->volume(), 0.0f);

  created.clear();
  common->Blink();
  common->InstantiateFromResources("UI/Message");
  EXPECT_EQ(created, (std::vector<std::string>{"UI/Blink", "UI/Message"}));

  // Both load forms show the loading screen and save.
  saves = 0;
  created.clear();
  common->LoadLevelWithoutLoading(2);
  EXPECT_EQ(created, std::vector<std::string>{"UI/Loading"});
  EXPECT_EQ(saves, 1);
  // The raw pointer would dangle once the object is destroyed, while the Ref then reads as empty
  // and can still be asked.
  engine::Ref<engine::GameObject> utility(o);
  common->DestroyCurrentObject();
  Frames(1);
  EXPECT_FALSE(utility);
  EXPECT_EQ(ActiveScene(), 2);
}

TEST_F(LoadingTest, StartAnimationHooksReachTheRegisteredLevelAndAMissingOneIsAFaultLoggedOnce) {
  Boot();
  engine::GameObject* o = engine::CreateGameObject("Hooks");
  auto* common = o->AddComponent<CommonMethods>();
  Frames(1);  // starts outside a level: nothing to clear, no fault
  EXPECT_FALSE(Logged("fault:"));
  common->ExtraFunction_GasForCarStartAnimation();
  common->EnableLevelStartAnimation();
  // Two calls met the missing hooks, but the fault is logged once.
  EXPECT_EQ(CountLogged("fault: no GameplayHooks in the Toolbox"), 1);

  engine::GameObject* carrier = engine::CreateGameObject("Carrier");
  auto* animator = carrier->AddComponent<engine::Animator>();
  // Switched off first, so that EnableLevelStartAnimation has something to change. The animator
  // sits on the parent of the spawn point, which is how the method gets to it.
  animator->SetEnabled(false);
  engine::GameObject* spawn = engine::CreateGameObject("SpawnPoint", &carrier->transform());
  engine::GameObject* level = engine::CreateGameObject("Level");
  auto* hooks = level->AddComponent<FakeLevel>();
  hooks->spawnPoint = &spawn->transform();
  Toolbox::Set_GameplayHooks(hooks);
  // The first CommonMethods started before a level was registered. A second one is needed to show
  // that starting inside a level clears the skipped flag.
  engine::Construct([&] {
    engine::GameObject* starter = engine::CreateGameObject("Starter");
    starter->AddComponent<CommonMethods>();
    return starter;
  });
  Frames(1);
  EXPECT_FALSE(hooks->skipped);
  common->ExtrFunction_AssignCameraCinematic(o);
  common->ExtraFunction_GasForCarStartAnimation();
  common->EnableLevelStartAnimation();
  EXPECT_EQ(hooks->camera, o);
  EXPECT_EQ(hooks->gas, 1);
  EXPECT_TRUE(animator->enabled());

  // The level's hooks go with their scene object: the reference cannot dangle.
  engine::Destroy(level);
  Frames(1);
  EXPECT_FALSE(Toolbox::HasGameplayHooks());
  common->ExtraFunction_GasForCarStartAnimation();
  // The count covers the whole log of the test: one from before the hooks were set, one from after
  // they went.
  EXPECT_EQ(CountLogged("fault: no GameplayHooks in the Toolbox"), 2);  // once more after it was set
}

TEST_F(LoadingTest, FadeFadesTheFirstRectangleInWhenShownAndOutWhenHidden) {
  Boot();
  engine::GameObject* root = engine::CreateGameObject("Fader");
  engine::GameObject* image =
      engine::UI::Panel(&root->transform(), "Image", engine::UI::Placement::Fill(), engine::Color{1, 1, 1, 0});
  auto* graphic = image->GetComponent<engine::Image>();
  root->AddComponent<Fadeinout>();
  EXPECT_TRUE(Logged("fade_In"));
  // Halfway through a fade of about ten seconds. The wide bounds accept any curve that is clearly
  // under way, and the exact value is checked at the end.
  RunFor(5);
  EXPECT_GT(graphic->color.a, 0.2f);
  EXPECT_LT(graphic->color.a, 0.8f);
  RunFor(5.1);
  EXPECT_FLOAT_EQ(graphic->color.a, 1);
  root->SetActive(false);
  EXPECT_TRUE(Logged("fade_Out"));
}

TEST_F(LoadingTest, FakeLoadingOpenedWithTheGameFrozenStillGoesAfterEightSecondsAndUnmutes) {
  Boot();
  // Scaled time now stands still, so the screen can close after eight seconds only if it counts
  // real time.
  engine::Time::SetTimeScale(0);
  GM().InstantiateUI_FakeLoading();
  RunFor(7.9);
  EXPECT_EQ(Count("UI/FakeLoading"), 1);
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
  RunFor(0.2);
  EXPECT_EQ(Count("UI/FakeLoading"), 0);
  EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
  // The time scale is global to the engine and not part of the scene, so it is put back.
  engine::Time::SetTimeScale(1);
}
