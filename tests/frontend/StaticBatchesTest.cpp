// Static geometry merged into batches: when a mesh joins, what its baked vertices are, and that any change
// takes it out of its batch in the same frame.
#include <gtest/gtest.h>

#include <functional>

#include "frontend/Meshes.h"
#include "frontend/StaticBatches.h"
#include "platform/Object.h"
#include "support/EngineFixture.h"

using engine::MeshKind;
using engine::MeshRenderer;
using frontend::StaticBatches;

namespace {

class StaticBatchesTest : public EngineTest {
 protected:
  MeshRenderer* Mesh(const char* name, MeshKind kind, glm::vec3 at, glm::vec3 scale = {1, 1, 1}) {
    engine::GameObject* o = engine::CreateGameObject(name);
    o->transform().SetLocalPosition(at);
    o->transform().SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = kind;
    return r;
  }
  // One drawn frame: the renderer's call with what is visible now.
  void Draw(int times = 1) {
    for (int i = 0; i < times; ++i) batches.Update(MeshRenderer::AllVisible(), loose);
  }
  bool IsLoose(const MeshRenderer* r) const {
    for (const StaticBatches::Loose& l : loose)
      if (l.renderer == r) return true;
    return false;
  }
  const StaticBatches::Chunk* ChunkOf(const MeshRenderer* r) const {
    for (const auto& [key, chunk] : batches.chunks())
      if (std::find(chunk.members.begin(), chunk.members.end(), r) != chunk.members.end()) return &chunk;
    return nullptr;
  }

  StaticBatches batches;
  std::vector<StaticBatches::Loose> loose;
};

glm::vec3 P(const frontend::BatchVertex& v) {
  return {v.position[0], v.position[1], v.position[2]};
}

}  // namespace

TEST_F(StaticBatchesTest, AStillMeshJoinsAfterSettlingWithItsVerticesInWorldSpace) {
  MeshRenderer* box = Mesh("Box", MeshKind::Box, {10, 2, 5}, {2, 4, 6});
  box->material().color = {0.2f, 0.4f, 0.6f, 1};
  box->material().emissionColor = {0.1f, 0, 0, 1};
  box->material().textureScale = {3, 1};
  Draw(StaticBatches::kSettleFrames);
  EXPECT_TRUE(IsLoose(box)) << "still settling";
  EXPECT_TRUE(batches.chunks().empty());
  Draw();
  ASSERT_FALSE(IsLoose(box));
  const StaticBatches::Chunk* chunk = ChunkOf(box);
  ASSERT_NE(chunk, nullptr);
  EXPECT_TRUE(chunk->rebuilt);
  const frontend::MeshData unit = frontend::MakeMesh(MeshKind::Box);
  ASSERT_EQ(chunk->vertices.size(), unit.vertices.size());
  ASSERT_EQ(chunk->versions[0], unit.indices);
  for (std::size_t i = 0; i < unit.vertices.size(); ++i) {
    const auto& u = unit.vertices[i];
    const auto& v = chunk->vertices[i];
    const glm::vec3 want = glm::vec3(10, 2, 5) + glm::vec3(u.position[0] * 2, u.position[1] * 4, u.position[2] * 6);
    EXPECT_NEAR(glm::distance(P(v), want), 0, 1e-5f);
    EXPECT_FLOAT_EQ(v.uv[0], u.uv[0] * 3);
    EXPECT_FLOAT_EQ(v.color[2], 0.6f);
    EXPECT_FLOAT_EQ(v.emission[0], 0.1f);
  }
  EXPECT_NEAR(glm::distance(chunk->centre, glm::vec3(10, 2, 5)), 0, 1e-5f);
  EXPECT_NEAR(chunk->radius, glm::length(glm::vec3(2, 4, 6)) / 2, 1e-4f);
  Draw();
  EXPECT_FALSE(chunk->rebuilt) << "nothing changed: nothing to upload";
}

