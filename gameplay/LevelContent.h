#pragma once
// Levels as data: a level file (content/levels/) is a track recipe, a list of segments laid one after
// the other from a start pose, plus the level's time and lives. The builder (TrackBuilder.h) turns a
// recipe into the level object; the recipe also yields the racing line the autopilot drives.
//
// Where the resource folders live: "ScriptableObj/Levels_Mode1/" is content/levels/Levels_Mode1/,
// "ScriptableObj/Levels_Mode2/" is content/levels/Levels_Mode2/ (files levelNN.json, NN the 0-based
// level index, in name order), the level templates LevelMode1/LevelMode2 are the same files (one
// file carries both the `Level` values and the track), and the free-drive map is
// content/levels/FreeMode.json. The format is in docs/levels.md.
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "gameplay/Level.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Resources.h"
#include "platform/Result.h"

namespace Props {
enum class Kind : int;  // gameplay/Props.h
}

struct RacingLinePoint {
  engine::Vector3 position{0, 0, 0};
  float targetSpeed = 0;  // km/h
  bool boost = false;
  // Taken at its speed whatever comes after it (a loop, a take-off): no braking for what lies beyond.
  bool hold = false;
};

// One piece of the track. Which fields a kind reads is its table in LevelContent.cpp.
struct TrackSegment {
  enum class Kind {
    Straight,
    Curve,
    Ramp,
    Gap,
    Landing,
    Mover,
    Boost,
    Checkpoint,
    Coins,
    Stop,
    Finish,
    Cinematic,
    BoostPointer,
    Loop,
    Halfpipe,
    Turntable,
    HeroStunt,
    Flip,
    Card
  };
  Kind kind = Kind::Straight;
  float length = 0;        // metres along the track (ramps, landings: along the ground)
  float angle = 0;         // curve: degrees of turn, + to the right; ramp, landing: slope in degrees
  float radius = 30;       // curve; loop: of the circle; halfpipe: of its walls
  float drop = 0;          // gap: how much lower the far side is
  float amplitude = 0;     // mover: metres of side travel each way
  float period = 4;        // mover: seconds of one full swing
  float count = 0;         // coins (a whole number)
  float spacing = 4;       // coins
  float offset = 0;        // coins: metres to the side of the centre line, + right; loop: sideways shift of
                           // the exit (0: the road width and 4 m); herostunt: where the figure rises
  float spin = 0;          // turntable: degrees a second it turns, + to the right
  float number = 1;        // card: which of the three playing cards (1 to 3)
  float speed = 0;         // km/h the racing line holds here; 0 = the level's cruise speed
  bool gameCoins = false;  // coins: "GameCoins" (5, with the burst) instead of "Coin" (20)
  bool vertical = false;   // flip: "FlipVertical" instead of "Flip"
};

// A scenery object with one behaviour, placed in level coordinates.
struct SceneryItem {
  std::string behaviour;  // Rotate, Rotate_Circle, RotatingRamp, AnimateMaterial, ... (docs/levels.md)
  std::string name;
  engine::Vector3 position{0, 0, 0};
  engine::Vector3 size{2, 2, 2};
  float heading = 0;  // degrees about Y
  float speed = 0;    // Rotate_Circle degrees per second; AnimateMaterial / Texture_Move scroll speed
  engine::Color color{0.8f, 0.8f, 0.8f, 1};
};

// A ramp standing on its own (on the free-drive map's open ground), off the racing line.
struct FreeRamp {
  engine::Vector3 position{0, 0, 0};  // the foot of the ramp, on the ground's top
  float heading = 0;                  // degrees about Y: the way it rises
  float length = 14;                  // metres along the ground
  float angle = 12;                   // degrees of slope
  float width = 10;
};

// A prop the level file places by hand (`props`): looked at only, never in the way.
struct PropItem {
  Props::Kind kind{};
  engine::Vector3 position{0, 0, 0};  // its foot, in level coordinates
  float yaw = 0;                      // degrees about Y
  float scale = 1;
};

