#include "gameplay/LevelContent.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/Files.h"

namespace LevelContent {

namespace {

using S = TrackSegment;
using K = TrackSegment::Kind;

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
const SegmentKey kFinish[] = {{"length", &S::length, 10, 500, false, "metres of run-out after the line"}, kSpeed};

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
};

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
    if (r.ok()) r.Fail(r.where() + "/kind", "unknown segment kind '" + name + "' (kinds: " + Known() + ")");
    return;
  }
  out.kind = kind->kind;
  if (out.kind == K::Finish) out.length = 30;
  for (const auto& item : r.value().items()) {
    const std::string& key = item.key();
    if (key == "kind" || (out.kind == K::Coins && key == "tag")) continue;
    const bool known =
        std::any_of(kind->keys.begin(), kind->keys.end(), [&](const SegmentKey& k) { return key == k.key; });
    if (!known) r.Fail(r.where() + "/" + key, "not a key of a " + name + " segment");
  }
  for (const SegmentKey& k : kind->keys)
    out.*k.member = k.required ? r.Float(k.key, k.min, k.max) : r.Float(k.key, k.min, k.max, out.*k.member);
  if (out.kind == K::Coins) {
    if (out.count != std::floor(out.count)) r.Fail(r.where() + "/count", "must be a whole number");
    const std::string tag = r.String("tag", "Coin");
    if (tag != "Coin" && tag != "GameCoins") r.Fail(r.where() + "/tag", "must be \"Coin\" or \"GameCoins\"");
    out.gameCoins = tag == "GameCoins";
  }
}

void ReadScenery(engine::ContentReader& r, SceneryItem& out) {
  out.behaviour = r.String("behaviour");
  if (r.ok() && std::find(std::begin(kScenery), std::end(kScenery), out.behaviour) == std::end(kScenery)) {
    std::string known;
    for (const char* b : kScenery) known += (known.empty() ? "" : ", ") + std::string(b);
    r.Fail(r.where() + "/behaviour", "unknown scenery behaviour '" + out.behaviour + "' (known: " + known + ")");
  }
  out.name = r.String("name", out.behaviour);
  out.position = r.Vec3("position");
  out.size = r.Vec3("size", out.size);
  if (out.size.x <= 0 || out.size.y <= 0 || out.size.z <= 0) r.Fail(r.where() + "/size", "must be above 0");
  out.heading = r.Float("heading", -360, 360, 0);
  out.speed = r.Float("speed", -1000, 1000, 0);
  out.color = r.Colour("color", out.color);
}

engine::Vector3 RaisedAbove(const engine::Vector3& road) {
  return road + engine::Vector3(0, 0.5f, 0);
}

// Points about every 4 m along each segment, at the segment's speed.
std::vector<RacingLinePoint> RacingLineOf(const LevelRecipe& recipe) {
  std::vector<RacingLinePoint> line;
  const auto placed = LayOut(recipe);
  for (std::size_t i = 0; i < recipe.segments.size(); ++i) {
    const TrackSegment& s = recipe.segments[i];
    const SegmentPlacement& p = placed[i];
    const float speed = s.speed > 0 ? s.speed : recipe.cruiseSpeed;
    const bool boost = s.kind == K::Boost;
    if (s.kind == K::Curve) {
      const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(s.angle) * s.radius * 3.14159f / 180 / 4)));
      const float side = s.angle > 0 ? 1.0f : -1.0f;
      const engine::Vector3 centre = p.start + Right(p.heading) * (side * s.radius);
      for (int k = 0; k < steps; ++k) {
        const float h = p.heading + s.angle * static_cast<float>(k) / static_cast<float>(steps);
        line.push_back({RaisedAbove(centre - Right(h) * (side * s.radius)), speed, boost});
      }
      continue;
    }
    const float length = glm::length(p.end - p.start);
    const int steps = std::max(1, static_cast<int>(std::ceil(length / 4)));
    for (int k = 0; k < steps; ++k) {
      const float f = static_cast<float>(k) / static_cast<float>(steps);
      line.push_back({RaisedAbove(p.start + (p.end - p.start) * f), speed, boost});
    }
  }
  if (!placed.empty()) line.push_back({RaisedAbove(placed.back().end), 0, false});
  return line;
}

