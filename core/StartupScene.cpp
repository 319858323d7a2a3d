#include "core/StartupScene.h"

#include "core/AdIconHandler.h"
#include "core/GameManager.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "platform/Engine.h"
#include "platform/ui/UI.h"
#include "save/DB.h"

namespace {
void BuildSplash() {
  using engine::UI::Placement;
  engine::GameObject* splash = engine::UI::MakeCanvas("Splash");
  engine::UI::Panel(&splash->transform(), "Backdrop", Placement::Fill(), engine::Color{0.08f, 0.10f, 0.16f, 1});
  engine::UI::Label(&splash->transform(), "Title", Placement::Centered({0, -40}, {1400, 200}), "STUNT DRIVE", 120,
                    engine::Color::White());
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
