// The dressing pass: the same level file gets the same scenery every time, another file other scenery,
// and no prop stands on the driven line.
#include <gtest/gtest.h>

#include "gameplay/LevelContent.h"
#include "gameplay/Props.h"
#include "gameplay/SkyMatchedGround.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "support/EngineFixture.h"

namespace {
// Recipes made here differ in nothing but `file`, so any difference between two dressings comes
// from the file name. The road is one straight of 200 m, 12 m wide.
LevelRecipe Recipe(const std::string& file) {
  LevelRecipe r;
  r.file = file;
  r.roadWidth = 12;
  TrackSegment straight;
  straight.kind = TrackSegment::Kind::Straight;
  straight.length = 200;
  r.segments = {straight};
  return r;
}

// Distance in the ground plane from `p` to the segment from `a` to `b`; height is ignored. `t` is
// the nearest point's share of the way, clamped to the ends. With a = (0, 0, 0), b = (0, 0, 200)
// and p = (9, -60, 50), t is 10000 / 40000 = 0.25, the nearest point is z = 50 and the result 9.
// `a` and `b` must differ in x or z, or the division is 0 / 0.
float Distance(const engine::Vector3& p, const engine::Vector3& a, const engine::Vector3& b) {
  const glm::vec2 q(p.x, p.z), u(a.x, a.z), d = glm::vec2(b.x, b.z) - u;
  const float t = std::clamp(glm::dot(q - u, d) / glm::dot(d, d), 0.0f, 1.0f);
  return glm::length(q - (u + d * t));
}
}  // namespace

TEST(Props, DressingIsSeededByTheLevelFileAndKeepsOffTheRoad) {
  const LevelRecipe a = Recipe("levels/Levels_Mode1/level07.json");
  const auto placed = LevelContent::LayOut(a);
  const auto first = Props::Dress(a, placed, -60, 9);
  // A second call in the same process: random state carried over from the first would show up as
  // other scenery.
  const auto again = Props::Dress(a, placed, -60, 9);
  ASSERT_FALSE(first.empty());
  // Asserted, not expected, because the loop indexes `again` by the size of `first`.
  ASSERT_EQ(first.size(), again.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].at, again[i].at);
    EXPECT_EQ(first[i].kind, again[i].kind);
    // One line from the first start to the last end stands for the whole road only because the
    // recipe is a single straight; with a bend it would cut the corner. The 9 is the last argument
    // given to Dress.
    EXPECT_GE(Distance(first[i].at, placed.front().start, placed.back().end), 9) << "prop " << i;
  }
  // The same file name in another folder, so the seed has to take in the whole path and not just
  // `level07.json`.
  const LevelRecipe b = Recipe("levels/Levels_Mode2/level07.json");
  const auto other = Props::Dress(b, LevelContent::LayOut(b), -60, 9);
  // A different count settles it. The loop below then never runs, which also keeps `other[i]`
  // within range.
  bool differs = other.size() != first.size();
  for (std::size_t i = 0; !differs && i < first.size(); ++i) differs = other[i].at != first[i].at;
  EXPECT_TRUE(differs) << "another level file, other scenery";
}

// Build makes game objects, so these tests need the engine fixture; the dressing tests work on
// plain data.
class PropModels : public EngineTest {};

// Props are looked at, never driven into: a model of meshes only, whatever its kind.
TEST_F(PropModels, EveryKindIsMeshesWithoutColliders) {
  const char* names[] = {"tree", "pine", "rock", "building", "stand", "flag", "helicopter", "aeroplane", "hill"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    Props::Kind kind{};
    ASSERT_TRUE(Props::KindOf(name, &kind));
    // The size and the last flag are left at their defaults here. The ray test below passes true
    // for that flag and gets props that can be hit.
    engine::GameObject* prop = Props::Build(kind, nullptr, {0, 0, 0}, 0);
    EXPECT_GE(prop->GetComponentsInChildren<engine::MeshRenderer>().size(), 2u);
    EXPECT_TRUE(prop->GetComponentsInChildren<engine::Collider>().empty());
  }
  Props::Kind kind{};
  EXPECT_FALSE(Props::KindOf("castle", &kind));
}

