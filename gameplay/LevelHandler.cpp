/*
 * Puts the selected vehicle into a level and plays the level's opening. Start branches on the
 * level index: 0 to 2 spawn at CarSpawnLevel and then press HUD controls from code, while other
 * indexes take the spawn point from the start animation through spawnCar. Both ways meet in
 * LevelStartHandling, which passes level data, vehicle and end camera to the GameplayController.
 * vehicleSpawnPoint carries the choice between these steps, so it must be set before
 * LevelStartHandling runs.
 */
#include "gameplay/LevelHandler.h"

#include <string>
#include <vector>

#include "core/Toolbox.h"
#include "gameplay/GameplayController.h"
#include "gameplay/HUDListner.h"
#include "gameplay/LevelsManager.h"
#include "gameplay/RunQueries.h"
#include "gameplay/StartAnimationHandler.h"
#include "platform/Engine.h"
#include "platform/audio/Audio.h"
#include "save/DB.h"

using namespace RunQueries;

namespace {

engine::Transform* TransformOf(engine::GameObject* o) {
  return o ? &o->transform() : nullptr;
}

}  // namespace

LevelHandler::LevelHandler() {
  Expose("LevelStartHandling", &LevelHandler::LevelStartHandling);
  Expose("spawnCar", &LevelHandler::spawnCar);
}

// Searches only below this object and only for fields that are still null, so values set
// beforehand win. A name that isn't found leaves its field null, which later code has to allow
// for.
void LevelHandler::Awake() {
  if (!CarSpawnLevel) CarSpawnLevel = TransformOf(FindDescendant(transform(), "CarSpawnLevel"));
  if (!NewCarPosition) NewCarPosition = TransformOf(FindDescendant(transform(), "NewCarPosition"));
  if (!endCamera) endCamera = FindDescendant(transform(), "EndCamera");
  if (!audienceAudioSource)
    if (engine::GameObject* audio = FindDescendant(transform(), "AudienceAudio"))
      audienceAudioSource = audio->GetComponent<engine::AudioSource>();
  if (!tutorialCam) tutorialCam = FindDescendant(transform(), "TutorialCamera");
}

void LevelHandler::Start() {
  HUDListner* hud = Toolbox::HUDListner();
  switch (LevelIndex()) {
    case 0:
      vehicleSpawnPoint = CarSpawnLevel;
      LevelStartHandling();
      // The same string selects the scenery behaviour and names the operation called on it, so
      // both must change together.
      if (engine::Behaviour* heli = SceneryWith("GateOpneStartRamp")) heli->CallOperation("GateOpneStartRamp");
      StartCoroutine(Level2_CutSceneCompleted());
      break;
    case 1:
      vehicleSpawnPoint = CarSpawnLevel;
      LevelStartHandling();
      // These presses act as held inputs: steering and gas stay down until
      // Level1_CutSceneCompleted releases them five seconds later.
      if (hud) {
        hud->OnPress_LeftSteer();
        hud->OnPress_Gas();
      }
      StartCoroutine(Level1_CutSceneCompleted());
      break;
    case 2:
      vehicleSpawnPoint = CarSpawnLevel;
      LevelStartHandling();
      if (engine::GameObject* gangster = engine::Find("GangsterMale");
          gangster && gangster->transform().childCount() > 0)
        gangster->transform().GetChild(0)->gameObject().SetActive(false);
      if (hud) hud->OnPress_Gas();
      break;
    default:
      spawnCar();
      break;
  }
}

// Runs for level index 0, despite the number in its name. Gas is held from second 6 to second 8;
// the HUD is fetched again after each wait because it may have gone meanwhile.
engine::Coroutine LevelHandler::Level2_CutSceneCompleted() {
  co_await engine::Wait(6);
  if (HUDListner* hud = Toolbox::HUDListner()) hud->OnPress_Gas();
  co_await engine::Wait(2);
  if (HUDListner* hud = Toolbox::HUDListner()) hud->OnRelease_Gas();
}

// Runs for level index 1. At second 5 it swaps steering and gas for the brake, at second 6 it goes
// back to gas, leaves it pressed and moves the vehicle to NewCarPosition.
engine::Coroutine LevelHandler::Level1_CutSceneCompleted() {
  co_await engine::Wait(5);
  if (HUDListner* hud = Toolbox::HUDListner()) {
    hud->OnRelease_Steer1();
    hud->OnRelease_Gas();
    hud->OnPress_Brake();
  }
  co_await engine::Wait(1);
  if (HUDListner* hud = Toolbox::HUDListner()) {
    hud->OnRelease_Brake();
    hud->OnPress_Gas();
  }
  GameplayController* game = Toolbox::GameplayController();
  engine::GameObject* vehicle = game ? game->SpawnedVehicle() : nullptr;
  if (vehicle && NewCarPosition)
    vehicle->transform().SetPositionAndRotation(NewCarPosition->position(), NewCarPosition->rotation());
}

void LevelHandler::spawnCar() {
  StartAnimationHandler* start = GetComponent<StartAnimationHandler>();
  engine::Transform* at = start ? start->GetSpawnPoint() : nullptr;
  if (!at && start) {
    const Prefs_Data* p = Record();
    const int cursor = p ? p->lastLevelStartAnimation : 0;
    // A cursor above 2 falls back to entry 1 and a negative one to entry 0, so 5 gives 1 and 2
    // stays 2. The size check below then leaves the spawn point null if the list is too short.
    const std::size_t entry = static_cast<std::size_t>(cursor > 2 ? 1 : cursor < 0 ? 0 : cursor);
    if (entry < start->spawnPoint.size()) at = start->spawnPoint[entry];
  }
  vehicleSpawnPoint = at;
  LevelStartHandling();
  GameplayController* game = Toolbox::GameplayController();
  if (!game) return;
  if (audienceAudioSource) game->SetLevel3DAudioSource(audienceAudioSource);
  if (tutorialCam) game->SetTutorialCamera(tutorialCam);
}

void LevelHandler::LevelStartHandling() {
  FetchCurrentLevelData();
  SpawnVehicle();
  if (GameplayController* game = Toolbox::GameplayController()) game->SetLevelEndCamera(endCamera);
}

// Any nonzero game mode counts as mode 1. An index outside the loaded list leaves the controller's
// level data as it was.
void LevelHandler::FetchCurrentLevelData() {
  const Prefs_Data* p = Record();
  const int mode = p && p->lastSelectedGameMode != 0 ? 1 : 0;
  const std::vector<Level> levels = LevelsManager::LoadLevels(mode);
  const int index = LevelIndex();
  GameplayController* game = Toolbox::GameplayController();
  if (game && index >= 0 && static_cast<std::size_t>(index) < levels.size())
    game->SetSelecetdLevelData(levels[static_cast<std::size_t>(index)]);
}

// The template path and spawn point must reach the controller before SpawnVehicle, which takes no
// arguments. Without a controller or a save record no vehicle is spawned.
void LevelHandler::SpawnVehicle() {
  GameplayController* game = Toolbox::GameplayController();
  const Prefs_Data* p = Record();
  if (!game || !p) return;
  game->SetSelectedVehiclePrefab(VehicleTemplatePath(p->lastSelectedVehicle));
  game->SetVehicleSpawnPoint(vehicleSpawnPoint);
  game->SpawnVehicle();
}
