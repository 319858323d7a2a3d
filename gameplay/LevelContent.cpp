/*
 * Reads a level's JSON file into a LevelRecipe and derives its geometry. ReadRecipe works in
 * stages: it reads and range-checks the keys, compares the segments with each other, then computes
 * the racing line and measures the props against the road. A later stage starts only while the
 * reader holds no error, because it relies on values the earlier ones have checked. LayOut chains
 * the segments, each starting where the last one ended, and both the racing line and the prop
 * check build on its placements.
 */
#include "gameplay/LevelContent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

#include "gameplay/Props.h"
#include "platform/Files.h"

namespace LevelContent {

namespace {

using S = TrackSegment;
using K = TrackSegment::Kind;

// An entry gives the JSON key, the member it fills, the lowest and highest value, whether it is
// required, and a help text. ReadSegment works from these tables, so a new numeric key needs an
// entry here and no reading code.
constexpr SegmentKey kSpeed{"speed", &S::speed, 0, 300, false, "km/h the racing line holds (0: cruise speed)"};

const SegmentKey kStraight[] = {{"length", &S::length, 1, 1000, true, "metres"}, kSpeed};
const SegmentKey kCurve[] = {{"angle", &S::angle, -180, 180, true, "degrees of turn, + to the right"},
                             {"radius", &S::radius, 10, 500, true, "metres to the centre line"},
                             kSpeed};
const SegmentKey kRamp[] = {{"length", &S::length, 2, 200, true, "metres along the ground"},
                            {"angle", &S::angle, 1, 30, true, "slope in degrees, rising"},
                            kSpeed};
const SegmentKey kGap[] = {{"length", &S::length, 1, 60, true, "metres of nothing (a fail zone below)"},
                           {"drop", &S::drop, -10, 30, false, "how much lower the far side is, metres"},
                           kSpeed};
const SegmentKey kLanding[] = {{"length", &S::length, 2, 200, true, "metres along the ground"},
                               {"angle", &S::angle, 1, 30, true, "slope in degrees, falling"},
                               kSpeed};
const SegmentKey kMover[] = {{"length", &S::length, 4, 100, true, "metres of platform along the track"},
                             {"amplitude", &S::amplitude, 0, 20, true, "metres it slides to each side"},
                             {"period", &S::period, 0.5f, 60, true, "seconds of one full swing"},
                             kSpeed};
const SegmentKey kBoost[] = {{"length", &S::length, 2, 100, true, "metres of boost pad"}, kSpeed};
const SegmentKey kGate[] = {kSpeed};
const SegmentKey kCoins[] = {{"count", &S::count, 1, 100, true, "coins in the row"},
                             {"spacing", &S::spacing, 1, 50, false, "metres between coins"},
                             {"offset", &S::offset, -20, 20, false, "metres to the right of the centre line"},
                             kSpeed};
// The loop has its own speed entry because CheckSegments holds it to a minimum that depends on the
// radius.
const SegmentKey kLoop[] = {
    {"radius", &S::radius, 6, 40, true, "metres of the circle"},
    {"offset", &S::offset, 0, 80, false, "metres the exit lies to the right (0: road width + 4)"},
    {"speed", &S::speed, 0, 300, false, "km/h; at least the loop's entry speed"}};
const SegmentKey kHalfpipe[] = {{"length", &S::length, 5, 300, true, "metres"},
                                {"radius", &S::radius, 2, 20, false, "metres of the walls' curve (their height)"},
                                kSpeed};
const SegmentKey kTurntable[] = {{"length", &S::length, 14, 60, true, "metres of the square platform's side"},
                                 {"spin", &S::spin, -90, 90, true, "degrees a second it turns, + to the right"},
                                 kSpeed};
const SegmentKey kHeroStunt[] = {
    {"offset", &S::offset, -40, 40, false, "metres to the right where the figure rises (0: beside the road)"}, kSpeed};
const SegmentKey kCard[] = {{"number", &S::number, 1, 3, true, "which playing card: 1, 2 or 3"},
                            {"offset", &S::offset, -20, 20, false, "metres to the right of the centre line"},
                            kSpeed};
const SegmentKey kFinish[] = {{"length", &S::length, 10, 500, false, "metres of run-out after the line"}, kSpeed};

// Ties the name used in level files to the enum value and its keys. A new kind also needs thought
// in LayOut, where a kind without a case of its own moves the track on by its length.
const SegmentKind kKinds[] = {
    {"straight", K::Straight, kStraight, "flat road"},
    {"curve", K::Curve, kCurve, "flat road turning along an arc"},
    {"ramp", K::Ramp, kRamp, "road rising at an angle (a take-off)"},
    {"gap", K::Gap, kGap, "a jump: no road, a \"LevelFail\" zone below"},
    {"landing", K::Landing, kLanding, "road falling at an angle (where a jump lands)"},
    {"mover", K::Mover, kMover, "a platform sliding sideways, its pose a function of level time"},
    {"boost", K::Boost, kBoost, "road with a \"Boost\" pad; the racing line boosts here"},
    {"checkpoint", K::Checkpoint, kGate, "a \"Checkpoint\" gate"},
    {"coins", K::Coins, kCoins, "flat road with a row of coins (\"Coin\", or \"GameCoins\" with tag)"},
    {"stop", K::Stop, kGate, "the \"CarStop\" line where the countdown starts"},
    {"finish", K::Finish, kFinish, "the \"LevelComplete\" line, the run-out and the \"DriverDance\" stage"},
    {"cinematic", K::Cinematic, kGate, "a \"CinematicCameraSwitch\" gate (slow-motion camera)"},
    {"pointer", K::BoostPointer, kGate, "a \"BoostPointer\" gate: the game all but stops until boost is pressed"},
    {"loop", K::Loop, kLoop, "a full vertical loop of road, its exit shifted sideways past its entry"},
    {"halfpipe", K::Halfpipe, kHalfpipe, "road with a U-shaped cross-section: curved walls on both sides"},
    {"turntable", K::Turntable, kTurntable, "a square platform turning about its centre (\"RotatingRamp\")"},
    {"herostunt", K::HeroStunt, kHeroStunt, "a \"HeroStunt\" mark: a figure beside the road rises and performs"},
    {"flip", K::Flip, kGate, "a \"Flip\" gate (\"FlipVertical\" with tag): the flip show of vehicle 0"},
    {"card", K::Card, kCard, "a playing-card pick-up (\"card1\" to \"card3\") and the card it shows"},
};

// Names are compared letter by letter, odd spellings included, so correcting one here would refuse
// the level files that use it.
const char* const kScenery[] = {"Rotate",        "Rotate_Circle",      "RotatingRamp",      "AnimateMaterial",
                                "Texture_Move",  "Particle_Handler",   "AnimateHeli",       "AnimationAirepllane",
                                "AnimateBaloon", "AnimationAireplane", "AnimationGateOpen", "PunchMovement"};

std::string Known() {
  std::string s;
  for (const SegmentKind& k : kKinds) s += (s.empty() ? "" : ", ") + std::string(k.name);
  return s;
}

void ReadSegment(engine::ContentReader& r, TrackSegment& out) {
  const std::string name = r.String("kind");
  const SegmentKind* kind = nullptr;
  for (const SegmentKind& k : kKinds)
    if (name == k.name) kind = &k;
  if (!kind) {
    // If "kind" was missing or not a string, the reader already holds that error, and an
    // unknown-kind message would only hide the cause.
    if (r.ok()) r.Fail(r.where() + "/kind", "unknown segment kind '" + name + "' (kinds: " + Known() + ")");
    return;
  }
  out.kind = kind->kind;
  // This has to come before the keys are read: an optional key falls back to what its member
  // already holds, so a finish without a length gets 30 m.
  if (out.kind == K::Finish) out.length = 30;
  for (const auto& item : r.value().items()) {
    const std::string& key = item.key();
    // The tag is text and the key tables hold numbers, so it is let through here for the two kinds
    // that read it further down.
    if (key == "kind" || ((out.kind == K::Coins || out.kind == K::Flip) && key == "tag")) continue;
    const bool known =
        std::any_of(kind->keys.begin(), kind->keys.end(), [&](const SegmentKey& k) { return key == k.key; });
    if (!known) r.Fail(r.where() + "/" + key, "not a key of a " + name + " segment");
  }
  // Each entry's member pointer says which field to fill, so one loop serves all kinds.
  for (const SegmentKey& k : kind->keys)
    out.*k.member = k.required ? r.Float(k.key, k.min, k.max) : r.Float(k.key, k.min, k.max, out.*k.member);
  if (out.kind == K::Coins) {
    // Table values are floats, so a count of 2.5 passes the range check and has to be refused
    // here.
    if (out.count != std::floor(out.count)) r.Fail(r.where() + "/count", "must be a whole number");
    const std::string tag = r.String("tag", "Coin");
    if (tag != "Coin" && tag != "GameCoins") r.Fail(r.where() + "/tag", "must be \"Coin\" or \"GameCoins\"");
    out.gameCoins = tag == "GameCoins";
  }
  if (out.kind == K::Flip) {
    const std::string tag = r.String("tag", "Flip");
    if (tag != "Flip" && tag != "FlipVertical") r.Fail(r.where() + "/tag", "must be \"Flip\" or \"FlipVertical\"");
    out.vertical = tag == "FlipVertical";
  }
}

// What a recipe's segments ask of each other, once each has been read.
void CheckSegments(engine::ContentReader& r, const LevelRecipe& recipe) {
  int heroStunts = 0;
  // Indexed by card number, so slot 0 stays unused. The range check on reading has already limited
  // the number to 1 to 3, which keeps the index inside the array.
  bool cards[4] = {};
  for (std::size_t i = 0; i < recipe.segments.size(); ++i) {
    const TrackSegment& s = recipe.segments[i];
    const std::string at = "/segments/" + std::to_string(i);
    if (s.kind == K::Card) {
      const int n = static_cast<int>(s.number);
      if (n != s.number)
        r.Fail(at + "/number", "must be 1, 2 or 3");
      else if (std::exchange(cards[n], true))
        r.Fail(at + "/number", "a level has one card of each number (each shows its own \"PlayingCardAnimation\")");
    }
    // Testing for exactly 2 reports the second mark once, and not again for a third.
    if (s.kind == K::HeroStunt && ++heroStunts == 2)
      r.Fail(at, "a level has at most one \"herostunt\" (the vehicle carries one performance)");
    if (s.kind != K::Loop) continue;
    // An offset of 0 is exempt because LoopShift replaces it with a width that clears the entry.
    // On a road 12 m wide, any other offset must be at least 13.
    if (s.offset != 0 && s.offset < recipe.roadWidth + 1)
      r.Fail(at + "/offset", "must be at least the road width and 1 m, so the exit clears the entry");
    const float speed = s.speed > 0 ? s.speed : recipe.cruiseSpeed;
    // A loop of radius 10 needs about 79.7 km/h, which the message rounds up to 80. A loop without
    // a speed of its own is judged by the cruise speed, so lowering that can make a level fail
    // here.
    if (speed < LoopEntrySpeed(s.radius))
      r.Fail(at + "/speed", "a loop of radius " + std::to_string(static_cast<int>(s.radius)) + " needs at least " +
                                std::to_string(static_cast<int>(std::ceil(LoopEntrySpeed(s.radius)))) + " km/h");
  }
}

void ReadScenery(engine::ContentReader& r, SceneryItem& out) {
  out.behaviour = r.String("behaviour");
  // Skipped once an error is held, so a missing behaviour is not reported as an unknown one too.
  if (r.ok() && std::find(std::begin(kScenery), std::end(kScenery), out.behaviour) == std::end(kScenery)) {
    std::string known;
    for (const char* b : kScenery) known += (known.empty() ? "" : ", ") + std::string(b);
    r.Fail(r.where() + "/behaviour", "unknown scenery behaviour '" + out.behaviour + "' (known: " + known + ")");
  }
  // Optional keys fall back to the behaviour's name here and to the item's own defaults for size
  // and colour below.
  out.name = r.String("name", out.behaviour);
  out.position = r.Vec3("position");
  out.size = r.Vec3("size", out.size);
  if (out.size.x <= 0 || out.size.y <= 0 || out.size.z <= 0) r.Fail(r.where() + "/size", "must be above 0");
  out.heading = r.Float("heading", -360, 360, 0);
  out.speed = r.Float("speed", -1000, 1000, 0);
  out.color = r.Colour("color", out.color);
}

void ReadProp(engine::ContentReader& r, PropItem& out) {
  static const std::set<std::string> kKeys = {"kind", "position", "yaw", "scale"};
  for (const auto& [key, value] : r.value().items())
    if (!kKeys.contains(key)) r.Fail(r.where() + "/" + key, "not a key of a prop");
  const std::string kind = r.String("kind");
  // A successful KindOf also fills out.kind, which the scale test below and later CheckProps
  // depend on.
  if (r.ok() && !Props::KindOf(kind, &out.kind))
    r.Fail(r.where() + "/kind", "unknown prop kind '" + kind + "' (kinds: " + Props::KindNames() + ")");
  out.position = r.Vec3("position");
  out.yaw = r.Float("yaw", -360, 360, 0);
  // It is the presence of the key that counts: even a scale of 1 is refused for a kind of fixed
  // size.
  if (r.ok() && r.Has("scale") && !Props::Scalable(out.kind))
    r.Fail(r.where() + "/scale", "a " + kind + " has one size");
  out.scale = r.Float("scale", 0.5f, 4, 1);
}

// Props are only looked at, but one standing on the road would be driven through.
void CheckProps(engine::ContentReader& r, const LevelRecipe& recipe) {
  const auto placed = LayOut(recipe);
  for (std::size_t i = 0; i < recipe.props.size(); ++i) {
    const PropItem& p = recipe.props[i];
    // A prop needs its scaled reach plus 1 m of clearance. With a reach of 2 m and a scale of 1.5
    // that is 4 m, so a foot 3.5 m from the road is refused.
    const float needs = Props::Reach(p.kind) * p.scale + 1;
    const float room = Props::RoomFromTrack(recipe, placed, p.position);
    if (room < needs) {
      char text[160];
      // A negative room means the foot stands within the road; the message prints the distance
      // without its sign and says "inside" instead.
      std::snprintf(text, sizeof text,
                    "on the driven line: it reaches %.1f m from its foot, which is %.1f m %s the road", needs - 1,
                    std::abs(room), room < 0 ? "inside" : "from");
      r.Fail("/props/" + std::to_string(i) + "/position", text);
    }
  }
}

engine::Vector3 RaisedAbove(const engine::Vector3& road) {
  return road + engine::Vector3(0, 0.5f, 0);
}

// Points about every 4 m along each segment, at the segment's speed.
std::vector<RacingLinePoint> RacingLineOf(const LevelRecipe& recipe) {
  std::vector<RacingLinePoint> line;
  const auto placed = LayOut(recipe);
  // Carries the speed of the previous segment, so that a gap and the landing after it can both
  // inherit the take-off's.
  float before = recipe.cruiseSpeed;
  for (std::size_t i = 0; i < recipe.segments.size(); ++i) {
    const TrackSegment& s = recipe.segments[i];
    const SegmentPlacement& p = placed[i];
    // A jump is flown at the take-off's speed: a slower gap or landing ahead would brake the vehicle
    // before the lip.
    const bool flown = s.kind == K::Gap || s.kind == K::Landing;
    // A segment's own speed comes first, then the inherited one for a jump, then the cruise speed.
    // After a ramp at 120, a gap and a landing without speeds stay at 120, and a following
    // straight returns to cruise.
    const float speed = s.speed > 0 ? s.speed : flown ? before : recipe.cruiseSpeed;
    before = speed;
    const bool boost = s.kind == K::Boost;
    const bool hold = s.kind == K::Ramp || s.kind == K::Gap;
    if (s.kind == K::Loop) {
      // Round the circle, half a metre off the road toward its centre; boosting keeps the speed up.
      const float shift = LoopShift(recipe, s);
      // The circumference divided by 4 m, rounded up: radius 10 gives 62.8 / 4, so 16 points.
      const int steps = std::max(8, static_cast<int>(std::ceil(2 * 3.14159f * s.radius / 4)));
      // The count stops short of the segment's end, since the next segment's first point lies
      // there; the curve and straight loops below do the same. The very last end is added after
      // the main loop.
      for (int k = 0; k < steps; ++k) {
        const LoopPoint at = LoopAt(p, s.radius, shift, static_cast<float>(k) / static_cast<float>(steps));
        line.push_back({at.position + at.normal * 0.5f, speed, true, true});
      }
      continue;
    }
    if (s.kind == K::Curve) {
      // The arc length in 4 m steps: 90 degrees at radius 30 is 47.1 m, so 12 points. The absolute
      // value lets left turns, with their negative angle, count alike.
      const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(s.angle) * s.radius * 3.14159f / 180 / 4)));
      const float side = s.angle > 0 ? 1.0f : -1.0f;
      // The centre lies to the right of the start for a right turn and to the left for a left
      // turn; side carries that sign through the formulas.
      const engine::Vector3 centre = p.start + Right(p.heading) * (side * s.radius);
      for (int k = 0; k < steps; ++k) {
        const float h = p.heading + s.angle * static_cast<float>(k) / static_cast<float>(steps);
        line.push_back({RaisedAbove(centre - Right(h) * (side * s.radius)), speed, boost});
      }
      continue;
    }
    // The distance between the two ends includes the climb or fall, so a ramp is sampled along its
    // slope and not along the ground.
    const float length = glm::length(p.end - p.start);
    // A gate has no length: a point of its own would drag the speed of a fast run to the cruise speed.
    if (length < 1e-3f) continue;
    // A segment of 10 m gets 3 steps, with points at 0, 3.3 and 6.7 m.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / 4)));
    for (int k = 0; k < steps; ++k) {
      const float f = static_cast<float>(k) / static_cast<float>(steps);
      line.push_back({RaisedAbove(p.start + (p.end - p.start) * f), speed, boost, hold});
    }
  }
  // The line closes with a target speed of 0 at the end of the track.
  if (!placed.empty()) line.push_back({RaisedAbove(placed.back().end), 0, false});
  return line;
}

