#pragma once
// The horse scene's level content: which level ("Level", falling back to the last level that has
// content), its sky, its content object, and the horse's and the rider's start poses.
#include <memory>
#include <string>
#include <vector>

#include "core/TrackSource.h"
#include "horse/HorseLevel.h"
#include "platform/Object.h"
#include "platform/render/Render.h"

namespace engine {
class HorseRider;
}

enum class ObjectiveTypes { Secure = 0, Kill = 1, Rescue = 2 };

struct AssociatedObject {
  bool DisableOnNext = false;
  engine::Ref<engine::GameObject> AObject;
  engine::Transform* SpawnPoint = nullptr;
};

struct Objective {
  ObjectiveTypes type = ObjectiveTypes::Secure;
  std::vector<AssociatedObject> AsociatedObjects;
};

struct LevelNum {
  std::vector<Objective> All;
  std::string MissionStatement;
  std::string Levelobj;  // the level's content object: a prefab path ("HorseLevels/level03"), "" for none
};

class ObjectiveHandler : public engine::Behaviour {
 public:
  static inline engine::Ref<ObjectiveHandler> instance;

  ObjectiveHandler();

  std::vector<LevelNum> AllObjectives;
  int currentLevel = 0;
  std::vector<std::shared_ptr<engine::SkyMaterial>> otherskybox;
  engine::Ref<engine::GameObject> Player;  // the horse
  engine::Ref<engine::GameObject> Rider;
  std::vector<engine::Ref<engine::GameObject>> PlayerSpawnPiont, RiderSpawnpoint;
  engine::Ref<engine::GameObject> mainCamera;  // the horse scene's main camera
  engine::Ref<engine::Animator> pickPrompt;    // what the level's pick-ups switch on

  // The content object made for this run, and its path and fences for the autopilot (empty without
  // content).
  engine::Ref<engine::GameObject> levelObject;
  std::vector<TrackPathPoint> path;
  std::vector<HorseFenceLine> fences;

  void Awake() override;
  void Start() override;

  void skyboxOn(int level);
  void level_caseScenerio();
  void wait();
};
