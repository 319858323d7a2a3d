#pragma once
// The game booted in a test: the start-up object with the real core and menu screens, a fixed clock and
// seed, a temporary data folder, and a few helpers: press a button as the runner does, read the screen
// list, the links opened.
#include <algorithm>
#include <string>
#include <vector>

#include "core/AdsScene.h"
#include "core/GameLinks.h"
#include "core/GameManager.h"
#include "core/Screens.h"
#include "core/SoundsManager.h"
#include "core/StartupScene.h"
#include "core/Toolbox.h"
#include "gameplay/GameplayScene.h"
#include "menus/MenuScreens.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/audio/Audio.h"
#include "platform/ui/UI.h"
#include "results/ResultScreens.h"
#include "save/SaveTestSupport.h"

class GameHarness : public SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    engine::Application::SetIdentifier("com.example.stuntdrive");
    engine::Application::SetLinkOpener([this](const std::string& url) { links.push_back(url); });
    // SaveFolderTest counts the saves.
    instantiateObserver_ = engine::Resources::AddInstantiateObserver(
        [this](const std::string& path, engine::GameObject&) { created.push_back(path); });
    audioObserver_ = engine::Audio::AddObserver([this](const engine::AudioSource& s, const engine::AudioClip& c, bool) {
      sounds.push_back(s.gameObject().name + ":" + c.name);
    });
    engine::AudioClips::LoadCatalogue();
    GameLinks::Reload();
    RegisterCoreScreens();
    RegisterMenuScreens();
    RegisterGameplayScreens();
    RegisterResultScreens();
    SetUpScenes();
  }
  // The scenes belong to the engine: again after every Engine::Reset.
  void SetUpScenes() {
    RegisterCoreScenes();
    RegisterAdsScene();
    engine::Engine::Get().RegisterScene(2, "Gameplay", [] { engine::CreateGameObject("gameplay-object"); });
  }
  void TearDown() override {
    engine::Application::SetLinkOpener(nullptr);
    engine::Resources::RemoveInstantiateObserver(instantiateObserver_);
    engine::Audio::RemoveObserver(audioObserver_);
    SaveFolderTest::TearDown();
  }

  // Scene 0 with the start-up object; `firstRun` false writes a save that has already answered consent.
  void Boot(bool firstRun = false) {
    if (!firstRun) {
      Prefs_Data p = MakeDefaultRecord();
      p.firstRun = false;
      WriteSave(p);
    }
    engine::Engine::Get().LoadSceneImmediately(0);
    Frames(1);
    // Tests drive the screens themselves: no start-up timer.
    if (!keepStartupSequence) Toolbox::GameManager()->CancelInvoke();
    created.clear();
    sounds.clear();
    saves = 0;
  }

  GameManager& GM() { return *Toolbox::GameManager(); }
  SoundsManager& SM() { return *Toolbox::Soundmanager(); }
  Prefs_Data& Prefs() { return Toolbox::DB()->prefs; }

  // A click at the centre of the n-th active button bound to `op`, as the runner's `press`.
  void Press(const std::string& op, int n = 1) {
    auto buttons = engine::UI::ButtonsBoundTo(op);
    ASSERT_GE(static_cast<int>(buttons.size()), n) << "no active button bound to " << op;
    engine::UI::Click(buttons[static_cast<std::size_t>(n - 1)]
                          ->gameObject()
                          .GetComponent<engine::RectTransform>()
                          ->WorldRect()
                          .Center());
    Frames(1);
  }

  // The active-screen list, as resource paths.
  std::vector<std::string> Screens() {
    std::vector<std::string> out;
    for (const auto& ref : GM().ActiveUiObjects())
      if (ref) out.push_back(engine::Resources::PathOf(*ref));
    return out;
  }
  // Live instances of a screen resource.
  static int Count(const std::string& path) {
    int n = 0;
    std::vector<engine::GameObject*> seen;
    for (engine::Component* c : engine::AllComponents()) {
      engine::GameObject* o = &c->gameObject();
      if (std::find(seen.begin(), seen.end(), o) != seen.end()) continue;
      seen.push_back(o);
      if (!o->IsBeingDestroyed() && engine::Resources::PathOf(*o) == path) ++n;
    }
    return n;
  }
  static engine::GameObject* Instance(const std::string& path) {
    for (engine::Component* c : engine::AllComponents())
      if (!c->gameObject().IsBeingDestroyed() && engine::Resources::PathOf(c->gameObject()) == path)
        return &c->gameObject();
    return nullptr;
  }
  int SoundCount(const std::string& entry) const {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), entry));
  }
  static int ActiveScene() { return engine::Engine::Get().activeScene().buildIndex; }

  bool keepStartupSequence = false;
  std::vector<std::string> links;
  std::vector<std::string> created;
  std::vector<std::string> sounds;  // "Output:clip" for every voice started

 private:
  int instantiateObserver_ = 0;
  int audioObserver_ = 0;
};