struct LevelRecipe {
  std::string file;  // relative to the content folder
  int mode = 0;
  int index = 0;
  bool freeMode = false;
  Level level;
  std::vector<RacingLinePoint> racingLine;

  // The builder's part.
  float roadWidth = 12;
  float cruiseSpeed = 70;  // km/h where a segment names none
  engine::Vector3 start{0, 0, 0};
  float startHeading = 0;  // degrees about Y, 0 = +Z
  std::vector<TrackSegment> segments;
  std::vector<SceneryItem> scenery;
  std::vector<FreeRamp> ramps;
  std::vector<PropItem> props;
  bool ground = false;  // free map: an open ground plane under everything
};

// The racing line on the level object, for the autopilot (which finds it by type).
class LevelRacingLine : public engine::Component {
 public:
  std::vector<RacingLinePoint> points;
};

namespace LevelContent {

inline constexpr const char* kFolder = "levels";
inline constexpr const char* kFreeMapFile = "levels/FreeMode.json";
// "ScriptableObj/Levels_Mode1/" for mode 0, "ScriptableObj/Levels_Mode2/" for any other value.
std::string ResourceFolder(int mode);
// The content folder of a mode's level files, relative to the content folder ("levels/Levels_Mode1").
std::string ContentFolder(int mode);
// The level files of a mode in index order (relative to the content folder).
std::vector<std::string> LevelFiles(int mode);

// The `Level` assets of a mode's folder in index order.
engine::Result<std::vector<Level>> LoadLevels(int mode);
// file, place and problem on failure
engine::Result<LevelRecipe> LoadRecipe(int mode, int index);
engine::Result<LevelRecipe> LoadFreeMap();
// Reads one recipe document; `file` names it in errors. Lays out the racing line too. A level needs
// one stop line and one finish; the free-drive map has neither.
engine::Result<LevelRecipe, engine::ContentError> ReadRecipe(const engine::ContentFile& file, bool freeMap = false);

// One key a segment kind reads: for docs and the loader alike.
struct SegmentKey {
  const char* key;
  float TrackSegment::*member;
  float min, max;
  bool required;
  const char* help;
};
struct SegmentKind {
  const char* name;
  TrackSegment::Kind kind;
  std::span<const SegmentKey> keys;
  const char* help;
};
std::span<const SegmentKind> SegmentKinds();

// Where each segment lies: its start on the road's centre line (top of the road) and its heading in
// degrees about Y (0 = +Z, + turns right), and the same at its end.
struct SegmentPlacement {
  engine::Vector3 start{0, 0, 0};
  float heading = 0;
  engine::Vector3 end{0, 0, 0};
  float endHeading = 0;
};
std::vector<SegmentPlacement> LayOut(const LevelRecipe& recipe);
// The slowest a vehicle can enter a loop of this radius and still hold the road over its top (km/h,
// with no engine and no friction: the square root of five times gravity times the radius).
float LoopEntrySpeed(float radius);
// The sideways shift of a loop's exit: the segment's `offset`, or the road width and 4 m.
float LoopShift(const LevelRecipe& recipe, const TrackSegment& loop);
// How far a loop's circle is turned back from the track's heading (degrees) so that its helix, shifted
// sideways by `shift` over one turn, starts and ends along the heading.
float LoopLean(float radius, float shift);
// A point of a loop's centre line (on the road's top) at `turn` from 0 to 1, and the road's normal
// there (toward the circle's axis).
struct LoopPoint {
  engine::Vector3 position, normal;
};
LoopPoint LoopAt(const SegmentPlacement& p, float radius, float shift, float turn);
// The unit vectors of a heading: along the track and to its right.
engine::Vector3 Forward(float headingDeg);
engine::Vector3 Right(float headingDeg);

}  // namespace LevelContent
