// Hierarchy poses, and work handed to the main thread from another one.
#include <thread>

#include "platform/Engine.h"
#include "support/EngineFixture.h"

using namespace engine;

class TransformTest : public EngineTest {};

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseAndChildrenFollowTheirParent) {
  auto* ramp = CreateGameObject("ramp");
  ramp->transform().localPosition = {10, 0, 0};
  ramp->transform().localRotation = Euler(0, 90, 0);
  auto* car = CreateGameObject("car");
  car->transform().localPosition = {10, 1, 5};
  car->transform().SetParent(&ramp->transform());
  EXPECT_NEAR(glm::distance(car->transform().position(), Vector3(10, 1, 5)), 0, 1e-4);
  ramp->transform().localPosition += Vector3(0, 0, 3);  // the ramp moves and carries the car
  EXPECT_NEAR(glm::distance(car->transform().position(), Vector3(10, 1, 8)), 0, 1e-4);
  car->transform().SetParent(nullptr);
  EXPECT_NEAR(glm::distance(car->transform().localPosition, Vector3(10, 1, 8)), 0, 1e-4);
  EXPECT_EQ(ramp->transform().childCount(), 0);
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
  for (Vector3 deg : {Vector3(0, 0, 0), Vector3(30, 45, 60), Vector3(0, 270, 0), Vector3(350, 10, 5)}) {
    const Vector3 back = EulerAngles(Euler(deg));
    EXPECT_NEAR(glm::distance(Euler(back) * Vector3(1, 2, 3), Euler(deg) * Vector3(1, 2, 3)), 0, 1e-3);
  }
}

TEST_F(TransformTest, PostedWorkRunsOnTheMainThreadAtTheNextFrame) {
  std::thread::id ranOn;
  std::thread worker([&] { Engine::Get().PostToMainThread([&] { ranOn = std::this_thread::get_id(); }); });
  worker.join();
  EXPECT_EQ(ranOn, std::thread::id());
  Frames(1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}
