// The vehicle package's cameras: the follow camera's views, its cinematic switch, the rig.
#include "app/ProvingGround.h"
#include "physics/PhysicsFixture.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleDescription.h"

using namespace engine;
using Mode = FollowCamera::CameraMode;

namespace {
class CameraTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    app::RegisterProvingGround();
    Engine::Get().LoadSceneImmediately(app::kProvingGroundScene);
    vehicle = FindObjectOfType<VehicleController>();
    camera = FindObjectOfType<FollowCamera>();
    ASSERT_TRUE(vehicle && camera);
    ASSERT_EQ(camera->target(), vehicle);
    Frames(2);
  }
  VehicleController* vehicle = nullptr;
  FollowCamera* camera = nullptr;
};
}  // namespace

TEST_F(CameraTest, TheCameraButtonStepsThroughTheViews) {
  const Mode order[] = {Mode::FirstPerson, Mode::TopDown, Mode::Cinematic, Mode::ThirdPerson};
  EXPECT_EQ(camera->cameraMode, Mode::ThirdPerson);
  for (Mode m : order) {
    camera->ChangeCamera();
    Frames(1);
    EXPECT_EQ(camera->cameraMode, m);
    // Every view looks at the vehicle, from somewhere else than where it is.
    const Vector3 toCar = vehicle->transform().position() - camera->transform().position();
    if (m != Mode::FirstPerson) {
      EXPECT_GT(glm::dot(glm::normalize(toCar), camera->transform().forward()), 0.9f);
    }
  }
}

TEST_F(CameraTest, ThirdPersonSitsBehindAtItsDistanceAndHeight) {
  const Vector3 car = vehicle->transform().position();
  const Vector3 cam = camera->transform().position();
  EXPECT_NEAR(cam.y - car.y, camera->height, 0.05f);
  EXPECT_NEAR(car.z - cam.z, camera->distance, 0.05f);  // the vehicle faces +Z
  camera->distance = 13;                                // the HUD's boost zoom changes it
  Frames(60);
  EXPECT_NEAR(car.z - camera->transform().position().z, 13, 0.05f);
}

// A vehicle twice the sedan's size is followed from twice as far and twice as high, so it fills the
// view as the sedan does.
TEST_F(CameraTest, ThirdPersonDistanceAndHeightGrowWithTheVehiclesSize) {
  EXPECT_FLOAT_EQ(camera->sizeScale(), 1);
  VehicleDescription big;
  big.chassisCenter *= 2.0f;
  big.chassisSize *= 2.0f;
  big.wheels = VehicleDescription::Default().wheels;
  GameObject* truck = CreateGameObject("Truck");
  VehicleController* bigger = BuildVehicle(*truck, big);
  truck->GetComponent<Rigidbody>()->Teleport({40, 1, 0}, Quaternion(1, 0, 0, 0));
  camera->SetTarget(bigger);
  EXPECT_FLOAT_EQ(camera->sizeScale(), 2);
  Frames(2);
  const Vector3 car = truck->transform().position(), cam = camera->transform().position();
  EXPECT_NEAR(cam.y - car.y, 2 * camera->height, 0.1f);
  EXPECT_NEAR(car.z - cam.z, 2 * camera->distance, 0.1f);
}

TEST_F(CameraTest, TheCinematicSwitchSlowsTimeAndEndsAfterItsDuration) {
  camera->SetCameraMode(Mode::TopDown);
  camera->SetCinematic(true, 1.4f);
  EXPECT_EQ(camera->cameraMode, Mode::Cinematic);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.4f);
  EXPECT_FALSE(vehicle->engineSoundOn);
  RunFor(1.35 / 0.4);  // game time runs at 0.4
  EXPECT_EQ(camera->cameraMode, Mode::Cinematic);
  RunFor(0.1 / 0.4);
  // Third person, not the remembered view: the switch-off is what restores that.
  EXPECT_EQ(camera->cameraMode, Mode::ThirdPerson);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(vehicle->engineSoundOn);
}

