#pragma once
// A hand-built level with the names and tags the level run looks for, plugged in through the level source,
// and a harness that boots the game and opens the gameplay scene on it. Along +Z from the spawn: the stop
// line, a checkpoint, a coin, (optionally) a fail zone across the road, the finish.
#include <string>
#include <vector>

#include "core/MenuChoices.h"
#include "gameplay/GameplayController.h"
#include "gameplay/GameplayScene.h"
#include "gameplay/HUDListner.h"
#include "gameplay/LevelsManager.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/vehicle/VehicleController.h"
#include "results/ResultScreens.h"
#include "results/TrialRecord.h"
#include "support/GameHarness.h"

struct TestLevelLayout {
  float carStop = 25;
  float checkpoint = 60;  // < 0: none
  float coin = 80;        // < 0: none
  float fail = -1;        // < 0: none; else a fail zone across the road there
  float finish = 160;
  int time = 60;
  int lives = 2;
};

inline engine::GameObject* Child(engine::Transform* parent, const std::string& name, engine::Vector3 at = {0, 0, 0},
                                 bool active = true) {
  engine::GameObject* o = engine::CreateGameObject(name, parent);
  o->transform().SetLocalPosition(at);
  o->SetActive(active);
  return o;
}

inline engine::GameObject* TriggerVolume(engine::Transform* parent, const std::string& name, const std::string& tag,
                                         float z, engine::Vector3 size = {20, 6, 1}) {
  engine::GameObject* o = Child(parent, name, {0, 3, z});
  o->tag = tag;
  auto* box = o->AddComponent<engine::BoxCollider>();
  box->size = size;
  box->SetTrigger(true);
  return o;
}

inline engine::GameObject* CameraObject(engine::Transform* parent, const std::string& name) {
  engine::GameObject* o = Child(parent, name, {0, 5, -10}, false);
  o->AddComponent<engine::Camera>();
  return o;
}

inline engine::GameObject* BuildTestLevel(const TestLevelLayout& l, engine::Transform* parent) {
  engine::GameObject* root = Child(parent, "TestLevel");
  engine::Transform* t = &root->transform();
  engine::GameObject* ground = Child(t, "Ground", {0, -0.5f, 150});
  ground->AddComponent<engine::BoxCollider>()->size = {40, 1, 400};
  Child(t, "CarSpawnLevel", {0, 0.6f, 0});
  Child(t, "NewCarPosition", {0, 0.6f, 10});
  CameraObject(t, "EndCamera");
  CameraObject(t, "IntroCameraForLevel1");
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* carrier = Child(t, "StartAnimation" + std::to_string(i), {0, 0, 0}, false);
    Child(&carrier->transform(), "SpawnPoint", {0, 0.6f, 2});
    CameraObject(&carrier->transform(), "IntroCamera");
  }
  TriggerVolume(t, "CarStop", "CarStop", l.carStop);
  if (l.checkpoint >= 0) TriggerVolume(t, "Checkpoint1", "Checkpoint", l.checkpoint);
  if (l.coin >= 0) TriggerVolume(t, "Coin1", "Coin", l.coin, {4, 4, 1});
  if (l.fail >= 0) TriggerVolume(t, "FailZone", "LevelFail", l.fail);
  TriggerVolume(t, "Finish", "LevelComplete", l.finish);
  engine::GameObject* dance = Child(t, "DriverDance", {30, 0, l.finish});
  Child(&dance->transform(), "Stage", {0, 1, 0}, false);
  engine::GameObject* cams = Child(t, "CDCamera321");
  for (int i = 0; i < 3; ++i) CameraObject(&cams->transform(), "CD" + std::to_string(i));
  return root;
}

class LevelRunHarness : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    RegisterGameplayScene();
    RegisterResultScreens();
    MenuChoices::freeMode = false;
    MenuChoices::envir_no = 0;
    TrialRecord::Forget();
    HUDListner::skipped = false;
    LevelsManager::SetLevelSource(LevelSource{
        [this](int) -> engine::Result<std::vector<Level>> {
          return std::vector<Level>(20, Level{layout.time, layout.lives});
        },
        [this](int, int, engine::Transform* parent) { return BuildTestLevel(layout, parent); },
        nullptr,
    });
  }
  void TearDown() override {
    LevelsManager::SetLevelSource({});
    GameHarness::TearDown();
  }

  // Boots, selects the level and opens the gameplay scene on it.
  void StartRun(int mode = 0, int level = 2) {
    Boot();
    Prefs().lastSelectedGameMode = mode;
    Prefs().lastSelectedVehicle = vehicle;
    (mode == 0 ? Prefs().lastSelectedLevel_Mode1 : Prefs().lastSelectedLevel_Mode2) = level;
    // Played as the furthest level reached so far.
    auto& unlocked = mode == 0 ? Prefs().levelsUnlocked_Mode1 : Prefs().levelsUnlocked_Mode2;
    for (int i = 0; i <= level && i < static_cast<int>(unlocked.size()); ++i)
      unlocked[static_cast<std::size_t>(i)] = true;
    engine::Engine::Get().LoadScene(kGameplaySceneIndex);
    Frames(2);
  }
  // Lets the fresh vehicle land: while it hangs in the air the stabiliser slows the game to 0.92.
  void Settle() {
    Frames(3 * 60);
    ASSERT_EQ(engine::Time::timeScale(), 1);
  }

  GameplayController& Game() { return *Toolbox::GameplayController(); }
  HUDListner& Hud() { return *Toolbox::HUDListner(); }
  engine::GameObject* Vehicle() { return Game().SpawnedVehicle(); }
  float VehicleZ() { return Vehicle() ? Vehicle()->transform().position().z : -1e9f; }

  // A pointer down on the driving button whose press runs `op`, as a finger holds it.
  void Hold(const std::string& op) {
    auto buttons = engine::UI::ButtonsPressBoundTo(op);
    ASSERT_FALSE(buttons.empty()) << "no driving button for " << op;
    const engine::Vector2 at = buttons[0]->gameObject().GetComponent<engine::RectTransform>()->WorldRect().Center();
    held_.push_back({op, at, static_cast<int>(held_.size()) + 1});
    engine::UI::PointerDown(at, held_.back().pointer);
    Frames(1);
  }
  void Release(const std::string& op) {
    for (auto it = held_.begin(); it != held_.end(); ++it)
      if (it->op == op) {
        engine::UI::PointerUp(it->at, it->pointer);
        held_.erase(it);
        Frames(1);
        return;
      }
    FAIL() << op << " is not held";
  }
  // Runs frames until `done` or `seconds` of real time have passed; true when done.
  template <class F>
  bool RunUntil(F done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  bool Has(const std::string& screen) {
    auto s = Screens();
    return std::find(s.begin(), s.end(), screen) != s.end();
  }

  TestLevelLayout layout;
  int vehicle = 0;

 private:
  struct Held {
    std::string op;
    engine::Vector2 at;
    int pointer;
  };
  std::vector<Held> held_;
};