// Reduces the structured content error to its message, for callers whose Result carries plain
// text.
engine::Result<LevelRecipe> Refused(const engine::ContentError& e) {
  return engine::Error{e.Message()};
}

}  // namespace

std::span<const SegmentKind> SegmentKinds() {
  return kKinds;
}

// The least speed at the foot of a frictionless loop that keeps a body on the road at the top. The
// top needs v² = g·r and the climb of 2r costs another 4·g·r, hence the 5; 3.6 turns m/s into
// km/h.
float LoopEntrySpeed(float radius) {
  return std::sqrt(5 * 9.81f * radius) * 3.6f;
}

// Turns the default offset of 0 into a real distance: a road 12 m wide gets a shift of 16 m. Code
// that needs the shift must ask here and not read the offset, or the exit would land on the entry.
float LoopShift(const LevelRecipe& recipe, const TrackSegment& loop) {
  return loop.offset > 0 ? loop.offset : recipe.roadWidth + 4;
}

// Unrolled flat, the loop is a straight line that runs one circumference forward and one shift
// sideways; this is the angle between the two in degrees. Radius 10 and shift 16 give about 14.3.
float LoopLean(float radius, float shift) {
  return glm::degrees(std::atan2(shift, 2 * 3.14159265f * radius));
}

// Gives the road's position and its inward normal at a fraction of the loop, from 0 at the entry
// to 1 at the exit.
LoopPoint LoopAt(const SegmentPlacement& p, float radius, float shift, float turn) {
  // A helix round a level cylinder whose axis is turned back by the lean, so the road enters and leaves
  // along the track's heading. A helix is a straight line on its cylinder: a vehicle holds it without
  // steering.
  const float axisHeading = p.heading - LoopLean(radius, shift);
  const float a = 2 * 3.14159265f * turn;
  const engine::Vector3 fwd = Forward(axisHeading), up{0, 1, 0};
  // At turn 0 this is the segment's start. At 0.5 it is 2 radii higher and half the shift across,
  // and at 1 it is back at the starting height with the full shift made.
  const engine::Vector3 at =
      p.start + fwd * (radius * std::sin(a)) + up * (radius * (1 - std::cos(a))) + Right(axisHeading) * (shift * turn);
  // The normal points at the circle's axis: up at the entry, backwards after a quarter turn and
  // down at the top.
  return {at, up * std::cos(a) - fwd * std::sin(a)};
}