// Whatever changes, the mesh is drawn on its own in the same frame, and what stays is rebuilt without it.
TEST_F(StaticBatchesTest, AnyChangeTakesAMeshOutOfItsBatchAtOnce) {
  const std::vector<std::pair<const char*, std::function<void(MeshRenderer*)>>> changes = {
      {"moved",
       [](MeshRenderer* r) {
         r->transform().SetLocalPosition(r->transform().localPosition() + engine::Vector3(0, 0.01f, 0));
       }},
      {"turned",
       [](MeshRenderer* r) {
         r->transform().SetLocalEulerAngles({0, 5, 0});
       }},
      {"recoloured through a shared material", [](MeshRenderer* r) { r->sharedMaterial().color.g = 0.5f; }},
      {"given a picture", [](MeshRenderer* r) { r->material().texture = "surface/road"; }},
      {"scrolled", [](MeshRenderer* r) { r->material().textureOffset.x = 0.5f; }},
      {"another mesh", [](MeshRenderer* r) { r->mesh = MeshKind::Sphere; }},
      {"no shadow", [](MeshRenderer* r) { r->castShadows = false; }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    engine::ResetGlobalState();
    batches = {};
    MeshRenderer* a = Mesh("A", MeshKind::Box, {0, 0, 0});
    MeshRenderer* b = Mesh("B", MeshKind::Box, {3, 0, 0});
    Draw(StaticBatches::kSettleFrames + 1);
    ASSERT_EQ(ChunkOf(a), ChunkOf(b));
    ASSERT_NE(ChunkOf(a), nullptr);
    change(a);
    Draw();
    EXPECT_TRUE(IsLoose(a));
    EXPECT_EQ(ChunkOf(a), nullptr);
    const StaticBatches::Chunk* rest = ChunkOf(b);
    ASSERT_NE(rest, nullptr);
    EXPECT_TRUE(rest->rebuilt);
    EXPECT_EQ(rest->members.size(), 1u);
    EXPECT_EQ(rest->vertices.size(), frontend::MakeMesh(MeshKind::Box).vertices.size());
    Draw(StaticBatches::kSettleFrames);
    EXPECT_NE(ChunkOf(a), nullptr) << "still again: back in a batch";
  }
}

TEST_F(StaticBatchesTest, AMeshSwitchedOffOrDestroyedLeavesAndAnEmptyChunkGoes) {
  MeshRenderer* off = Mesh("Off", MeshKind::Box, {0, 0, 0});
  MeshRenderer* gone = Mesh("Gone", MeshKind::Box, {200, 0, 0});
  Draw(StaticBatches::kSettleFrames + 1);
  ASSERT_EQ(batches.chunks().size(), 2u) << "far apart: two squares of the ground";
  off->gameObject().SetActive(false);
  engine::Destroy(&gone->gameObject());
  Frames(1);
  Draw();
  EXPECT_TRUE(loose.empty());
  EXPECT_TRUE(batches.chunks().empty());
  EXPECT_EQ(batches.batchedRenderers(), 0);
}

TEST_F(StaticBatchesTest, SeeThroughMeshesStayLooseAndPicturesGetChunksOfTheirOwn) {
  MeshRenderer* glass = Mesh("Glass", MeshKind::Box, {0, 0, 0});
  glass->material().color.a = 0.5f;
  MeshRenderer* road = Mesh("Road", MeshKind::Box, {1, 0, 0});
  road->material().texture = "surface/road";
  MeshRenderer* flag = Mesh("Flag", MeshKind::Quad, {2, 0, 0});
  MeshRenderer* plain = Mesh("Plain", MeshKind::Box, {3, 0, 0});
  Draw(StaticBatches::kSettleFrames + 1);
  EXPECT_TRUE(IsLoose(glass)) << "sorted far to near every frame";
  EXPECT_EQ(batches.chunks().size(), 2u);
  EXPECT_NE(ChunkOf(road), ChunkOf(plain));
  EXPECT_EQ(ChunkOf(flag), ChunkOf(plain)) << "a quad has a face each way: culled like the rest";
  EXPECT_EQ(batches.batchedRenderers(), 3);
}

// One winding is the front of a whole chunk, so a mirrored mesh's triangles are turned as they are baked.
TEST_F(StaticBatchesTest, AMirroredMeshStillFacesOut) {
  MeshRenderer* box = Mesh("Mirrored", MeshKind::Box, {4, 1, 2}, {-2, 1, 1});
  Draw(StaticBatches::kSettleFrames + 1);
  const StaticBatches::Chunk* chunk = ChunkOf(box);
  ASSERT_NE(chunk, nullptr);
  for (std::size_t i = 0; i < chunk->versions[0].size(); i += 3) {
    const glm::vec3 a = P(chunk->vertices[chunk->versions[0][i]]), b = P(chunk->vertices[chunk->versions[0][i + 1]]),
                    c = P(chunk->vertices[chunk->versions[0][i + 2]]);
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - glm::vec3(4, 1, 2)), 0) << "triangle " << i / 3;
  }
}

