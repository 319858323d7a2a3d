#include "core/StartupScene.h"

#include "core/AdIconHandler.h"
#include "core/GameManager.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "platform/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"
#include "save/DB.h"

namespace {
using engine::UI::Placement;

// The start-up sequence waits a long while on this screen: a light sweeping to and fro under the
// title shows that the game is working, not hung. In real time, whatever the time scale.
void BuildLoadingBar(engine::Transform* splash) {
  constexpr float width = 600, height = 10, light = 150;
  engine::GameObject* track =
      engine::UI::Panel(splash, "LoadingBar", Placement::Centered({0, 110}, {width, height}), {1, 1, 1, 0.12f});
  engine::GameObject* sweep = engine::UI::Panel(&track->transform(), "LoadingLight",
                                                Placement::Centered({0, 0}, {light, height}), {0.95f, 0.65f, 0.1f, 1});
  const float reach = (width - light) / 2;
  engine::Tween::MoveLocalX(sweep, reach, 0.9f)
      .setFrom(-reach)
      .setEase(engine::Tween::Ease::InOutQuad)
      .setLoopPingPong()
      .setIgnoreTimeScale();
}

void BuildSplash() {
  engine::GameObject* splash = engine::UI::MakeCanvas("Splash");
  engine::UI::Panel(&splash->transform(), "Backdrop", Placement::Fill(), engine::Color{0.08f, 0.10f, 0.16f, 1});
  engine::UI::Label(&splash->transform(), "Title", Placement::Centered({0, -40}, {1400, 200}), "STUNT DRIVE", 120,
                    engine::Color::White());
  BuildLoadingBar(&splash->transform());
}
}  // namespace

engine::GameObject* BuildStartupObject() {
  engine::GameObject* root = engine::CreateGameObject(kStartupObjectName);
  // Toolbox first: its Awake takes the references before the others wake, and DB's Awake loads
  // the save, so the record is in place before anything starts.
  root->AddComponent<Toolbox>();
  root->AddComponent<GameManager>();
  root->AddComponent<SoundsManager>();
  root->AddComponent<DB>();
  root->AddComponent<AdIconHandler>();
  return root;
}

void BuildStartupScene() {
  BuildStartupObject();
  BuildSplash();
}

void BuildPlaceholderMenuScene() {
  engine::CreateGameObject("Menu");
}

void RegisterCoreScenes() {
  auto& e = engine::Engine::Get();
  e.RegisterScene(0, kStartupSceneName, BuildStartupScene);
  e.RegisterScene(1, kMenuSceneName, BuildPlaceholderMenuScene);
}