// Headings turn clockwise seen from above: 0 faces +z and 90 faces +x.
engine::Vector3 Forward(float headingDeg) {
  const float h = glm::radians(headingDeg);
  return {std::sin(h), 0, std::cos(h)};
}

// The same as Forward at 90 degrees more: heading 0 has +x on its right, heading 90 has -z.
engine::Vector3 Right(float headingDeg) {
  const float h = glm::radians(headingDeg);
  return {std::cos(h), 0, -std::sin(h)};
}

// Returns one placement per segment in the same order, so callers can use one index for both
// lists.
std::vector<SegmentPlacement> LayOut(const LevelRecipe& recipe) {
  std::vector<SegmentPlacement> out;
  engine::Vector3 at = recipe.start;
  float heading = recipe.startHeading;
  for (const TrackSegment& s : recipe.segments) {
    // The placement starts with no length and no turn, so a kind that changes neither can simply
    // break below.
    SegmentPlacement p{at, heading, at, heading};
    const engine::Vector3 fwd = Forward(heading);
    switch (s.kind) {
      case K::Curve: {
        const float side = s.angle > 0 ? 1.0f : -1.0f;
        const engine::Vector3 centre = at + Right(heading) * (side * s.radius);
        p.endHeading = heading + s.angle;
        // Stepping back from the centre along the new right-hand direction gives the end. From the
        // origin at heading 0, a right turn of 90 degrees with radius 20 has its centre at x = 20
        // and ends at x = 20, z = 20.
        p.end = centre - Right(p.endHeading) * (side * s.radius);
        break;
      }
      case K::Ramp:
        // The length is measured along the ground, so the height comes from the tangent: 20 m at
        // 10 degrees rises about 3.5 m.
        p.end = at + fwd * s.length + engine::Vector3(0, s.length * std::tan(glm::radians(s.angle)), 0);
        break;
      case K::Landing:
        p.end = at + fwd * s.length - engine::Vector3(0, s.length * std::tan(glm::radians(s.angle)), 0);
        break;
      case K::Gap:
        // A negative drop puts the far side higher than the take-off.
        p.end = at + fwd * s.length - engine::Vector3(0, s.drop, 0);
        break;
      case K::Coins:
        // One spacing is counted per coin: 5 coins 3 m apart take up 15 m of road, not 12.
        p.end = at + fwd * (s.count * s.spacing);
        break;
      case K::Loop:
        // The exit lies beside the entry, at the same height and with the same heading. It has to
        // agree with LoopAt at turn 1, or the next segment would not join the loop's road.
        p.end = at + Right(heading - LoopLean(s.radius, LoopShift(recipe, s))) * LoopShift(recipe, s);
        break;
      case K::HeroStunt:
      case K::Flip:
      case K::Card:
      case K::Checkpoint:
      case K::Stop:
      case K::Cinematic:
      case K::BoostPointer:
        break;
      // Straight, mover, boost, finish, halfpipe and turntable run level and straight ahead.
      default:
        p.end = at + fwd * s.length;
    }
    at = p.end;
    heading = p.endHeading;
    out.push_back(p);
  }
  return out;
}

