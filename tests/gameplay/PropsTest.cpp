// The dressing pass: the same level file gets the same scenery every time, another file other scenery,
// and no prop stands on the driven line.
#include <gtest/gtest.h>

#include "gameplay/LevelContent.h"
#include "gameplay/Props.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "support/EngineFixture.h"

namespace {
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
  const auto again = Props::Dress(a, placed, -60, 9);
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(first.size(), again.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].at, again[i].at);
    EXPECT_EQ(first[i].kind, again[i].kind);
    EXPECT_GE(Distance(first[i].at, placed.front().start, placed.back().end), 9) << "prop " << i;
  }
  const LevelRecipe b = Recipe("levels/Levels_Mode2/level07.json");
  const auto other = Props::Dress(b, LevelContent::LayOut(b), -60, 9);
  bool differs = other.size() != first.size();
  for (std::size_t i = 0; !differs && i < first.size(); ++i) differs = other[i].at != first[i].at;
  EXPECT_TRUE(differs) << "another level file, other scenery";
}

class PropModels : public EngineTest {};

// Props are looked at, never driven into: a model of meshes only, whatever its kind.
TEST_F(PropModels, EveryKindIsMeshesWithoutColliders) {
  const char* names[] = {"tree", "pine", "rock", "building", "stand", "flag", "helicopter", "aeroplane"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    Props::Kind kind{};
    ASSERT_TRUE(Props::KindOf(name, &kind));
    engine::GameObject* prop = Props::Build(kind, nullptr, {0, 0, 0}, 0);
    EXPECT_GE(prop->GetComponentsInChildren<engine::MeshRenderer>().size(), 2u);
    EXPECT_TRUE(prop->GetComponentsInChildren<engine::Collider>().empty());
  }
  Props::Kind kind{};
  EXPECT_FALSE(Props::KindOf("castle", &kind));
}
