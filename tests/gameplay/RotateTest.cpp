// Spinning scenery: every Rotate ends each frame in the pose SetRotation gives for its own angle,
// however many turned just before it with the same angle, under what parent, and whether the parent
// itself turns.
#include <gtest/gtest.h>

#include "gameplay/Rotate.h"
#include "platform/Engine.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
class Spinners : public EngineTest {
 protected:
  Rotate* Spinner(Transform* parent, const Quaternion& local) {
    GameObject* o = CreateGameObject("Spinner", parent);
    o->transform().SetLocalRotation(local);
    return o->AddComponent<Rotate>();
  }
  Transform* Parent(float heading) {
    GameObject* o = CreateGameObject("Row");
    o->transform().SetRotation(Euler(0, heading, 0));
    return &o->transform();
  }
  // The local rotation SetRotation gives for the spinner's angle, on a probe beside it.
  static Quaternion Expected(const Rotate& r) {
    GameObject* probe = CreateGameObject("Probe", r.transform().parent());
    probe->transform().SetRotation(glm::angleAxis(glm::radians(r.angle.y), Vector3(0, 1, 0)) *
                                   Euler(r.angle.x, 0, r.angle.z));
    const Quaternion q = probe->transform().localRotation();
    Destroy(probe);
    return q;
  }
};
}  // namespace

TEST_F(Spinners, EachTakesThePoseOfItsOwnAngleAndParent) {
  const Quaternion coin = Euler(90, 0, 0);
  Transform* row = Parent(30);
  Transform* other = Parent(75);
  Transform* turning = Parent(10);
  std::vector<Rotate*> all = {Spinner(row, coin),     Spinner(row, coin),          Spinner(other, coin),
                              Spinner(nullptr, coin), Spinner(row, coin),          Spinner(turning, coin),
                              Spinner(turning, coin), Spinner(row, Euler(0, 0, 0))};
  Frames(1);
  // All at one angle, under parents turned three ways, and one tilted the other way.
  for (Rotate* r : all) r->angle = {90, 45, 0};
  all.back()->angle = {0, 45, 0};
  all.push_back(Spinner(row, coin));  // starts a frame later: an angle of its own
  for (int frame = 0; frame < 40; ++frame) {
    if (frame == 20) turning->SetRotation(Euler(0, 140, 0));
    if (frame > 25) turning->SetRotation(turning->rotation() * Euler(0, 3, 0));  // turns every frame
    Frames(1);
    for (std::size_t i = 0; i < all.size(); ++i) {
      const Quaternion want = Expected(*all[i]), got = all[i]->transform().localRotation();
      ASSERT_TRUE(got.w == want.w && got.x == want.x && got.y == want.y && got.z == want.z)
          << "spinner " << i << " in frame " << frame;
    }
  }
}