// Mode 0 picks the first set and any other value the second; ContentFolder and LoadRecipe split
// the modes in the same way.
std::string ResourceFolder(int mode) {
  return mode == 0 ? "ScriptableObj/Levels_Mode1/" : "ScriptableObj/Levels_Mode2/";
}

std::string ContentFolder(int mode) {
  return std::string(kFolder) + (mode == 0 ? "/Levels_Mode1" : "/Levels_Mode2");
}

std::vector<std::string> LevelFiles(int mode) {
  std::vector<std::string> files;
  std::error_code ec;
  const std::filesystem::path folder = engine::Files::ContentFolder() / ContentFolder(mode);
  // The error code keeps a missing folder from throwing; the list then comes back empty, and the
  // loaders report that there is no such level.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files.push_back(ContentFolder(mode) + "/" + entry.path().filename().string());
  // The directory gives its entries in no fixed order, and the place in this list is the level's
  // index. Sorting is by text, so "10.json" would come before "2.json" and numbers in file names
  // need leading zeros.
  std::sort(files.begin(), files.end());
  return files;
}

engine::Result<LevelRecipe, engine::ContentError> ReadRecipe(const engine::ContentFile& file, bool freeMap) {
  LevelRecipe recipe;
  recipe.file = file.name();
  recipe.freeMode = freeMap;
  engine::ContentReader r(file.root(), file.name());
  // This must come before the keys are walked, since the rest of the function takes the root to be
  // an object.
  if (!file.root().is_object()) return engine::Error{engine::ContentError{file.name(), "", "expected an object"}};
  static const std::set<std::string> kTop = {"version",     "time",    "lives",    "roadWidth", "cruiseSpeed",
                                             "start",       "heading", "segments", "scenery",   "ground",
                                             "description", "ramps",   "props"};
  // An unknown key is an error and not ignored, so a misspelt optional key cannot quietly leave
  // its default in force.
  for (const auto& [key, value] : file.root().items())
    if (!kTop.contains(key)) r.Fail("/" + key, "not a key of a level file");
  r.Int("version", 1, 1);
  // Free mode loads no level data: no timer, and the controller's own 3 lives.
  recipe.level.time = freeMap ? r.Int("time", 0, 3600, 0) : r.Int("time", 1, 3600);
  recipe.level.lives = freeMap ? r.Int("lives", 1, 10, 3) : r.Int("lives", 1, 10);
  recipe.roadWidth = r.Float("roadWidth", 4, 60, recipe.roadWidth);
  recipe.cruiseSpeed = r.Float("cruiseSpeed", 10, 300, recipe.cruiseSpeed);
  recipe.start = r.Vec3("start", recipe.start);
  recipe.startHeading = r.Float("heading", -360, 360, 0);
  recipe.ground = r.Bool("ground", false);
  // Read for its type check alone; the text is not kept.
  r.String("description", "");
  // The final argument asks for at least one segment, which the layout and the racing line then
  // have to work with.
  r.Array(
      "segments",
      [&](engine::ContentReader& s, std::size_t) {
        TrackSegment seg;
        ReadSegment(s, seg);
        recipe.segments.push_back(seg);
      },
      1);
  if (r.Has("scenery"))
    r.Array("scenery", [&](engine::ContentReader& s, std::size_t) {
      SceneryItem item;
      ReadScenery(s, item);
      recipe.scenery.push_back(item);
    });
  if (r.Has("ramps"))
    r.Array("ramps", [&](engine::ContentReader& s, std::size_t) {
      FreeRamp ramp;
      static const std::set<std::string> kKeys = {"position", "heading", "length", "angle", "width"};
      for (const auto& [key, value] : s.value().items())
        if (!kKeys.contains(key)) s.Fail(s.where() + "/" + key, "not a key of a ramp");
      ramp.position = s.Vec3("position");
      ramp.heading = s.Float("heading", -360, 360, ramp.heading);
      ramp.length = s.Float("length", 2, 100, ramp.length);
      ramp.angle = s.Float("angle", 1, 30, ramp.angle);
      ramp.width = s.Float("width", 2, 60, ramp.width);
      recipe.ramps.push_back(ramp);
    });
  if (r.Has("props"))
    r.Array("props", [&](engine::ContentReader& s, std::size_t) {
      PropItem prop;
      ReadProp(s, prop);
      recipe.props.push_back(prop);
    });
  if (r.ok()) CheckSegments(r, recipe);
  if (r.ok() && !freeMap) {
    auto count = [&](K kind) {
      // Counted by kind for the car modes, where the countdown starts at the stop line and the run
      // ends at the finish. A free map needs neither.
      return std::count_if(recipe.segments.begin(), recipe.segments.end(),
                           [&](const TrackSegment& s) { return s.kind == kind; });
    };
    if (count(K::Stop) != 1) r.Fail("/segments", "needs exactly one \"stop\" segment");
    if (count(K::Finish) != 1) r.Fail("/segments", "needs exactly one \"finish\" segment");
  }
  if (!r.ok()) return engine::Error{*r.error()};
  // Waits for a recipe without errors, because step counts and loop points come straight from
  // lengths, angles and radii.
  recipe.racingLine = RacingLineOf(recipe);
  CheckProps(r, recipe);
  // A second test is needed because CheckProps can add an error after the first one has passed.
  if (!r.ok()) return engine::Error{*r.error()};
  return recipe;
}

