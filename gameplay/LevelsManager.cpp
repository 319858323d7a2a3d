/*
 * Builds what the player drives in, either a campaign level or the free-drive map, through the
 * functions of a replaceable LevelSource. Start leads to LevelStartHandling, which branches on the
 * free-drive choice. A campaign level is built, given its behaviours and then has its time and
 * lives sent to the HUD and the run; its vehicle is left to the LevelHandler added here. Free
 * drive has no such handler, so this code spawns the vehicle itself. The source must be set before
 * Start, or nothing can be built.
 */
#include "gameplay/LevelsManager.h"

#include <memory>

#include "core/GameManager.h"
#include "core/MenuChoices.h"
#include "core/Toolbox.h"
#include "gameplay/CutSceneManager.h"
#include "gameplay/HUDListner.h"
#include "gameplay/LevelHandler.h"
#include "gameplay/LevelRun.h"
#include "gameplay/RunQueries.h"
#include "gameplay/StartAnimationHandler.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/render/Render.h"
#include "platform/vehicle/FollowCamera.h"
#include "save/DB.h"

using namespace RunQueries;

namespace {

// A function-local static is constructed on first use, so the source can be set at any point of
// start-up, and every manager shares it.
LevelSource& SourceSlot() {
  static LevelSource source;
  return source;
}

engine::GameObject* FindIn(engine::GameObject* root, const char* name) {
  return root ? FindDescendant(root->transform(), name) : nullptr;
}

// A level that cannot be made sends the player back to the menu, where a message box says so (a box
// made now would go with this scene).
void ReturnToMenuWithMessage() {
  GameManager* gm = Toolbox::GameManager();
  if (!gm) return;
  // The listener needs its own id to remove itself, but the id exists only once registration
  // returns. The shared int is filled in afterwards and outlives this function.
  auto id = std::make_shared<int>(0);
  *id = engine::Engine::Get().AddSceneLoadedListener([id](const engine::Scene& scene) {
    // Loads of other scenes leave the listener waiting; the menu's load removes it, so the message
    // appears once per failure.
    if (scene.buildIndex != 1) return;
    engine::Engine::Get().RemoveSceneLoadedListener(*id);
    if (GameManager* manager = Toolbox::GameManager())
      manager->Instantiate_Message("This level could not be loaded.", "Message");
  });
  // Comes after the registration, so the menu's load can't be missed.
  gm->Load_MenuScene(true);
}

}  // namespace

std::string VehicleTemplatePath(int vehicleIndex) {
  return "Prefabs/Vehicles/" + std::to_string(vehicleIndex);
}

LevelsManager::LevelsManager() {
  Expose("LevelStartHandling", &LevelsManager::LevelStartHandling);
  Expose("next_car", &LevelsManager::next_car);
}

void LevelsManager::SetLevelSource(LevelSource source) {
  SourceSlot() = std::move(source);
}
const LevelSource& LevelsManager::Source() {
  return SourceSlot();
}

// A missing source and a failed load are both logged and give an empty list, so callers need only
// check their index against its size.
std::vector<Level> LevelsManager::LoadLevels(int mode) {
  const LevelSource& source = Source();
  if (!source.levels) {
    engine::Log::Error("LevelsManager: no level source; no level data");
    return {};
  }
  engine::Result<std::vector<Level>> levels = source.levels(mode);
  if (!levels) {
    engine::Log::Error(levels.error());
    return {};
  }
  return *levels;
}

bool LevelsManager::FreeMode() {
  return MenuChoices::freeMode;
}

// An object named CarSpawnPoint anywhere in the scene goes first, then CarSpawnLevel inside the
// current level. The result is null if neither exists, or if the fallback is needed before Start
// has set instance.
engine::Transform* LevelsManager::SkipStartPoint() {
  if (engine::GameObject* o = engine::Find("CarSpawnPoint")) return &o->transform();
  LevelsManager* self = instance.get();
  engine::GameObject* spawn = self ? FindIn(self->levelObject.get(), "CarSpawnLevel") : nullptr;
  return spawn ? &spawn->transform() : nullptr;
}

void LevelsManager::Start() {
  instance = this;
  LevelStartHandling();
}

void LevelsManager::LevelStartHandling() {
  engine::Log::Info(std::string("mode is ") + (FreeMode() ? "True" : "False"));
  if (!FreeMode()) {
    SpawnLevel();
    if (levelObject) LevelDataHandling();  // a level that could not be made has sent the player back
    return;
  }
  FreeModeStart();
}

