#pragma once
// Scenery that is only looked at: trees, rocks, buildings, stands with a crowd, flags, the finales'
// helicopter and aeroplane, and grassy hills on the ground far below a track in the air, each an object tree of the
// engine's unit meshes. Along a level none has a collider, so none can touch the driven line; on the free-drive map,
// where one drives anywhere, trunks, rocks, walls, stands and poles are solid. The dressing pass places them along a
// level, the same way every time for the same level file.
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/LevelContent.h"
#include "platform/Object.h"

namespace Props {

// Declared ahead in LevelContent.h, which carries a level's hand-placed props.
enum class Kind : int { Tree, Pine, Rock, Building, Stand, Flag, Helicopter, Aeroplane, Hill };

// The kind named in a level file ("tree", "pine", "rock", "building", "stand", "flag", "helicopter",
// "aeroplane", "hill"); false when there is none of that name.
bool KindOf(std::string_view name, Kind* kind);
// Every name KindOf knows, for messages: "tree, pine, ...".
std::string KindNames();
// Whether a level file may size a prop of this kind: stands and flags are built for people's size.
bool Scalable(Kind kind);
// How far a prop of this kind reaches out from its foot on the ground plan at size 1 (metres).
float Reach(Kind kind);

// How far `p` lies outside the track on the ground plan: from the edge of the nearest road piece (the
// sweep of a turntable, the walls of a half-pipe, the travel of a moving platform) or of the road along
// the racing line; negative inside. Heights do not count: nothing stands over or under the road.
float RoomFromTrack(const LevelRecipe& recipe, const std::vector<LevelContent::SegmentPlacement>& placed,
                    const engine::Vector3& p);

// Builds one prop standing on `at` (its foot), turned `heading` degrees about Y; `size` scales it.
// `solid`: with a static box round what a vehicle would run into (the sky-borne ones and hills have none).
engine::GameObject* Build(Kind kind, engine::Transform* parent, const engine::Vector3& at, float heading,
                          float size = 1, bool solid = false);

// Where the dressing pass puts a prop.
struct Placement {
  Kind kind;
  engine::Vector3 at;
  float heading;
  float size;
};

// The props of a level: first the level file's own (`recipe.props`, as placed), then seeded ones beside
// the road pieces of `placed`, on the start pad round `recipe.start`, and on the ground `groundY` below
// (where the track stands in the air), each clear of every prop before it. Seeded from `recipe.file`, so
// a level gets the same scenery on every run; no seeded prop comes nearer the road's centre line than
// `clearance` (plus what a wide piece reaches beyond the road).
std::vector<Placement> Dress(const LevelRecipe& recipe, const std::vector<LevelContent::SegmentPlacement>& placed,
                             float groundY, float clearance);

}  // namespace Props