// On the free-drive map one drives anywhere: what stands on the ground stops a vehicle, at its size.
TEST_F(PropModels, SolidPropsStopARayAtTheirTrunkOrWall) {
  struct Case {
    const char* name;
    float size;
    float hitAt;  // where a ray along +X at 1 m up from x = -20 meets it; 0: it passes
  };
  // The hits are negative because the ray comes from -X and meets the near side: -5 is a wall 5 m
  // short of the origin. The pine is the one row with a size other than 1, so it is the row that
  // fails if a collider ignores the size.
  const Case cases[] = {{"tree", 1, -0.25f},    {"pine", 2, -0.45f},  {"rock", 1, -0.9f},
                        {"building", 1, -5.0f}, {"stand", 1, -8.0f},  {"flag", 1, -0.075f},
                        {"hill", 1, 0},         {"helicopter", 1, 0}, {"aeroplane", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Props::Kind kind{};
    ASSERT_TRUE(Props::KindOf(c.name, &kind));
    engine::GameObject* prop = Props::Build(kind, nullptr, {0, 0, 0}, 0, c.size, true);
    engine::RaycastHit hit;
    // From x = -20 over 40 m the ray reaches x = 20, right across the prop at the origin.
    const bool met = engine::Physics::Raycast({-20, 1, 0}, {1, 0, 0}, 40, engine::Physics::AllLayers, &hit);
    EXPECT_EQ(met, c.hitAt != 0);
    if (met) {
      EXPECT_NEAR(hit.point.x, c.hitAt, 1e-3f);
    }
    engine::Destroy(prop);
    // The tick lets the destroy take effect before the next prop is built on the same spot. A
    // stand left behind would stop the flag's ray at -8 instead of -0.075.
    engine::Engine::Get().Tick(0.02);
  }
}

namespace {
// A level with the stop line at the start and 100 m of straight to the finish along +Z, and `props`.
engine::Result<LevelRecipe, engine::ContentError> WithProps(
    const std::string& props, const std::string& middle = R"({"kind": "straight", "length": 100})") {
  // `props` goes between the brackets of the list, so several are written with commas between
  // them. `middle` replaces the straight and must be one or more whole segments.
  auto file = engine::ContentFile::FromText("levels/x.json", R"({"version": 1, "time": 60, "lives": 2, "segments": [
      {"kind": "stop"}, )" + middle + R"(, {"kind": "finish"}], "props": [)" +
                                                                 props + "]}");
  // Text that does not parse and a recipe that is refused come back as the same error type, so
  // callers read both through Message().
  if (!file) return engine::Error{file.error()};
  return LevelContent::ReadRecipe(*file);
}
}  // namespace

TEST(PropsKey, HandPlacedPropsAreReadAsWritten) {
  auto recipe = WithProps(R"({"kind": "stand", "position": [30, 0, 50], "yaw": -90},
                             {"kind": "tree", "position": [-20, 0, 10], "scale": 2})");
  ASSERT_TRUE(recipe) << recipe.error().Message();
  ASSERT_EQ(recipe->props.size(), 2u);
  EXPECT_EQ(recipe->props[0].kind, Props::Kind::Stand);
  EXPECT_EQ(recipe->props[0].position, engine::Vector3(30, 0, 50));
  EXPECT_EQ(recipe->props[0].yaw, -90);
  // The stand gives no scale, so this is the default; the tree below gives its own.
  EXPECT_EQ(recipe->props[0].scale, 1);
  EXPECT_EQ(recipe->props[1].kind, Props::Kind::Tree);
  EXPECT_EQ(recipe->props[1].scale, 2);
}

TEST(PropsKey, BadPropsAreRefusedWithPlaceAndProblem) {
  struct Case {
    std::string props, middle, expected;
  };
  const std::string straight = R"({"kind": "straight", "length": 100})";
  const Case cases[] = {
      {R"({"kind": "castle", "position": [30, 0, 50]})", straight, "at /props/0/kind: unknown prop kind 'castle'"},
      {R"({"kind": "tree"})", straight, "at /props/0/position: missing"},
      {R"({"kind": "tree", "position": [30, 0, 50], "heading": 4})", straight,
       "at /props/0/heading: not a key of a prop"},
      {R"({"kind": "stand", "position": [40, 0, 50], "scale": 2})", straight,
       "at /props/0/scale: a stand has one size"},
      {R"({"kind": "rock", "position": [30, 0, 50], "scale": 9})", straight, "at /props/0/scale"},
      // On the road, and just beside it: a tree's crown would overhang the kerb.
      {R"({"kind": "tree", "position": [0, 0, 50]})", straight, "at /props/0/position: on the driven line"},
      {R"({"kind": "tree", "position": [7, 0, 50]})", straight, "at /props/0/position: on the driven line"},
      // Clear of a straight road, inside the corners of a turntable as it turns.
      {R"({"kind": "tree", "position": [12, 0, 13]})", R"({"kind": "turntable", "length": 26, "spin": 30})",
       "at /props/0/position: on the driven line"},
      // The second of two: every prop is checked, not the first alone.
      {R"({"kind": "flag", "position": [20, 0, 50]}, {"kind": "stand", "position": [-12, 0, 50]})", straight,
       "at /props/1/position: on the driven line"},
  };
  for (const Case& c : cases) {
    auto recipe = WithProps(c.props, c.middle);
    // An accepted recipe leaves this empty, so the search below finds nothing and the case fails,
    // as it should.
    const std::string refusal = recipe ? std::string() : recipe.error().Message();
    EXPECT_NE(refusal.find(c.expected), std::string::npos) << c.props << "\n  refused with: '" << refusal << "'";
  }
  // The counterparts of two refusals: the turntable's tree beside a straight, and the stand moved
  // from x = -12 to -20. Both pass, so it was the place that was refused and not the prop.
  EXPECT_TRUE(WithProps(R"({"kind": "tree", "position": [12, 0, 13]})"));
  EXPECT_TRUE(WithProps(R"({"kind": "flag", "position": [20, 0, 50]}, {"kind": "stand", "position": [-20, 0, 50]})"));
}