TEST_F(CameraTest, TheCinematicSwitchOffRestoresTheRememberedViewHalfASecondLater) {
  camera->SetCameraMode(Mode::TopDown);
  camera->SetCinematic(true, 1.4f);
  RunFor(0.2);
  camera->SetCinematic(false, 1.4f);
  RunFor(0.45 / 0.4);
  EXPECT_EQ(camera->cameraMode, Mode::Cinematic);
  RunFor(0.1 / 0.4);
  EXPECT_EQ(camera->cameraMode, Mode::TopDown);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(CameraTest, TheSwitchRunsOutWhileTheCameraIsOff) {
  camera->SetCinematic(true, 1.4f);
  camera->gameObject().SetActive(false);
  RunFor(1.5 / 0.4);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(vehicle->engineSoundOn);
}

TEST_F(CameraTest, TheCinematicRigCirclesAndResets) {
  GameObject* o = CreateGameObject("Rig");
  auto* rig = o->AddComponent<CinematicCameraRig>();
  rig->SetTarget(&vehicle->gameObject());
  rig->ResetPosition();
  auto offset = [&] { return o->transform().position() - vehicle->transform().position(); };
  const Vector3 start = offset();
  RunFor(2);
  EXPECT_GT(glm::length(offset() - start), 1);
  EXPECT_NEAR(glm::length(Vector2(o->transform().position().x, o->transform().position().z) -
                          Vector2(vehicle->transform().position().x, vehicle->transform().position().z)),
              rig->radius, 0.01f);
  rig->ResetPosition();
  EXPECT_NEAR(glm::length(offset() - start), 0, 0.01f);
}

TEST_F(CameraTest, AWallBetweenVehicleAndCameraPullsTheCameraInFrontOfIt) {
  const Vector3 car = vehicle->transform().position();
  const float wallZ = car.z - 4;  // the camera wants to be 7 m behind
  struct Case {
    const char* name;
    bool trigger;
  };
  for (const Case c : {Case{"trigger volume", true}, Case{"wall", false}}) {
    SCOPED_TRACE(c.name);
    BoxCollider* wall = Box(c.name, {car.x, 1, wallZ}, {20, 10, 0.4f}, c.trigger);
    Frames(1);
    const Vector3 cam = camera->transform().position();
    if (c.trigger) {
      EXPECT_NEAR(car.z - cam.z, camera->distance, 0.05f);  // trigger volumes do not block the view
    } else {
      EXPECT_GT(cam.z, wallZ + 0.2f + 0.25f);  // in front of the wall's face, with the margin
      EXPECT_LT(cam.z, car.z - 3);
      // Nothing solid between the camera and the point it looks at; it still looks at the vehicle.
      const Vector3 look = car + Vector3(0, camera->lookHeight, 0);
      RaycastHit hit;
      const bool blocked = Physics::Raycast(cam, glm::normalize(look - cam), glm::length(look - cam), ~0, &hit);
      EXPECT_TRUE(!blocked || hit.rigidbody == vehicle->rigidbody());
      EXPECT_GT(glm::dot(glm::normalize(look - cam), camera->transform().forward()), 0.999f);
      // Held there without jitter.
      Frames(30);
      EXPECT_NEAR(camera->transform().position().z, cam.z, 0.01f);
    }
    Destroy(&wall->gameObject());
    Frames(1);
  }
  // Once the wall is gone, it eases back out to its distance without a jump.
  float previous = camera->transform().position().z;
  float largestStep = 0;
  for (int i = 0; i < 180; ++i) {
    Frames(1);
    const float z = camera->transform().position().z;
    largestStep = std::max(largestStep, std::abs(z - previous));
    previous = z;
  }
  EXPECT_LT(largestStep, 0.5f);
  EXPECT_NEAR(car.z - camera->transform().position().z, camera->distance, 0.05f);
}
