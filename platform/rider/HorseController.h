#pragma once
// The horse-riding package: a horse as a physics body that walks, trots, canters and gallops, turns and
// jumps; its rider, who sits on it or walks on foot; an animator with the gait states and "Neigh". Both
// stand on their legs by a ray cast down from the body, so kerbs and slopes pass under the body box.
// Inputs come from RidingInput (the riding buttons) while `readRidingInput` is on; tests set the input
// fields directly.
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/Object.h"
#include "platform/physics/Physics.h"
#include "platform/rider/RiderTuning.h"

namespace engine {

class HorseRider;

enum class Gait { Stand, Walk, Trot, Canter, Gallop, Back };
const char* GaitName(Gait gait);  // "Stand", "Walk", ...

// What one legged body does in a fixed step: its speed along its nose, how fast it turns, whether it
// takes off. Shared by the horse and the rider on foot.
struct Stride {
  float speed = 0;     // m/s along the nose, negative backwards
  float turnRate = 0;  // degrees a second, + to the right
  bool jump = false;
};

// Holds a body on its legs over the ground under it and moves it; the body's object origin is at the
// feet. Grounded when ground lies within stepHeight under the feet and it is not rising from a jump.
class Legs {
 public:
  float legHeight = 1;
  float stepHeight = 0.4f;
  bool grounded() const { return grounded_; }
  void Step(Rigidbody& body, const Stride& stride, float jumpSpeed, float dt);

 private:
  bool grounded_ = false;
  float airborne_ = 0;  // seconds since take-off, while it rises clear of the ground
};

class HorseController final : public Behaviour {
 public:
  RiderTuning tuning;

  // Inputs: copied from RidingInput every fixed step while readRidingInput is on and the rider (if
  // any) sits on the horse; a riderless horse or one whose rider is on foot stands still.
  bool readRidingInput = true;
  float forwardInput = 0, turnInput = 0;
  bool gallopInput = false, jumpInput = false;
  Ref<HorseRider> rider;

  Gait gait() const { return gait_; }
  float speed() const { return speed_; }  // m/s along the nose, negative backing up
  bool isGrounded() const { return legs_.grounded(); }
  int jumps() const { return jumps_; }
  Rigidbody* rigidbody() const { return GetComponent<Rigidbody>(); }
  // The saddle the rider sits on.
  Transform* saddle() const;

  // Plays an animator state on the horse's animator ("Neigh" on the finish line).
  void PlayAnimation(const std::string& state);

  // {gait, speed (m/s), grounded, position [x,y,z], heading (degrees)}
  nlohmann::json Describe() const;

  void Awake() override;
  void FixedUpdate() override;

 private:
  Gait WantedGait(float dt);
  float GaitSpeed(Gait g) const;
  float TurnRate(Gait g) const;
  void Animate();
  Legs legs_;
  Gait gait_ = Gait::Stand;
  float speed_ = 0;
  float urged_ = 0;  // seconds the forward input has been held
  bool jumpArmed_ = true;
  int jumps_ = 0;
  Gait animated_ = Gait::Stand;
};

// The rider: on the horse (a child of its saddle, no body of its own) or on foot (a body with legs that
// walks by the same inputs). `startsMounted` gets it onto the horse at its first fixed step.
class HorseRider final : public Behaviour {
 public:
  RiderTuning tuning;
  Ref<HorseController> horse;
  bool startsMounted = true;
  bool readRidingInput = true;
  float forwardInput = 0, turnInput = 0;
  bool gallopInput = false, jumpInput = false;

  bool mounted() const { return mounted_; }
  // Gets on when the horse is within mountRange; false (and nothing changes) otherwise.
  bool Mount();
  // Gets off to the horse's left side, standing.
  void Dismount();
  bool isGrounded() const { return legs_.grounded(); }

  void FixedUpdate() override;

 private:
  void Walk();
  Legs legs_;
  bool mounted_ = false;
  bool placed_ = false;  // the start decision (startsMounted) has been made
  bool jumpArmed_ = true;
};

// Builds a horse (body, legs, head, mane, saddle, animator, controller) under `root`, whose origin is its
// hooves, tuned from the description; and a rider figure under `riderRoot`, tied to that horse.
HorseController* BuildHorse(GameObject& root, const RiderDescription& description);
HorseRider* BuildRider(GameObject& riderRoot, HorseController& horse, const RiderDescription& description);

// The horse a collider belongs to, or nullptr.
HorseController* HorseOf(const Collider& collider);

}  // namespace engine
