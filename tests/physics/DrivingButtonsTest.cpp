// The proving ground's driving buttons write the shared inputs as the HUD does.
#include "app/ProvingGround.h"
#include "physics/PhysicsFixture.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/FollowCamera.h"

using namespace engine;

namespace {
// Loads the proving ground scene and works its driving buttons in three ways: by operation name,
// by direct calls on DrivingButtons, and by pointer events at a button's place on screen. The
// results are read from the static DrivingInput values and from the drag of the vehicle's body.
// Those inputs outlive a test, so PhysicsTest resets them before and after, and the table test
// resets them again for each row. SetUp must find the buttons and their vehicle before a test body
// uses the raw pointers.
class DrivingButtonsTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    app::RegisterProvingGround();
    Engine::Get().LoadSceneImmediately(app::kProvingGroundScene);
    buttons = FindObjectOfType<app::DrivingButtons>();
    ASSERT_NE(buttons, nullptr);
    car = buttons->vehicle.get();
    ASSERT_NE(car, nullptr);
  }
  app::DrivingButtons* buttons = nullptr;
  Rigidbody* car = nullptr;
};

struct Inputs {
  float gas, brake, handbrake, steer, nos, drag;
};
Inputs Now(const Rigidbody& car) {
  return {DrivingInput::gas,   DrivingInput::brake, DrivingInput::handbrake,
          DrivingInput::steer, DrivingInput::nos,   car.drag};
}
}  // namespace

TEST_F(DrivingButtonsTest, EachOperationWritesWhatTheHudWrites) {
  struct Case {
    const char* op;
    Inputs after;  // starting from all released, drag 0.05
  };
  const Case cases[] = {
      {"OnPress_Gas", {1, 0, 0, 0, 0, 0.05f}},        {"OnPress_Brake", {0, 1, 0, 0, 0, 2}},
      {"OnPress_Handbrake", {0, 0, 10, 0, 0, 10}},    {"OnPress_LeftSteer", {0, 0, 0, -1, 0, 0.05f}},
      {"OnPress_RightSteer", {0, 0, 0, 1, 0, 0.05f}}, {"OnPress_NOS", {1, 0, 0, 0, 1, 0.05f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // Each row needs a clean start: without the reset, the first row's gas of 1 would still be
    // there in the brake row, which expects 0. Drag is a field of the body, so it is put back by
    // hand after the brake rows leave it at 2 and 10.
    DrivingInput::Reset();
    car->drag = 0.05f;
    buttons->gasPressed = false;
    ASSERT_TRUE(buttons->CallOperation(c.op));
    const Inputs got = Now(*car);
    EXPECT_EQ(got.gas, c.after.gas);
    EXPECT_EQ(got.brake, c.after.brake);
    EXPECT_EQ(got.handbrake, c.after.handbrake);
    EXPECT_EQ(got.steer, c.after.steer);
    EXPECT_EQ(got.nos, c.after.nos);
    EXPECT_EQ(got.drag, c.after.drag);
  }
  // The releases undo them.
  for (const char* op : {"OnRelease_Gas", "OnRelease_Brake", "OnRelease_Handbrake", "OnRelease_Steer1",
                         "OnRelease_Steer2", "OnRelease_NOS"})
    ASSERT_TRUE(buttons->CallOperation(op));
  const Inputs released = Now(*car);
  EXPECT_EQ(released.gas + released.brake + released.handbrake + released.steer + released.nos, 0);
  EXPECT_EQ(released.drag, 0.05f);
}

TEST_F(DrivingButtonsTest, ReleasingBoostKeepsTheGasThatIsHeld) {
  buttons->OnPress_Gas();
  buttons->OnPress_NOS();
  buttons->OnRelease_NOS();
  EXPECT_EQ(DrivingInput::gas, 1);
  buttons->OnRelease_Gas();
  // Boost sets the gas to 1 by itself, so the input value alone cannot tell whether the pedal is
  // held. With the gas released first, letting go of boost must bring it back to 0.
  buttons->OnPress_NOS();
  buttons->OnRelease_NOS();
  EXPECT_EQ(DrivingInput::gas, 0);
}

TEST_F(DrivingButtonsTest, HoldingTheGasButtonDrives) {
  const auto gas = UI::ButtonsPressBoundTo("OnPress_Gas");
  ASSERT_EQ(gas.size(), 1u);
  for (const char* op :
       {"OnPress_Brake", "OnPress_Handbrake", "OnPress_LeftSteer", "OnPress_RightSteer", "OnPress_NOS"})
    EXPECT_EQ(UI::ButtonsPressBoundTo(op).size(), 1u) << op;
  const Vector2 centre = gas[0]->GetComponent<Image>()->WorldRect().Center();
  UI::PointerDown(centre);
  Frames(1);
  EXPECT_EQ(DrivingInput::gas, 1);
  // Two seconds are 100 steps of 0.02 s.
  Seconds(2);
  UI::PointerUp(centre);
  Frames(1);
  EXPECT_EQ(DrivingInput::gas, 0);
  EXPECT_GT(DrivingInput::speed, 10);
}

TEST_F(DrivingButtonsTest, TheCameraButtonChangesTheView) {
  auto* cam = FindObjectOfType<FollowCamera>();
  ASSERT_EQ(UI::ButtonsBoundTo("OnPress_Camera").size(), 1u);
  buttons->OnPress_Camera();
  EXPECT_EQ(cam->cameraMode, FollowCamera::CameraMode::FirstPerson);
}
