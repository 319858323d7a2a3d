/*
 * Brings the game up in a fixed order and can then redirect it to a scene asked for on the command
 * line. Boot first settles what later code may read (data folder, random seed, clock, stored
 * preferences), then registers the game's content, and loads scene 0 last, because a scene must be
 * registered before it can load. OpenScene relies on that state: it resolves the scene, lets one
 * frame run, cancels the start-up timers and queues the load.
 */
#include "app/Boot.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/HorsePrinters.h"
#include "app/LevelTest.h"
#include "app/MenuPrinters.h"
#include "app/ProvingGround.h"
#include "core/AdsScene.h"
#include "core/DevKeys.h"
#include "core/GameLinks.h"
#include "core/GameManager.h"
#include "core/Screens.h"
#include "core/StartupScene.h"
#include "core/Toolbox.h"
#include "gameplay/Autopilot.h"
#include "gameplay/GameplayScene.h"
#include "gameplay/OpenTrackSource.h"
#include "horse/HorseScene.h"
#include "menus/MenuScene.h"
#include "menus/MenuScreens.h"
#include "monetisation/Monetisation.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "platform/audio/Audio.h"
#include "promotion/Promotion.h"
#include "results/ResultScreens.h"

namespace app {

namespace fs = std::filesystem;

void RegisterGame() {
  RegisterCoreScenes();
  RegisterMenuScene();
  // The static initialiser in app/MenuPrinters.cpp has called this already, so AddPrinter receives
  // the same names a second time here.
  RegisterMenuPrinters();
  RegisterCoreScreens();
  RegisterMenuScreens();
  RegisterAdsScene();
  RegisterMonetisation();
  RegisterPromotion();
  RegisterGameplayScene();
  RegisterResultScreens();
  RegisterProvingGround();
  RegisterLevelTestScenes();
  RegisterOpenTrackSource();
  RegisterHorseScene();
  engine::AudioClips::LoadCatalogue();
  // Read now, so a damaged links file shows up on the log at start rather than at the first press.
  GameLinks::Reload();
}

engine::Result<void> Boot(const BootOptions& options) {
  if (!options.dataDir.empty()) {
    std::error_code ec;
    fs::create_directories(options.dataDir, ec);
    // The result of create_directories is not tested directly. What counts is that a folder is
    // there afterwards, so one that existed before passes.
    if (!fs::is_directory(options.dataDir, ec))
      return engine::Error{"cannot use the data folder '" + options.dataDir + "'" +
                           (ec ? ": " + ec.message() : std::string())};
    engine::Files::SetDataFolder(options.dataDir);
  }
  if (options.seed) engine::Random::Seed(*options.seed);
  if (options.clock)
    engine::Clock::SetSource(std::make_unique<engine::ManualClock>(*options.clock));
  else if (options.desktop)
    engine::Clock::SetSource(std::make_unique<engine::SystemClock>());
  else  // headless: wall time follows the frames, so a run does not depend on how fast it runs
    engine::Clock::SetSource(std::make_unique<engine::ManualClock>(engine::SystemClock().LocalNow()));
  engine::PlayerPrefs::Load();
  engine::Log::Info("Content from " + engine::Files::ContentFolder().string());
  RegisterGame();
  engine::Engine::Get().LoadSceneImmediately(0);
  if (options.autopilot) SetAutopilots(true);
  // The start-up object comes with scene 0, so this has to follow the load. If it is not found,
  // the game starts without the development keys and reports no error.
  if (options.dev)
    if (engine::GameObject* startup = engine::Find(kStartupObjectName)) startup->AddComponent<DevKeys>();
  return {};
}

engine::Result<void> OpenScene(const std::string& scene, const std::function<void()>& runFrame) {
  auto& e = engine::Engine::Get();
  int index = -1;
  auto [ptr, ec] = std::from_chars(scene.data(), scene.data() + scene.size(), index);
  // A number must use up the whole text: "2" is build index 2, while "2b" stops at the b and is
  // looked up as a name. "-1" parses as a number and is then refused below.
  const bool numeric = ec == std::errc() && ptr == scene.data() + scene.size();
  if (!numeric) index = e.SceneIndex(scene);
  if (index < 0 || !e.HasScene(index))
    return engine::Error{"no scene '" + scene + "' (give a registered scene name or build index)"};
  runFrame();
  // Calls still pending from the start-up sequence could otherwise fire after the requested scene
  // has been asked for.
  if (GameManager* gm = Toolbox::GameManager()) gm->CancelInvoke();
  e.LoadScene(index);
  return {};
}

}  // namespace app
