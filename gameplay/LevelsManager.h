#pragma once
// Puts the level of the chosen mode and index into the gameplay scene and hands its time and lives to the
// HUD and the controller; in free mode it opens the free-drive map and spawns the vehicle at once.
//
// The levels come from a level source set at registration: the level content's loader and builder in the
// game, a hand-built level in tests.
#include <functional>
#include <string>
#include <vector>

#include "gameplay/Level.h"
#include "platform/Object.h"
#include "platform/Result.h"

struct LevelSource {
  std::function<engine::Result<std::vector<Level>>(int mode)> levels;
  std::function<engine::GameObject*(int mode, int index, engine::Transform* parent)> build;
  std::function<engine::GameObject*(engine::Transform* parent)> buildFreeMap;
};

class LevelsManager : public engine::Behaviour {
 public:
  LevelsManager();

  static void SetLevelSource(LevelSource source);
  static const LevelSource& Source();
  // The `Level` assets of a mode's folder, in index order ("ScriptableObj/Levels_Mode1/" for mode 0, else
  // "ScriptableObj/Levels_Mode2/"); a failure is logged and gives none.
  static std::vector<Level> LoadLevels(int mode);
  static bool FreeMode();
  // Where the skip button puts the vehicle: "CarSpawnPoint", else the level's "CarSpawnLevel".
  static engine::Transform* SkipStartPoint();

  Level levelData;
  engine::Ref<engine::GameObject> FreeModeLevel;
  engine::Ref<engine::GameObject> FreeMode_SpawnPosition;
  engine::Ref<engine::GameObject> New_SpawnPosition;
  engine::Ref<engine::GameObject> levelObject;  // the level made by SpawnLevel
  static inline engine::Ref<LevelsManager> instance;

  void Start() override;
  void LevelStartHandling();
  void SpawnLevel();
  void LevelDataHandling();
  void next_car();

 private:
  void FreeModeStart();
};

// The vehicle template of a vehicle index: "Prefabs/Vehicles/<index>".
std::string VehicleTemplatePath(int vehicleIndex);
