// What the proving ground shows: a trigger gate is drawn only as its markers, so nothing solid-looking
// stands where the car drives through.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/ProvingGround.h"
#include "platform/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

struct Box3 {
  Vector3 min, max;
  bool Overlaps(const Box3& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y && min.z < o.max.z &&
           o.min.z < max.z;
  }
};

// The world box around a renderer's unit mesh.
Box3 BoundsOf(const MeshRenderer& r) {
  const glm::mat4 m = r.transform().localToWorldMatrix();
  Box3 b{Vector3(1e9f), Vector3(-1e9f)};
  for (float x : {-0.5f, 0.5f})
    for (float y : {-0.5f, 0.5f})
      for (float z : {-0.5f, 0.5f}) {
        const Vector3 p(m * glm::vec4(x, y, z, 1));
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
      }
  return b;
}

// The trigger's volume, a centimetre in on every side: what only touches it does not stand in it.
Box3 VolumeOf(const BoxCollider& c) {
  const Vector3 at = c.transform().position() + c.center, half = c.size * 0.5f - Vector3(0.01f);
  return {at - half, at + half};
}

class ProvingGroundScene : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app::RegisterProvingGround();
    Engine::Get().LoadSceneImmediately(app::kProvingGroundScene);
  }
};

}  // namespace

TEST_F(ProvingGroundScene, GatesAreDrawnAsMarkersTheCarDrivesThrough) {
  int gates = 0;
  for (BoxCollider* volume : FindObjectsOfType<BoxCollider>()) {
    if (!volume->isTrigger()) continue;
    ++gates;
    const std::string gate = volume->gameObject().name;
    const Box3 zone = VolumeOf(*volume);
    int markers = 0;
    for (MeshRenderer* r : MeshRenderer::AllVisible()) {
      if (!r->transform().IsChildOf(volume->transform())) continue;
      ++markers;
      const Box3 b = BoundsOf(*r);
      if (!b.Overlaps(zone)) continue;
      // Inside the volume only what does not look like a wall: see-through, or paint on the road.
      const bool seeThrough = r->sharedMaterial().color.a < 1;
      const bool flat = b.max.y - b.min.y <= 0.05f;
      EXPECT_TRUE(seeThrough || flat) << gate << ": an opaque mesh " << r->gameObject().name << " of "
                                      << r->transform().parent()->gameObject().name << " stands in the volume";
    }
    EXPECT_GE(markers, 3) << gate << " has no visible markers";
  }
  EXPECT_EQ(gates, app::ProvingGroundLayout::gateCount);
}