engine::Result<LevelRecipe> Refused(const engine::ContentError& e) {
  return engine::Error{e.Message()};
}

}  // namespace

std::span<const SegmentKind> SegmentKinds() {
  return kKinds;
}

engine::Vector3 Forward(float headingDeg) {
  const float h = glm::radians(headingDeg);
  return {std::sin(h), 0, std::cos(h)};
}

engine::Vector3 Right(float headingDeg) {
  const float h = glm::radians(headingDeg);
  return {std::cos(h), 0, -std::sin(h)};
}

std::vector<SegmentPlacement> LayOut(const LevelRecipe& recipe) {
  std::vector<SegmentPlacement> out;
  engine::Vector3 at = recipe.start;
  float heading = recipe.startHeading;
  for (const TrackSegment& s : recipe.segments) {
    SegmentPlacement p{at, heading, at, heading};
    const engine::Vector3 fwd = Forward(heading);
    switch (s.kind) {
      case K::Curve: {
        const float side = s.angle > 0 ? 1.0f : -1.0f;
        const engine::Vector3 centre = at + Right(heading) * (side * s.radius);
        p.endHeading = heading + s.angle;
        p.end = centre - Right(p.endHeading) * (side * s.radius);
        break;
      }
      case K::Ramp:
        p.end = at + fwd * s.length + engine::Vector3(0, s.length * std::tan(glm::radians(s.angle)), 0);
        break;
      case K::Landing:
        p.end = at + fwd * s.length - engine::Vector3(0, s.length * std::tan(glm::radians(s.angle)), 0);
        break;
      case K::Gap:
        p.end = at + fwd * s.length - engine::Vector3(0, s.drop, 0);
        break;
      case K::Coins:
        p.end = at + fwd * (s.count * s.spacing);
        break;
      case K::Checkpoint:
      case K::Stop:
      case K::Cinematic:
      case K::BoostPointer:
        break;
      default:
        p.end = at + fwd * s.length;
    }
    at = p.end;
    heading = p.endHeading;
    out.push_back(p);
  }
  return out;
}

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
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files.push_back(ContentFolder(mode) + "/" + entry.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

engine::Result<LevelRecipe, engine::ContentError> ReadRecipe(const engine::ContentFile& file, bool freeMap) {
  LevelRecipe recipe;
  recipe.file = file.name();
  recipe.freeMode = freeMap;
  engine::ContentReader r(file.root(), file.name());
  if (!file.root().is_object()) return engine::Error{engine::ContentError{file.name(), "", "expected an object"}};
  static const std::set<std::string> kTop = {"version", "time",     "lives",   "roadWidth", "cruiseSpeed", "start",
                                             "heading", "segments", "scenery", "ground",    "description"};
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
  r.String("description", "");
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
  if (r.ok() && !freeMap) {
    auto count = [&](K kind) {
      return std::count_if(recipe.segments.begin(), recipe.segments.end(),
                           [&](const TrackSegment& s) { return s.kind == kind; });
    };
    if (count(K::Stop) != 1) r.Fail("/segments", "needs exactly one \"stop\" segment");
    if (count(K::Finish) != 1) r.Fail("/segments", "needs exactly one \"finish\" segment");
  }
  if (!r.ok()) return engine::Error{*r.error()};
  recipe.racingLine = RacingLineOf(recipe);
  return recipe;
}

namespace {
engine::Result<LevelRecipe> Load(const std::string& relative, bool freeMap = false) {
  auto file = engine::ContentFile::Open(relative);
  if (!file) return Refused(file.error());
  auto recipe = ReadRecipe(*file, freeMap);
  if (!recipe) return Refused(recipe.error());
  return std::move(*recipe);
}
}  // namespace

engine::Result<LevelRecipe> LoadRecipe(int mode, int index) {
  const std::vector<std::string> files = LevelFiles(mode);
  if (index < 0 || index >= static_cast<int>(files.size()))
    return engine::Error{ContentFolder(mode) + ": no level of index " + std::to_string(index) + " (" +
                         std::to_string(files.size()) + " levels)"};
  auto recipe = Load(files[index]);
  if (!recipe) return recipe;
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
    auto recipe = LoadRecipe(mode, i);
    if (!recipe) return engine::Error{recipe.error()};
    levels.push_back(recipe->level);
  }
  return levels;
}

}  // namespace LevelContent
