#pragma once
// Scenery that is only looked at: trees, rocks, buildings, stands with a crowd, flags, and the finales'
// helicopter and aeroplane, each an object tree of the engine's unit meshes. None has a collider, so
// none can touch the driven line. The dressing pass places them along a level, the same way every time
// for the same level file.
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/LevelContent.h"
#include "platform/Object.h"

namespace Props {

enum class Kind { Tree, Pine, Rock, Building, Stand, Flag, Helicopter, Aeroplane };

// The kind named in a level file ("tree", "pine", "rock", "building", "stand", "flag", "helicopter",
// "aeroplane"); false when there is none of that name.
bool KindOf(std::string_view name, Kind* kind);

// Builds one prop standing on `at` (its foot), turned `heading` degrees about Y; `size` scales it.
engine::GameObject* Build(Kind kind, engine::Transform* parent, const engine::Vector3& at, float heading,
                          float size = 1);

// Where the dressing pass puts a prop.
struct Placement {
  Kind kind;
  engine::Vector3 at;
  float heading;
  float size;
};

// The props of a level: beside the road pieces of `placed`, on the start pad round `recipe.start`, and on
// the ground `groundY` below (where the track stands in the air). Seeded from `recipe.file`, so a level
// gets the same scenery on every run; nothing comes nearer the road's centre line than `clearance`.
std::vector<Placement> Dress(const LevelRecipe& recipe, const std::vector<LevelContent::SegmentPlacement>& placed,
                             float groundY, float clearance);

}  // namespace Props