// Seen from farther away a round member is drawn with fewer segments, by its size: a tree's crown fewer
// from 25 m on and fewer again up to 175 m, a post at its fewest from 25 m, a low hill only from 250 m, a
// big hill and a box never. A version no coarser than the one before is left empty (drawn as that one),
// and every triangle of every version faces out.
TEST_F(StaticBatchesTest, CoarserVersionsDrawRoundMembersWithFewerSegmentsByTheirSize) {
  static_assert(StaticBatches::kVersionFrom[1] == 25 && StaticBatches::kVersionFrom[6] == 500);
  struct Case {
    const char* what;
    MeshKind kind;
    float size;
    const char* coarser;  // a character a version from the second: x where it is coarser than the one before
  };
  const Case cases[] = {{"a tree's crown", MeshKind::Sphere, 6, "xxxx--"},
                        {"a post", MeshKind::Cylinder, 1, "x-----"},
                        {"a low hill", MeshKind::Sphere, 60, "----xx"},
                        {"a big hill", MeshKind::Sphere, 400, "------"},
                        {"a box", MeshKind::Box, 6, "------"}};
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    x += 500;  // a chunk each
    MeshRenderer* r = Mesh(c.what, c.kind, {x, 0, 0}, glm::vec3(c.size));
    Draw(StaticBatches::kSettleFrames + 1);
    const StaticBatches::Chunk* chunk = ChunkOf(r);
    ASSERT_NE(chunk, nullptr);
    const auto facesOut = [&](const std::vector<std::uint32_t>& indices) {
      for (std::size_t i = 0; i < indices.size(); i += 3) {
        const glm::vec3 a = P(chunk->vertices[indices[i]]), b = P(chunk->vertices[indices[i + 1]]),
                        d = P(chunk->vertices[indices[i + 2]]);
        ASSERT_GT(glm::dot(glm::cross(b - a, d - a), (a + b + d) / 3.0f - glm::vec3(x, 0, 0)), 0)
            << "triangle " << i / 3;
      }
    };
    std::size_t drawn = chunk->versions[0].size();  // of the version drawn last
    for (std::size_t v = 1; v < StaticBatches::kVersions; ++v) {
      SCOPED_TRACE("from " + std::to_string(StaticBatches::kVersionFrom[v]) + " m");
      const std::vector<std::uint32_t>& version = chunk->versions[v];
      if (c.coarser[v - 1] != 'x') {
        EXPECT_TRUE(version.empty()) << "drawn as the version before";
        continue;
      }
      ASSERT_FALSE(version.empty());
      EXPECT_LT(version.size(), drawn);
      facesOut(version);
      drawn = version.size();
    }
  }
}