namespace {
// Opens and reads one file, and turns an error from either step into the same plain text, so the
// public loaders have one kind of failure to pass on.
engine::Result<LevelRecipe> Load(const std::string& relative, bool freeMap = false) {
  auto file = engine::ContentFile::Open(relative);
  if (!file) return Refused(file.error());
  auto recipe = ReadRecipe(*file, freeMap);
  if (!recipe) return Refused(recipe.error());
  // The two Result types differ in their error, so the recipe itself is moved out and wrapped
  // anew.
  return std::move(*recipe);
}
}  // namespace

engine::Result<LevelRecipe> LoadRecipe(int mode, int index) {
  const std::vector<std::string> files = LevelFiles(mode);
  // The index is checked against the files present at this moment, as the folder is listed again
  // on each call. An empty or missing folder therefore ends here too, reported as 0 levels.
  if (index < 0 || index >= static_cast<int>(files.size()))
    return engine::Error{ContentFolder(mode) + ": no level of index " + std::to_string(index) + " (" +
                         std::to_string(files.size()) + " levels)"};
  auto recipe = Load(files[index]);
  if (!recipe) return recipe;
  // Stored after loading, because the file does not say which mode or index it belongs to.
  recipe->mode = mode == 0 ? 0 : 1;
  recipe->index = index;
  return recipe;
}

engine::Result<LevelRecipe> LoadFreeMap() {
  return Load(kFreeMapFile, true);
}

engine::Result<std::vector<Level>> LoadLevels(int mode) {
  std::vector<Level> levels;
  const std::vector<std::string> files = LevelFiles(mode);
  if (files.empty()) return engine::Error{ContentFolder(mode) + ": no level files"};
  for (int i = 0; i < static_cast<int>(files.size()); ++i) {
    // Loads by index, so an entry's place in the result is the index LoadRecipe takes. Each file
    // gets the full check, and the first bad one fails the whole list, as leaving it out would
    // shift the levels after it.
    auto recipe = LoadRecipe(mode, i);
    if (!recipe) return engine::Error{recipe.error()};
    levels.push_back(recipe->level);
  }
  return levels;
}

}  // namespace LevelContent