// The map is built on the first call and kept, so later calls, such as after a vehicle change,
// reuse it and only spawn again.
void LevelsManager::FreeModeStart() {
  if (!FreeModeLevel) {
    const LevelSource& source = Source();
    engine::GameObject* map = source.buildFreeMap ? source.buildFreeMap(&transform()) : nullptr;
    if (!map) {
      engine::Log::Error("LevelsManager: no free-drive map");
      return;
    }
    FreeModeLevel = map;
    FreeMode_SpawnPosition = FindIn(map, "FreeMode_SpawnPosition");
    New_SpawnPosition = FindIn(map, "New_SpawnPosition");
  }
  FreeModeLevel->SetActive(true);
  LevelRun* game = Toolbox::LevelRun();
  Prefs_Data* p = Record();
  if (!game || !p) return;
  game->SetSelectedVehiclePrefab(VehicleTemplatePath(p->lastSelectedVehicle));
  // Without a spawn marker in the map, the manager's own transform serves. The same place becomes
  // the first checkpoint.
  engine::Transform* spawn = FreeMode_SpawnPosition ? &FreeMode_SpawnPosition->transform() : &transform();
  game->SetVehicleSpawnPoint(spawn);
  game->SetCheckpoint(spawn);
  game->SpawnVehicle();
  game->CameraController_Status(true);
  if (HUDListner* hud = Toolbox::HUDListner()) hud->Set_CarControls(true);
  if (engine::GameObject* camObject = engine::Find("FollowCamera"))
    if (auto* cam = camObject->GetComponent<engine::FollowCamera>()) {
      const int v = p->lastSelectedVehicle;
      // Four vehicle indexes get a higher camera: vehicle 7 is followed at height 3, vehicle 8 at
      // 2.
      cam->height = (v == 3 || v == 7 || v == 11 || v == 26) ? 3.0f : 2.0f;
    }
}

void LevelsManager::SpawnLevel() {
  const Prefs_Data* p = Record();
  const int mode = p ? p->lastSelectedGameMode : 0;
  const int index = p ? p->Get_LastSelectedLevelOfCurrentGameMode() : 0;
  engine::Log::Info("ModeLevel is" + std::to_string(mode));
  const LevelSource& source = Source();
  // The source knows modes 0 and 1 only, so a saved mode of 2 is built as 1, while the log lines
  // show the saved value.
  engine::GameObject* level = source.build ? source.build(mode != 0 ? 1 : 0, index, &transform()) : nullptr;
  if (!level) {
    engine::Log::Error("LevelsManager: level " + std::to_string(index) + " of mode " + std::to_string(mode) +
                       " could not be made");
    ReturnToMenuWithMessage();
    return;
  }
  levelObject = level;
  // The level's own behaviours, filled from the objects the level content names.
  level->AddComponent<StartAnimationHandler>();
  // StartAnimationHandler has to be on the object already, because LevelHandler looks it up there
  // when it chooses a spawn point.
  level->AddComponent<LevelHandler>();
  if (auto* timeline = level->GetComponentInChildren<engine::TimelinePlayer>(true))
    level->AddComponent<CutSceneManager>()->timeline = timeline;
}

// Picks the level by the same saved mode and index as SpawnLevel, so data and track match. A bad
// index returns early and leaves the HUD and the run's lives untouched.
void LevelsManager::LevelDataHandling() {
  const Prefs_Data* p = Record();
  const int mode = p ? p->lastSelectedGameMode : 0;
  const int index = p ? p->Get_LastSelectedLevelOfCurrentGameMode() : 0;
  const std::vector<Level> levels = LoadLevels(mode != 0 ? 1 : 0);
  if (index < 0 || static_cast<std::size_t>(index) >= levels.size()) {
    engine::Log::Error("LevelsManager: no level data for level " + std::to_string(index));
    return;
  }
  levelData = levels[static_cast<std::size_t>(index)];
  if (HUDListner* hud = Toolbox::HUDListner()) {
    hud->SetTime(levelData.time);
    hud->SetTotalLives(levelData.lives);
  }
  if (LevelRun* game = Toolbox::LevelRun()) game->SetLives(levelData.lives);
}

void LevelsManager::next_car() {
  LevelRun* game = Toolbox::LevelRun();
  Prefs_Data* p = Record();
  if (!game || !p) return;
  // Moves the marker itself, because FreeModeStart reads the spawn place from it when the next
  // vehicle is made.
  if (FreeMode_SpawnPosition && New_SpawnPosition)
    FreeMode_SpawnPosition->transform().SetPositionAndRotation(New_SpawnPosition->transform().position(),
                                                               New_SpawnPosition->transform().rotation());
  if (engine::GameObject* vehicle = game->SpawnedVehicle()) engine::Destroy(vehicle);
  // Indexes run from 0 to 26 and wrap: 25 becomes 26, and 26 becomes 0. The record must change
  // before LevelStartHandling, since the vehicle's template path is made from it.
  p->lastSelectedVehicle = p->lastSelectedVehicle + 1 >= 27 ? 0 : p->lastSelectedVehicle + 1;
  LevelStartHandling();
}
