#pragma once
// One horse level as content: content/levels/Horse/levelNN.json (core/HorseLevelFiles.h). The file holds
// the horse mode's own keys around a "track" in the shared level format (docs/levels.md, an open ground
// track with a "finish"); docs/horse.md has the format.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/TrackSource.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Resources.h"
#include "platform/Result.h"
#include "platform/render/Render.h"

struct HorsePose {
  engine::Vector3 position{0, 0, 0};
  float heading = 0;  // degrees about Y, 0 = +Z, + turns right
};

struct HorseLevelBox {
  std::string name;
  engine::Vector3 position{0, 0, 0};
  engine::Vector3 size{1, 1, 1};
};

// A fence across the path: a low rail the horse jumps (or is stopped by), `at` metres along the path.
struct HorseFence {
  float at = 0;
};

// Where a built fence stands: the foot of its middle on the path, the way the path runs there (flat,
// unit length) and its width across the path.
struct HorseFenceLine {
  engine::Vector3 position{0, 0, 0};
  engine::Vector3 along{0, 0, 1};
  float width = 0;
};

struct HorseLevel {
  std::string file;
  int index = 0;
  std::string mission;  // `MissionStatement`
  std::string sky;      // a sky of content/skies.json
  HorsePose horse, rider;
  std::vector<HorseLevelBox> fails;      // `Game_Failed_Collider` volumes
  std::vector<engine::Vector3> pickups;  // pick-ups with their `Distance_cal` prompt
  std::vector<HorseFence> fences;
  nlohmann::json track;
  std::vector<TrackPathPoint> path;
};

// The path and the fences on a built level's root, for the autopilot.
class HorseLevelPath : public engine::Component {
 public:
  std::vector<TrackPathPoint> points;
  std::vector<HorseFenceLine> fences;
};

namespace HorseLevels {

constexpr float kFenceHeight = 1.1f;  // above the horse's step, below its belly in a jump
// Metres along the path from its start to its end.
float PathLength(const std::vector<TrackPathPoint>& path);

// Checks a level document, its track included (through the registered TrackSource).
engine::Result<HorseLevel, engine::ContentError> Read(const engine::ContentFile& file, int index);
// file, place and problem on failure
engine::Result<HorseLevel> Load(int index);

// What a built level hands the scene: its root and the pieces the horse's triggers and the autopilot use.
struct Built {
  engine::GameObject* root = nullptr;
  std::vector<TrackPathPoint> path;
};
// The level's content object (`Levelobj`): the track recoloured as a countryside, trees, the finish
// `LevelComplete` with its particles and camera, the fail volumes and the pick-ups. `horse` is what the
// pick-ups measure to; `prompt` is the animator they switch on.
engine::Result<Built> Build(const HorseLevel& level, engine::Transform* parent, engine::Transform* horse,
                            engine::Animator* prompt);

}  // namespace HorseLevels
