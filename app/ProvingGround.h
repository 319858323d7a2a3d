#pragma once
// The proving ground (`--scene proving-ground`): flat ground, a ramp with a gap to jump, a row of
// thin tagged trigger gates and one vehicle, driven through the HUD's input operations.
#include "platform/Object.h"

namespace engine {
class FollowCamera;
class Rigidbody;
class VehicleController;
}  // namespace engine

namespace app {

inline constexpr int kProvingGroundScene = 100;
inline constexpr const char* kProvingGroundName = "proving-ground";

// Where things are (metres along Z from the start line), for tests and scripts.
struct ProvingGroundLayout {
  static constexpr float gateStart = 40;  // first gate
  static constexpr float gateSpacing = 1.5f;
  static constexpr int gateCount = 5;
  static constexpr float gateThickness = 0.1f;
  static constexpr float rampStart = 150;  // foot of the ramp
  static constexpr float rampLength = 25;
  static constexpr float rampHeight = 3;
  static constexpr float gapLength = 15;  // between the ramp's top and the landing deck
  static constexpr float deckHeight = 2;
  static constexpr float deckLength = 70;
};

// The driving buttons' operations, writing the shared driving inputs exactly as the HUD does
// (including the vehicle's drag while braking). On the desktop the front end maps the keys and the
// gamepad onto these same buttons, so there is one input path.
class DrivingButtons : public engine::Behaviour {
 public:
  engine::Ref<engine::Rigidbody> vehicle;
  engine::Ref<engine::FollowCamera> followCamera;
  bool gasPressed = false;
  bool nosPressed = false;

  void OnPress_Gas();
  void OnRelease_Gas();
  void OnPress_Brake();
  void OnRelease_Brake();
  void OnPress_Handbrake();
  void OnRelease_Handbrake();
  void OnPress_LeftSteer();
  void OnPress_RightSteer();
  void OnRelease_Steer1();
  void OnRelease_Steer2();
  void OnPress_NOS();
  void OnRelease_NOS();
  void OnPress_Camera();

  void Awake() override;
  void OnDisable() override;

 private:
  void SetDrag(float drag);
};

// The sky, the sun, the follow camera on `vehicle` and the driving buttons' behaviour of a test drive on
// `car`; the caller lays out the buttons.
DrivingButtons* BuildTestDriveRig(engine::GameObject& car, engine::VehicleController* vehicle, float farClip);
// Builds the proving ground into the scene being built; returns its vehicle.
engine::VehicleController* BuildProvingGround();
// Registers the scene as index 100, "proving-ground", with the current engine.
void RegisterProvingGround();

}  // namespace app
