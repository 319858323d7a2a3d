#pragma once
// Physics on Bullet: rigid bodies, box colliders, trigger volumes and ray casts. Units: metres,
// kilograms, seconds; Y up, Z forward. One world per engine, stepped once per fixed step (0.02 s of
// game time). Trigger order and the sync rules are in docs/physics.md.
#include <functional>
#include <memory>

#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Observers.h"

namespace engine {

class Rigidbody;
class Collider;
namespace physics {
struct BodyRec;
struct ColliderRec;
struct Access;
class StepListener;
}  // namespace physics

// What a rigid body may not do, as bit flags with the engine's usual values. Positions are frozen
// along world axes, rotations about world axes.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

enum class ForceMode {
  Force,           // newtons, over the next step
  Acceleration,    // m/s², over the next step, whatever the mass
  Impulse,         // newton-seconds, at once
  VelocityChange,  // m/s, at once, whatever the mass
};

enum class TriggerPhase { Enter, Stay, Exit };
const char* TriggerPhaseName(TriggerPhase phase);  // "enter", "stay", "exit"

// A body that Bullet moves. Its object's transform is the body's pose: the world reads it before each
// step when code moved it, and writes it after each step for dynamic bodies. Its shape is every
// enabled non-trigger collider on its object and on children without a body of their own.
class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;

  float mass = 1;
  float drag = 0;  // linear: the speed shrinks by 1 / (1 + drag · dt) every step
  float angularDrag = 0.05f;
  bool useGravity = true;
  // Moved only by its transform (or MovePosition); pushes dynamic bodies, is not pushed. Switching
  // the flag either way stops the body (velocity 0).
  bool isKinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  Vector3 centerOfMass{0, 0, 0};  // local, relative to the object's origin

  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  Vector3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const Vector3& w);
  float speed() const;  // m/s

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);

  // World pose of the body (its object's origin).
  Vector3 position() const;
  Quaternion rotation() const;
  // Moves the body to the pose during the next step, as motion (sweeps triggers on the way; a
  // kinematic body pushes what it meets).
  void MovePosition(const Vector3& p);
  void MoveRotation(const Quaternion& r);
  // Places the body at once, as a respawn does (no sweep; a vehicle's wheels are placed anew).
  // The same as setting the object's transform.
  void Teleport(const Vector3& p, const Quaternion& r);

  // In the world now: its object is active and the world has taken it in.
  bool isSimulated() const;

 protected:
  void OnAttach() override;
  void OnDetach() override;

 private:
  friend struct physics::Access;
  friend class PhysicsWorld;
  physics::BodyRec* rec_ = nullptr;
};

// Base of the colliders. Components like every other: `enabled` switches it off without removing it.
class Collider : public Component {
 public:
  ~Collider() override;

  // Set through these, so that the world hears of a change instead of looking at every collider.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  // Keeps its centre and size (track pieces, gates on the track): the world reads them when it
  // joins and when it comes back after being disabled or deactivated, never in between. Its pose
  // is still followed (a moved transform is seen through its version). Ignored on a collider that
  // belongs to a body.
  bool isStatic = false;

  // The body it belongs to (on this object or the nearest parent), or nullptr for a static collider.
  Rigidbody* attachedRigidbody() const;
  // Half extents and centre in the object's local frame, before the object's scale.
  virtual Vector3 localCenter() const = 0;
  virtual Vector3 localHalfExtents() const = 0;

 protected:
  void OnAttach() override;
  void OnDetach() override;

 private:
  friend struct physics::Access;
  friend class PhysicsWorld;
  physics::ColliderRec* rec_ = nullptr;
  bool enabled_ = true;
  bool isTrigger_ = false;
};

class BoxCollider final : public Collider {
 public:
  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};  // scaled by the object's scale

  Vector3 localCenter() const override { return center; }
  Vector3 localHalfExtents() const override { return size * 0.5f; }
};

struct RaycastHit {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 1, 0};
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
};

// The one physics world of the current engine: a System whose FixedStep runs Bullet and whose
// AfterFixedStep reports trigger contacts.
class PhysicsWorld final : public System {
 public:
  // The world of the current engine, made and registered on first use; a fresh engine
  // (Engine::Reset) gets a fresh world.
  static PhysicsWorld& Get();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Observers told of every trigger event, once for each side (`self` is the collider whose object
  // hears it), before that side's behaviours. The runner reports vehicles' contacts through them.
  // AddTriggerObserver returns the id for RemoveTriggerObserver.
  using TriggerObserver = std::function<void(const Collider& self, const Collider& other, TriggerPhase phase)>;
  int AddTriggerObserver(TriggerObserver observer) { return triggerObservers_.Add(std::move(observer)); }
  void RemoveTriggerObserver(int id) { triggerObservers_.Remove(id); }
  void NotifyTrigger(const Collider& self, const Collider& other, TriggerPhase phase) const {
    triggerObservers_.Notify(self, other, phase);
  }

  Vector3 gravity() const;
  void SetGravity(const Vector3& g);

  // `ignore`: a body whose boxes the ray passes through (null: none).
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask, RaycastHit* hit,
               const Rigidbody* ignore = nullptr);

  // Brings Bullet up to date with the objects now (the step does it anyway).
  void Sync();
  long stepCount() const;
  int bodyCount() const;      // rigid bodies in the world now
  int colliderCount() const;  // registered colliders

  // Only Bullet's own step of the same world, without syncing or triggers: for the benchmark.
  void StepBulletOnly(float dt);

  void FixedStep(float dt) override;
  void AfterFixedStep(float dt) override;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  Observers<const Collider&, const Collider&, TriggerPhase> triggerObservers_;
  PhysicsWorld();
  std::unique_ptr<Impl> impl_;
};

namespace Physics {
constexpr int AllLayers = ~0;
constexpr int IgnoreRaycastLayer = 2;
constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);

// The nearest non-trigger collider on a layer in `layerMask` that the ray meets within maxDistance
// (a box the ray starts in is not met). Sees the objects as code left them this frame.
bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = 1e6f,
             int layerMask = DefaultRaycastLayers, RaycastHit* hit = nullptr);
inline bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance = 1e6f,
                    int layerMask = DefaultRaycastLayers) {
  return Raycast(origin, direction, maxDistance, layerMask, hit);
}
// The same, passing through the boxes of one body (a camera looking past its own vehicle).
bool RaycastPast(const Rigidbody& ignore, const Vector3& origin, const Vector3& direction, float maxDistance,
                 int layerMask, RaycastHit* hit);
Vector3 gravity();
}  // namespace Physics

}  // namespace engine