TEST(Props, TheDressingKeepsTheLevelsOwnPropsAndPlacesNoneOnThem) {
  LevelRecipe r = Recipe("levels/Levels_Mode1/level03.json");
  // Kind, position, yaw, scale. One prop has a turned yaw and the other a scale of 2, so a dropped
  // field shows.
  r.props = {{Props::Kind::Stand, {30, 0, 25}, 90, 1}, {Props::Kind::Building, {-40, -60, 120}, 0, 2}};
  const auto dressed = Props::Dress(r, LevelContent::LayOut(r), -60, 9);
  ASSERT_GT(dressed.size(), r.props.size());
  // The level's own props come first and in their own order; the second loop relies on that to
  // start at the generated ones.
  for (std::size_t i = 0; i < r.props.size(); ++i) {
    EXPECT_EQ(dressed[i].kind, r.props[i].kind);
    EXPECT_EQ(dressed[i].at, r.props[i].position);
    EXPECT_EQ(dressed[i].heading, r.props[i].yaw);
    EXPECT_EQ(dressed[i].size, r.props[i].scale);
  }
  for (std::size_t i = r.props.size(); i < dressed.size(); ++i)
    for (const PropItem& own : r.props) {
      const float apart = std::hypot(dressed[i].at.x - own.position.x, dressed[i].at.z - own.position.z);
      // Each prop counts as a circle seen from above, its reach times its size, and two circles
      // may touch but not overlap. The building's reach counts double because its scale is 2.
      EXPECT_GE(apart, Props::Reach(dressed[i].kind) * dressed[i].size + Props::Reach(own.kind) * own.scale)
          << "prop " << i << " stands in a hand-placed one";
    }
}

class GroundUnderTheSky : public EngineTest {};

// The sky is set after the level is built, and may change: the ground follows whichever is current.
TEST_F(GroundUnderTheSky, TheGroundTakesThePictureAndTintOfTheCurrentSky) {
  engine::GameObject* land = engine::CreateGameObject("Landscape");
  auto* ground = land->AddComponent<engine::MeshRenderer>();
  land->AddComponent<SkyMatchedGround>()->grounds = {ground};
  struct Case {
    const char* sky;  // nullptr: no sky at all
    std::string texture;
    bool darker;
  };
  // One ground goes through all rows in turn, so the order matters: clear day after night proves
  // that the dark tint is taken back, and the last row that a sky can be removed again.
  const Case cases[] = {{"env4-desert", "surface/sand", false},     {"env2-night", "surface/grass", true},
                        {"env0-clear-day", "surface/grass", false}, {"env1-sunset", "surface/grass", true},
                        {"env3-overcast", "surface/grass", true},   {nullptr, "surface/grass", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sky ? c.sky : "no sky");
    // Stays null in the row without a sky, and setting null clears the sky of the row before.
    std::shared_ptr<engine::SkyMaterial> sky;
    if (c.sky) {
      sky = std::make_shared<engine::SkyMaterial>();
      sky->name = c.sky;
    }
    engine::RenderSettings::SetSkybox(sky);
    // Nothing tells the ground about the change; it has one frame to notice by itself.
    Frames(1);
    EXPECT_EQ(ground->material().texture, c.texture);
    EXPECT_EQ(ground->material().color.b < 0.9f, c.darker);
  }
}
