#include "gameplay/Props.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "core/FlagChangeHandler.h"
#include "gameplay/Rotate.h"
#include "gameplay/SkyMatchedGround.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"

using namespace engine;

namespace Props {

namespace {

constexpr Color kWhite{1, 1, 1, 1};

void Pose(GameObject* o, const Vector3& at, const Quaternion& rotation = {1, 0, 0, 0},
          const Vector3& scale = {1, 1, 1}) {
  o->transform().SetLocalPositionAndRotation(at, rotation);
  o->transform().SetLocalScale(scale);
}
void Turn(GameObject* o, const Quaternion& rotation) {
  o->transform().SetLocalRotation(rotation);
}

struct Model {
  GameObject* root;

  GameObject* Part(const char* name, MeshKind kind, const Vector3& at, const Vector3& size, Color color,
                   const char* texture = nullptr, Vector2 repeat = {1, 1}, Transform* parent = nullptr) {
    GameObject* o = CreateGameObject(name, parent ? parent : &root->transform());
    Pose(o, at, {1, 0, 0, 0}, size);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = kind;
    r->material().color = color;
    if (texture) {
      r->material().texture = texture;
      r->material().textureScale = repeat;
    }
    return o;
  }
};

void Tree(Model& m) {
  m.Part("Trunk", MeshKind::Cylinder, {0, 1.5f, 0}, {0.5f, 3, 0.5f}, kWhite, "surface/bark");
  m.Part("Crown", MeshKind::Sphere, {0, 4.2f, 0}, {3.6f, 3.4f, 3.6f}, kWhite, "surface/leaves", {3, 2});
  m.Part("Top", MeshKind::Sphere, {0.4f, 5.6f, -0.2f}, {2.2f, 2.0f, 2.2f}, {0.92f, 1, 0.9f, 1}, "surface/leaves");
}

void Pine(Model& m) {
  m.Part("Trunk", MeshKind::Cylinder, {0, 1, 0}, {0.45f, 2, 0.45f}, kWhite, "surface/bark");
  // Three tiers, narrowing upward: low-poly cones from squashed cylinders.
  const float tiers[][3] = {{2.6f, 3.4f, 1.6f}, {4.2f, 2.6f, 1.4f}, {5.6f, 1.7f, 1.2f}};
  for (const auto& t : tiers)
    m.Part("Tier", MeshKind::Cylinder, {0, t[0], 0}, {t[1], t[2], t[1]}, {0.75f, 0.9f, 0.8f, 1}, "surface/leaves");
}

void Rock(Model& m) {
  m.Part("Rock", MeshKind::Sphere, {0, 0.5f, 0}, {2.4f, 1.4f, 1.9f}, kWhite, "surface/rock");
  m.Part("Chip", MeshKind::Sphere, {1.1f, 0.3f, 0.5f}, {1.1f, 0.8f, 1.0f}, {0.9f, 0.9f, 0.9f, 1}, "surface/rock");
}

void Building(Model& m, float tint) {
  const Color wall{0.95f, 0.9f - 0.1f * tint, 0.82f - 0.2f * tint, 1};
  m.Part("Walls", MeshKind::Box, {0, 4, 0}, {10, 8, 8}, wall, "surface/windows", {4, 3});
  m.Part("Roof", MeshKind::Wedge, {0, 9, -2}, {10.6f, 2, 4.4f}, {0.75f, 0.28f, 0.22f, 1});
  GameObject* back = m.Part("RoofBack", MeshKind::Wedge, {0, 9, 2}, {10.6f, 2, 4.4f}, {0.75f, 0.28f, 0.22f, 1});
  Turn(back, Euler(0, 180, 0));
  m.Part("Door", MeshKind::Box, {0, 1.2f, -4.02f}, {1.6f, 2.4f, 0.1f}, {0.45f, 0.3f, 0.2f, 1});
}

void Stand(Model& m) {
  // Stepped seats facing -Z (the road), the crowd on each step, a roof on posts.
  for (int i = 0; i < 4; ++i) {
    const float y = 0.5f + static_cast<float>(i) * 0.9f, z = static_cast<float>(i) * 1.4f;
    m.Part("Step", MeshKind::Box, {0, y / 2, z}, {16, y, 1.4f}, {0.78f, 0.8f, 0.84f, 1});
    m.Part("Crowd", MeshKind::Box, {0, y + 0.45f, z + 0.2f}, {15.6f, 0.9f, 0.6f}, kWhite, "surface/crowd", {4, 1});
  }
  for (const float x : {-7.8f, 7.8f})
    m.Part("Post", MeshKind::Cylinder, {x, 3.5f, 5}, {0.3f, 7, 0.3f}, {0.85f, 0.85f, 0.9f, 1});
  m.Part("Roof", MeshKind::Box, {0, 7.1f, 2.6f}, {17, 0.25f, 6.4f}, {0.85f, 0.2f, 0.2f, 1}, "surface/bands", {8, 1});
}

void Flag(Model& m) {
  m.Part("Pole", MeshKind::Cylinder, {0, 3, 0}, {0.15f, 6, 0.15f}, {0.9f, 0.9f, 0.92f, 1});
  GameObject* cloth = CreateGameObject("Cloth", &m.root->transform());
  Pose(cloth, {1.2f, 5.2f, 0});
  m.Part("Picture", MeshKind::Quad, {0, 0, 0}, {2.4f, 1.5f, 1}, kWhite, "flags/USFlag", {1, 1}, &cloth->transform());
  cloth->AddComponent<FlagChangeHandler>();
}

void Helicopter(Model& m) {
  const Color body{0.9f, 0.25f, 0.18f, 1}, glass{0.35f, 0.55f, 0.75f, 1}, dark{0.2f, 0.2f, 0.22f, 1};
  m.Part("Body", MeshKind::Sphere, {0, 1.6f, 0}, {2.4f, 2.2f, 4}, body);
  m.Part("Glass", MeshKind::Sphere, {0, 1.9f, -1.3f}, {1.9f, 1.5f, 1.6f}, glass);
  m.Part("Tail", MeshKind::Box, {0, 1.9f, 3.8f}, {0.4f, 0.4f, 4.4f}, body);
  m.Part("Fin", MeshKind::Box, {0, 2.6f, 5.8f}, {0.15f, 1.4f, 0.8f}, body);
  for (const float x : {-0.9f, 0.9f}) m.Part("Skid", MeshKind::Box, {x, 0.1f, 0}, {0.15f, 0.15f, 3.6f}, dark);
  m.Part("Mast", MeshKind::Cylinder, {0, 2.95f, 0}, {0.25f, 0.5f, 0.25f}, dark);
  GameObject* rotor = CreateGameObject("Rotor", &m.root->transform());
  Pose(rotor, {0, 3.25f, 0});
  m.Part("BladeA", MeshKind::Box, {0, 0, 0}, {9, 0.06f, 0.35f}, dark, nullptr, {1, 1}, &rotor->transform());
  m.Part("BladeB", MeshKind::Box, {0, 0, 0}, {0.35f, 0.06f, 9}, dark, nullptr, {1, 1}, &rotor->transform());
  rotor->AddComponent<Rotate>();
}

void Aeroplane(Model& m) {
  const Color body{0.95f, 0.95f, 0.97f, 1}, stripe{0.15f, 0.4f, 0.85f, 1};
  Turn(m.Part("Fuselage", MeshKind::Cylinder, {0, 2, 0}, {1.6f, 9, 1.6f}, body), Euler(90, 0, 0));
  m.Part("Nose", MeshKind::Sphere, {0, 2, -4.5f}, {1.6f, 1.6f, 2}, stripe);
  m.Part("Wings", MeshKind::Box, {0, 1.9f, -0.5f}, {12, 0.2f, 2}, body);
  m.Part("WingStripe", MeshKind::Box, {0, 2.01f, -0.5f}, {12.02f, 0.02f, 0.5f}, stripe);
  m.Part("Tailplane", MeshKind::Box, {0, 2.2f, 4}, {4.4f, 0.15f, 1.1f}, body);
  m.Part("Fin", MeshKind::Box, {0, 3.3f, 4}, {0.15f, 2.2f, 1.3f}, stripe);
  GameObject* prop = CreateGameObject("Propeller", &m.root->transform());
  Pose(prop, {0, 2, -5.55f});
  m.Part("Blade", MeshKind::Box, {0, 0, 0}, {0.25f, 3, 0.08f}, {0.2f, 0.2f, 0.22f, 1}, nullptr, {1, 1},
         &prop->transform());
}

// Low mounds on the ground, in the ground's own picture (and colour, under every sky).
void Hill(Model& m) {
  const float mounds[][6] = {{0, 0, 0, 30, 9, 24}, {6, 0, 4, 18, 10, 16}, {-8, 0, -5, 14, 6, 12}};
  // The hills of a level share one: the first one's, on the object they are all placed under.
  GameObject& holder = m.root->transform().parent() ? m.root->transform().parent()->gameObject() : *m.root;
  auto* sky = holder.GetComponent<SkyMatchedGround>();
  if (!sky) sky = holder.AddComponent<SkyMatchedGround>();
  for (const auto& d : mounds) {
    GameObject* part = m.Part("Mound", MeshKind::Dome, {d[0], d[1], d[2]}, {d[3], d[4], d[5]}, kWhite, "surface/grass",
                              {d[3] / 20, d[5] / 20});
    sky->Add(part->GetComponent<MeshRenderer>());
  }
}

// A small generator of our own: the game's random source stays untouched, so runs keep their seeds.
struct Dice {
  std::uint64_t state;
  explicit Dice(const std::string& seed) : state(1469598103934665603ull) {
    for (const char c : seed) state = (state ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  float Next() {  // 0..1
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<float>((z ^ (z >> 31)) >> 40) / static_cast<float>(1ull << 24);
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

float DistanceToSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
  const glm::vec2 q(p.x, p.z), u(a.x, a.z), v(b.x, b.z);
  const glm::vec2 d = v - u;
  const float len2 = glm::dot(d, d);
  const float t = len2 > 0 ? std::clamp(glm::dot(q - u, d) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(q - (u + d * t));
}

// Name, whether a level may size it, and how far it reaches from its foot at size 1.
struct KindRow {
  std::string_view name;
  Kind kind;
  bool scalable;
  float reach;
};
constexpr KindRow kKinds[] = {{"tree", Kind::Tree, true, 2},
                              {"pine", Kind::Pine, true, 1.8f},
                              {"rock", Kind::Rock, true, 1.7f},
                              {"building", Kind::Building, true, 6.6f},
                              {"stand", Kind::Stand, false, 10.3f},
                              {"flag", Kind::Flag, false, 2.5f},
                              {"helicopter", Kind::Helicopter, true, 6.2f},
                              {"aeroplane", Kind::Aeroplane, true, 6.5f},
                              {"hill", Kind::Hill, true, 16}};
// Row() looks a kind up by its number: one row per kind, in the enum's order.
constexpr bool InKindOrder() {
  for (std::size_t i = 0; i < std::size(kKinds); ++i)
    if (static_cast<std::size_t>(kKinds[i].kind) != i) return false;
  return std::size(kKinds) == static_cast<std::size_t>(Kind::Hill) + 1;
}
static_assert(InKindOrder());

const KindRow& Row(Kind kind) {
  return kKinds[static_cast<int>(kind)];
}

}  // namespace

bool KindOf(std::string_view name, Kind* kind) {
  for (const KindRow& row : kKinds)
    if (row.name == name) {
      *kind = row.kind;
      return true;
    }
  return false;
}

std::string KindNames() {
  std::string names;
  for (const KindRow& row : kKinds) names += (names.empty() ? "" : ", ") + std::string(row.name);
  return names;
}

bool Scalable(Kind kind) {
  return Row(kind).scalable;
}

float Reach(Kind kind) {
  return Row(kind).reach;
}

float RoomFromTrack(const LevelRecipe& recipe, const std::vector<LevelContent::SegmentPlacement>& placed,
                    const Vector3& p) {
  using K = TrackSegment::Kind;
  const float road = recipe.roadWidth / 2;
  float room = 1e9f;
  for (std::size_t i = 0; i < placed.size() && i < recipe.segments.size(); ++i) {
    const TrackSegment& s = recipe.segments[i];
    // How far each piece reaches out from its centre line.
    const float half = s.kind == K::Halfpipe    ? road + s.radius
                       : s.kind == K::Turntable ? s.length * 0.7072f
                       : s.kind == K::Mover     ? road + 2 * s.amplitude
                                                : road;
    room = std::min(room, DistanceToSegment(p, placed[i].start, placed[i].end) - half);
  }
  for (std::size_t i = 1; i < recipe.racingLine.size(); ++i)
    room =
        std::min(room, DistanceToSegment(p, recipe.racingLine[i - 1].position, recipe.racingLine[i].position) - road);
  return room;
}

// The solid part of a prop one can drive into, as a box in its own frame; none for those that stand
// only in the sky and for hills, too low to stop a wheel.
struct Solid {
  bool any;
  Vector3 centre, size;
};
constexpr Solid kSolids[] = {
    {true, {0, 1.5f, 0}, {0.5f, 3, 0.5f}},        // tree: the trunk
    {true, {0, 1, 0}, {0.45f, 2, 0.45f}},         // pine: the trunk
    {true, {0.2f, 0.5f, 0}, {2.2f, 1.2f, 1.7f}},  // rock
    {true, {0, 4, 0}, {10, 8, 8}},                // building: the walls
    {true, {0, 1.75f, 2.1f}, {16, 3.5f, 5.6f}},   // stand: the steps
    {true, {0, 3, 0}, {0.15f, 6, 0.15f}},         // flag: the pole
    {false, {}, {}},                              // helicopter
    {false, {}, {}},                              // aeroplane
    {false, {}, {}},                              // hill
};
static_assert(std::size(kSolids) == static_cast<std::size_t>(Kind::Hill) + 1, "one row per kind");

GameObject* Build(Kind kind, Transform* parent, const Vector3& at, float heading, float size, bool solid) {
  static constexpr const char* kObjectNames[] = {"PropTree",       "PropPine",      "PropRock",
                                                 "PropBuilding",   "PropStand",     "PropFlag",
                                                 "PropHelicopter", "PropAeroplane", "PropHill"};
  GameObject* root = CreateGameObject(kObjectNames[static_cast<int>(kind)], parent);
  Pose(root, at, Euler(0, heading, 0), Vector3(size));
  Model m{root};
  switch (kind) {
    case Kind::Tree:
      Tree(m);
      break;
    case Kind::Pine:
      Pine(m);
      break;
    case Kind::Rock:
      Rock(m);
      break;
    case Kind::Building:
      Building(m, std::fmod(std::abs(at.x + at.z), 3.0f) / 3);
      break;
    case Kind::Stand:
      Stand(m);
      break;
    case Kind::Flag:
      Flag(m);
      break;
    case Kind::Helicopter:
      Helicopter(m);
      break;
    case Kind::Aeroplane:
      Aeroplane(m);
      break;
    case Kind::Hill:
      Hill(m);
      break;
  }
  if (const Solid& s = kSolids[static_cast<int>(kind)]; solid && s.any) {
    auto* box = root->AddComponent<BoxCollider>();
    box->center = s.centre;
    box->size = s.size;
    box->isStatic = true;  // scenery never moves: read once
  }
  return root;
}

std::vector<Placement> Dress(const LevelRecipe& recipe, const std::vector<LevelContent::SegmentPlacement>& placed,
                             float groundY, float clearance) {
  Dice dice(recipe.file.empty() ? std::string("level") : recipe.file);
  std::vector<Placement> out;
  for (const PropItem& p : recipe.props) out.push_back({p.kind, p.position, p.yaw, p.scale});
  const float room = clearance - recipe.roadWidth / 2;
  // Clear of the road by `margin` more than the clearance, and of every prop placed so far.
  const auto clear = [&](const Vector3& p, float margin, Kind kind, float size) {
    if (RoomFromTrack(recipe, placed, p) < room + margin) return false;
    for (const Placement& o : out)
      if (std::hypot(p.x - o.at.x, p.z - o.at.z) < Reach(kind) * size + Reach(o.kind) * o.size) return false;
    return true;
  };
  const auto add = [&](Kind kind, const Vector3& at, float heading, float size, float margin) {
    if (clear(at, margin, kind, size)) out.push_back({kind, at, heading, size});
  };
  const float pad = 55;  // the start pad is 120 m square; keep props inside it
  const Vector3 start = recipe.start;
  const Vector3 fwd = LevelContent::Forward(recipe.startHeading), right = LevelContent::Right(recipe.startHeading);
  // At the stop line, where the countdown runs: a stand facing the road on each side just past it, and
  // flags along the road before and after it, far enough from the line that none fills the view.
  Vector3 stop = start + fwd * 45.0f;
  for (std::size_t i = 0; i < placed.size() && i < recipe.segments.size(); ++i)
    if (recipe.segments[i].kind == TrackSegment::Kind::Stop) stop = placed[i].start;
  stop.y = start.y;
  for (const float side : {-1.0f, 1.0f}) {
    // The stand's seats face its -Z: turned so that they look at the road.
    add(Kind::Stand, stop + right * (side * (recipe.roadWidth / 2 + 12)) + fwd * 10.0f,
        recipe.startHeading + (side > 0 ? 90.0f : -90.0f), 1, 8);
    for (const float along : {-40.0f, -24.0f, 18.0f, 34.0f})
      add(Kind::Flag, stop + right * (side * (recipe.roadWidth / 2 + 6)) + fwd * along,
          recipe.startHeading + (side > 0 ? 180.0f : 0.0f), 1, 1);
  }
  // The level's own look: which props its ground grows, in what share.
  struct Look {
    float building, tree, pine;  // shares, the rest rocks
  };
  static constexpr Look kLooks[] = {
      {0.08f, 0.45f, 0.3f},   // meadow
      {0.02f, 0.3f, 0.6f},    // forest
      {0.05f, 0.15f, 0.25f},  // rocky
      {0.3f, 0.4f, 0.15f},    // village
  };
  const Look look = kLooks[std::min<std::size_t>(3, static_cast<std::size_t>(dice.Next() * 4))];
  const auto pick = [&]() {
    const float roll = dice.Next();
    return roll < look.building                           ? Kind::Building
           : roll < look.building + look.tree             ? Kind::Tree
           : roll < look.building + look.tree + look.pine ? Kind::Pine
                                                          : Kind::Rock;
  };
  // On the pad's corners: a few trees and rocks.
  for (int i = 0; i < 10; ++i) {
    const Vector3 at = start + right * dice.Range(-pad, pad) + fwd * dice.Range(-pad, pad);
    const Kind k = dice.Next() < 0.7f ? Kind::Tree : Kind::Rock;
    const float heading = dice.Range(0, 360);
    add(k, at, heading, dice.Range(0.8f, 1.3f), 4);
  }
  // Along the track, on the ground: low hills further out, then groves of the level's props between them.
  // Under a track in the air the ground lies 60 m down and is seen from far, so there they grow bigger.
  const bool far = !recipe.ground;
  float toNextHill = dice.Range(0, 40);
  for (const LevelContent::SegmentPlacement& s : placed) {
    const Vector3 d = s.end - s.start;
    const float length = std::hypot(d.x, d.z);
    const Vector3 across = LevelContent::Right(s.heading);
    for (toNextHill -= far ? length : 0; toNextHill < 0; toNextHill += dice.Range(25, 50))
      for (const float side : {-1.0f, 1.0f}) {  // seen from up there, the plain shows on both sides at once
        Vector3 at = s.start + d * dice.Next() + across * (side * dice.Range(70, 260));
        at.y = groundY;
        const float heading = dice.Range(0, 360);
        add(Kind::Hill, at, heading, dice.Range(1.2f, 3), 20);
      }
    for (int i = 0; i < static_cast<int>(length / 16); ++i) {
      const float side = dice.Next() < 0.5f ? -1.0f : 1.0f;
      Vector3 centre =
          s.start + d * dice.Next() + across * (side * dice.Range(recipe.roadWidth / 2 + 14, far ? 95 : 70));
      centre.y = groundY;
      const int grove = 2 + static_cast<int>(dice.Next() * 5);
      for (int j = 0; j < grove; ++j) {
        const Kind k = pick();
        const Vector3 at = centre + Vector3(dice.Range(-15, 15), 0, dice.Range(-15, 15));
        const float heading = dice.Range(0, 360);
        const float size = far ? dice.Range(1.8f, 3.2f) : dice.Range(0.8f, 1.4f);
        add(k, at, heading, size, k == Kind::Building ? 10.0f : 4.0f);
      }
    }
  }
  return out;
}

}  // namespace Props
