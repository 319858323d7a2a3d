#pragma once
// The vehicle package: a drivable vehicle on Bullet's raycast vehicle. Its inputs come from
// DrivingInput every frame (the HUD's contract); its tuning (VehicleTuning.h) is what the tuning panel
// reads and writes and what vehicle descriptions (content/vehicles/*.json) fill.
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/Object.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle/VehicleTuning.h"

namespace engine {

class VehicleController;

struct WheelHit {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 1, 0};
  float suspensionLength = 0;  // from the hard point to the wheel centre, metres
  Collider* collider = nullptr;
};

// One wheel: where it hangs (its object's position is the wheel centre with the spring at rest
// length) and what it does. The vehicle controller simulates it and writes back its ground contact;
// `model`, the visible wheel, is placed, steered and spun after every step.
class WheelCollider final : public Component {
 public:
  float radius = 0.35f;
  float width = 0.25f;
  bool steer = false;      // turns with the steering
  bool drive = false;      // gets engine torque
  bool handbrake = false;  // held by the handbrake
  Ref<GameObject> model;

  bool isGrounded() const { return grounded_; }
  // The contact of the last step; false when the wheel hangs in the air.
  bool GetGroundHit(WheelHit* hit) const;
  float rpm() const { return rpm_; }
  float steerAngle() const { return steerAngle_; }  // degrees, positive to the right

 private:
  friend class VehicleController;
  bool grounded_ = false;
  WheelHit hit_;
  float rpm_ = 0;
  float steerAngle_ = 0;
};

class VehicleController final : public Behaviour {
 public:
  VehicleController();
  ~VehicleController() override;

  // The tuning panel's values; a vehicle file fills them (VehicleDescription.h). Suspension and
  // tyres are read when the vehicle is made, the rest every step.
  VehicleTuning tuning;

  // ---- engine sound ----
  bool engineSoundOn = true;
  float engineSoundVolume = 1;  // the loudest the engine gets (full gas)
  float enginePitch = 1;        // now: follows the revs
  float engineVolume = 0;       // now: 0 while the sound is off

  // ---- inputs ----
  // The player's vehicle copies DrivingInput into these every frame and publishes its speed and
  // boost reserve there; a vehicle with readDrivingInput off is driven through these fields.
  bool readDrivingInput = true;
  float gasInput = 0, brakeInput = 0, handbrakeInput = 0, steerInput = 0, boostInput = 0;

  // Switches the engine sound on or off.
  void SetEngineSound(bool on) { engineSoundOn = on; }

  float speed() const;         // km/h, whatever the direction
  float forwardSpeed() const;  // km/h along the vehicle's nose; negative when rolling back
  bool isGrounded() const;     // at least one wheel touches the ground
  int groundedWheels() const;
  float boost() const;  // reserve 0..100
  float revs() const;   // 0 idle .. 1 red line
  bool boosting() const;
  Rigidbody* rigidbody() const;
  std::vector<WheelCollider*> wheels() const;  // in the order they were found when it was made

  // {position: [x,y,z], rotation: [x,y,z] (Euler degrees), speed (km/h), grounded, boost}
  nlohmann::json Describe() const;

  void Awake() override;
  void Update() override;

  struct Impl;

 protected:
  void OnDetach() override;

 private:
  std::unique_ptr<Impl> impl_;
};

// The vehicle a collider belongs to (through its body), or nullptr: how the runner tells a vehicle's
// trigger contacts from the rest.
VehicleController* VehicleOf(const Collider& collider);

}  // namespace engine
