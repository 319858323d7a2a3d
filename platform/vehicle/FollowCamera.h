#pragma once
// The vehicle package's cameras: the follow camera with its views, and the cinematic rig.
#include "platform/Object.h"
#include "platform/physics/Physics.h"

namespace engine {

class VehicleController;

// Moves its own object (the camera) after the vehicle every frame, in one of its views.
class FollowCamera final : public Behaviour {
 public:
  // In the order the camera button steps through them.
  enum class CameraMode { ThirdPerson, FirstPerson, TopDown, Cinematic };
  static constexpr int kModeCount = 4;
  static const char* ModeName(CameraMode mode);  // "ThirdPerson", ...

  CameraMode cameraMode = CameraMode::ThirdPerson;
  float distance = 7;                         // third person: metres behind the vehicle
  float height = 2;                           // third person: metres above it
  float lookHeight = 1;                       // the point looked at, above the vehicle's origin
  float heightDamping = 4;                    // how fast the camera follows a change of height (per second)
  float rotationDamping = 3;                  // how fast it swings round behind a turning vehicle (per second)
  Vector3 firstPersonOffset{0, 1.25f, 0.3f};  // in the vehicle's frame
  float topDownHeight = 22;
  float cinematicRange = 45;  // cinematic: metres the vehicle may get from the fixed spot before it moves

  // Line of sight: outside the vehicle, the camera stays in front of the first solid box on these
  // layers between the vehicle and its place (trigger volumes and the vehicle itself do not count).
  int obstacleLayers = Physics::DefaultRaycastLayers;
  float obstacleMargin = 0.3f;  // metres kept between the camera and the obstacle
  float pullOutDamping = 3;     // how fast (per second) it goes back out once the view is clear

  // The vehicle to follow. The third-person view's distance, height and look height (and the top-down
  // height) are scaled by its size, so a long truck fills the view as the sedan does.
  void SetTarget(VehicleController* vehicle);
  VehicleController* target() const { return target_.get(); }
  // The target's chassis box from the ground up, its diagonal over the sedan's: 1 for the sedan.
  float sizeScale() const { return sizeScale_; }
  static float SizeScaleOf(const VehicleController& vehicle);

  // The camera button: the next view.
  void ChangeCamera();
  void SetCameraMode(CameraMode mode);

  // The cinematic switch. On: remember the view, go cinematic, time scale 0.4, the vehicle's engine
  // sound off; `duration` seconds of game time later: third person, time scale 1, engine sound on.
  // Off: 0.5 s of game time later, the remembered view and time scale 1. (`duration` is unused then.)
  // The delays are timers, so they run out even while the camera's object is switched off.
  void SetCinematic(bool on, float duration);

  // Jumps to the current view's pose without easing in (after a respawn, say).
  void Snap();

  void Awake() override;
  void LateUpdate() override;

 private:
  void Follow(float dt, bool snap);
  // `wanted` pulled towards `from` in front of the first obstacle between them.
  Vector3 KeepInSight(const Vector3& from, const Vector3& wanted, float dt, bool snap);
  bool FirstObstacle(const Vector3& from, const Vector3& direction, float range, RaycastHit* hit) const;
  Ref<VehicleController> target_;
  CameraMode remembered_ = CameraMode::ThirdPerson;
  bool snapNext_ = true;
  float yaw_ = 0;
  float currentHeight_ = 0;
  bool hasCinematicSpot_ = false;
  Vector3 cinematicSpot_{0, 0, 0};
  float pulledIn_ = 0;  // metres the camera now sits nearer than its view wants
  float sizeScale_ = 1;
};

// A camera that circles slowly round a target; ResetPosition puts it back to its start.
class CinematicCameraRig final : public Behaviour {
 public:
  float radius = 9;
  float height = 3;
  float orbitSpeed = 15;  // degrees per second of game time
  float startAngle = 35;  // degrees from behind the target

  void SetTarget(GameObject* target);
  GameObject* target() const { return target_.get(); }
  void ResetPosition();

  void LateUpdate() override;

 private:
  void Place();
  Ref<GameObject> target_;
  float angle_ = 35;
};

}  // namespace engine
