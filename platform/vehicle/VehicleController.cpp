#include "platform/vehicle/VehicleController.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/Engine.h"
#include "platform/audio/Audio.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/vehicle/DrivingInput.h"

namespace engine {

using namespace physics;

namespace {

constexpr float kMsToKmh = 3.6f;

// Wheel rays see every solid body but the vehicle's own. Bullet's vehicle keeps no note of what a
// wheel stands on, so the raycaster does: by the ray's start, which is the wheel's hard point.
struct WheelRaycaster final : btVehicleRaycaster {
  btCollisionWorld* world = nullptr;
  const btCollisionObject* self = nullptr;
  struct Hit {
    btVector3 from;
    Collider* collider;
  };
  std::vector<Hit> hits;  // since the last Clear

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::RayResultCallback {
      const btCollisionObject* self;
      btVector3 from, to;
      mutable RayHit best;
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self || !o->hasContactResponse()) return false;
        if (!RayResultCallback::needsCollision(proxy)) return false;
        RayBoxes(o, from, to, best, true);
        return false;  // no Bullet narrowphase: the box test above is exact
      }
      btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return 1; }
    } cb;
    cb.self = self;
    cb.from = from;
    cb.to = to;
    world->rayTest(from, to, cb);
    const btRigidBody* body = cb.best.object ? btRigidBody::upcast(cb.best.object) : nullptr;
    hits.push_back({from, body ? ColliderOf(body, cb.best.child) : nullptr});
    if (!body) return nullptr;
    result.m_hitPointInWorld = from.lerp(to, cb.best.fraction);
    result.m_hitNormalInWorld = cb.best.normal.normalized();
    result.m_distFraction = cb.best.fraction;
    return const_cast<btRigidBody*>(body);
  }

  Collider* GroundAt(const btVector3& from) const {
    for (auto it = hits.rbegin(); it != hits.rend(); ++it)
      // btVector3's == also compares its unused fourth lane.
      if (it->from.x() == from.x() && it->from.y() == from.y() && it->from.z() == from.z()) return it->collider;
    return nullptr;
  }
};

float MoveTowards(float current, float target, float k) {
  return current + (target - current) * std::clamp(k, 0.0f, 1.0f);
}

}  // namespace

struct VehicleController::Impl final : StepListener {
  explicit Impl(VehicleController& o) : owner(o) {}
  Ref<AudioSource> engineSound;  // looked up once: every frame sets its pitch and volume
  ~Impl() override { Drop(); }

  VehicleController& owner;
  Ref<Rigidbody> body;
  // The wheels as they were when the vehicle was made; a wheel component removed later only stops
  // hearing about its contact.
  struct Wheel {
    Ref<WheelCollider> component;
    float radius, width;
    bool steer, drive, handbrake;
    Vector3 half;  // of its box for triggers
  };
  std::vector<Wheel> wheelSet;
  std::vector<Obb> wheelBoxes;  // in the vehicle's frame, for triggers
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  bool attached = false;  // registered as the body's listener

  bool gasEverPressed = false;
  float throttle = 0;  // the gas pedal as the engine follows it
  float steering = 0;  // degrees, positive right
  float revs = 0;
  float reserve = 100;  // boost
  bool boosting = false;
  int grounded = 0;

  void Attach() {
    if (attached) return;
    Rigidbody* rb = owner.GetComponent<Rigidbody>();
    if (!rb) rb = owner.gameObject().AddComponent<Rigidbody>();
    body = rb;
    SetListener(*rb, this);
    attached = true;
  }

  void Detach() {
    if (Rigidbody* rb = body.get()) {
      SetAction(*rb, nullptr);
      SetListener(*rb, nullptr);
    }
    attached = false;
    Drop();
  }

  void Drop() {
    vehicle.reset();
    raycaster.reset();
  }

  void WorldGone() override {
    // The world has already taken the vehicle out of Bullet.
    attached = false;
    Drop();
  }

  bool Create() {
    const VehicleTuning& t = owner.tuning;
    Rigidbody* rb = body.get();
    if (!rb) return false;
    BodyRec* rec = RecOf(*rb);
    if (!rec || !rec->inWorld) return false;
    const auto found = owner.gameObject().GetComponentsInChildren<WheelCollider>(true);
    if (found.empty()) return false;
    wheelSet.clear();
    for (WheelCollider* w : found) {
      const float radius = std::max(0.05f, w->radius);
      wheelSet.push_back(
          {w, radius, w->width, w->steer, w->drive, w->handbrake, Vector3(w->width, 2 * radius, 2 * radius) * 0.5f});
    }
    btRaycastVehicle::btVehicleTuning bt;
    bt.m_suspensionStiffness = t.suspensionStiffness;
    bt.m_suspensionCompression = t.suspensionCompression;
    bt.m_suspensionDamping = t.suspensionRelaxation;
    bt.m_maxSuspensionTravelCm = t.suspensionTravel * 100;
    bt.m_frictionSlip = t.friction;
    bt.m_maxSuspensionForce = t.suspensionMaxForce;
    raycaster = std::make_unique<WheelRaycaster>();
    raycaster->world = &rec->world->world;
    raycaster->self = rec->body.get();
    vehicle = std::make_unique<btRaycastVehicle>(bt, rec->body.get(), raycaster.get());
    vehicle->setCoordinateSystem(0, 1, 2);
    const Pose toObject = WorldPose(rb->transform()).Inverse();
    for (WheelCollider* w : found) {
      const Vector3 center = toObject * WorldPose(w->transform()).position;
      const Vector3 hardPoint = center + Vector3(0, t.suspensionRestLength, 0) - rb->centerOfMass;
      btWheelInfo& info = vehicle->addWheel(ToBt(hardPoint), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                            t.suspensionRestLength, std::max(0.05f, w->radius), bt, w->steer);
      info.m_rollInfluence = t.rollInfluence;
    }
    SetAction(*rb, vehicle.get());
    OnTeleported();
    return true;
  }

  // The speed is measured from the last step's motion: Bullet's vehicle pushes the chassis up after
  // each step, so at rest its velocity reads g · dt upwards.
  Vector3 measured{0, 0, 0};

  float ForwardSpeedMs() const {
    const Rigidbody* rb = body.get();
    if (!rb) return 0;
    return glm::dot(measured, rb->rotation() * Vector3(0, 0, 1));
  }
  float SpeedMs() const { return glm::length(measured); }

  void PreStep(float dt) override {
    const VehicleTuning& t = owner.tuning;
    if (!vehicle && !Create()) return;
    raycaster->hits.clear();
    Rigidbody& rb = *body;
    const bool driving = owner.isActiveAndEnabled();
    const float gas = driving ? std::clamp(owner.gasInput, 0.0f, 1.0f) : 0.0f;
    const float brake = driving ? std::clamp(owner.brakeInput, 0.0f, 1.0f) : 0.0f;
    float handbrake = driving ? std::clamp(owner.handbrakeInput, 0.0f, 1.0f) : 0.0f;
    if (gas > 0) gasEverPressed = true;
    if (!gasEverPressed && gas == 0) handbrake = 1;  // a fresh vehicle stays put until the first gas
    const float steer = driving ? std::clamp(owner.steerInput, -1.0f, 1.0f) : 0.0f;
    const bool wantsBoost = driving && owner.boostInput > 0;

    const float fwdKmh = ForwardSpeedMs() * kMsToKmh;
    const float kmh = SpeedMs() * kMsToKmh;

    // The engine takes its time to pull; letting go of the pedal cuts it at once.
    throttle = gas < throttle || t.engineInertia <= 0 ? gas : MoveTowards(throttle, gas, dt / t.engineInertia);
    boosting = wantsBoost && reserve > 0 && gas > 0;
    if (boosting)
      reserve = std::max(0.0f, reserve - t.boostDrain * dt);
    else if (!wantsBoost)
      reserve = std::min(100.0f, reserve + t.boostRefill * dt);  // not while the button is held

    // Drive: full torque up to 90 % of the top speed, none at it.
    const float top = std::max(1.0f, t.maxspeed + (boosting ? t.boostSpeed : 0.0f));
    float torque = t.engineTorque * throttle * (boosting ? std::max(1.0f, t.boostTorque) : 1.0f);
    torque *= std::clamp((top - fwdKmh) / (0.1f * top), 0.0f, 1.0f);
    // Brake held at a standstill (or rolling back) reverses; while it still rolls forwards it brakes.
    // A pulled handbrake, the fresh vehicle's included, keeps it parked instead.
    const bool reversing = gas == 0 && brake > 0 && handbrake == 0 && t.reverseSpeed > 0 && fwdKmh < 1;
    if (reversing) {
      const float back = std::max(1.0f, t.reverseSpeed);
      torque = -0.6f * t.engineTorque * brake * std::clamp((back + fwdKmh) / (0.1f * back), 0.0f, 1.0f);
    }
    int driven = 0;
    for (const Wheel& w : wheelSet) driven += w.drive ? 1 : 0;

    // Steering: the lock narrows with speed; the wheels turn towards it at the sensitivity's rate.
    const float speedFactor = std::clamp(kmh / std::max(1.0f, t.maxspeed), 0.0f, 1.0f);
    const float lock = t.steerAngle + (t.highSpeedSteerAngle - t.steerAngle) * speedFactor;
    steering = MoveTowards(steering, steer * lock, dt * 10 * std::max(0.0f, t.steeringSensitivity));

    for (int i = 0; i < vehicle->getNumWheels(); ++i) {
      const Wheel& w = wheelSet[static_cast<std::size_t>(i)];
      const float r = w.radius;
      float drive = w.drive && driven > 0 ? torque / r / static_cast<float>(driven) : 0.0f;
      float brakeNm = reversing ? 0.0f : brake * t.brakeTorque;
      if (w.handbrake) brakeNm += handbrake * t.handbrakeTorque;
      if (gas == 0 && !reversing) brakeNm += 0.02f * t.brakeTorque;  // engine braking and rolling
      // Bullet ignores the brake of a wheel that drives: a braked wheel does not drive.
      if (brakeNm > 0 && (gas == 0 || brakeNm > 0.02f * t.brakeTorque) && !reversing) drive = 0;
      // Written straight into the wheel, as applyEngineForce, setBrake and setSteeringValue do, without
      // looking the wheel up three times.
      btWheelInfo& info = vehicle->getWheelInfo(i);
      info.m_engineForce = drive;
      // Bullet's brake is the largest impulse a wheel's rolling friction may apply in one step.
      info.m_brake = brakeNm / r * dt;
      info.m_steering = w.steer ? glm::radians(steering) : 0.0f;
    }
    // Held by the brakes at a standstill, it stays put even on a slope (a raycast vehicle's brakes
    // alone let it creep).
    const bool holding = gas == 0 && (handbrake > 0 || (brake > 0 && !reversing));
    if (holding && grounded >= 2 && SpeedMs() < 0.5f) Park(rb);
    if (t.downForce > 0) {
      const float v = SpeedMs();
      // Straight to Bullet: this step has been synced already.
      RecOf(rb)->body->applyCentralForce(ToBt(rb.rotation() * Vector3(0, -t.downForce * v * v, 0)));
    }
  }

  void Park(Rigidbody& rb) {
    Vector3 normal(0);
    for (int i = 0; i < vehicle->getNumWheels(); ++i) {
      const btWheelInfo& info = vehicle->getWheelInfo(i);
      if (info.m_raycastInfo.m_isInContact) normal += FromBt(info.m_raycastInfo.m_contactNormalWS);
    }
    if (glm::length(normal) < 1e-3f) return;
    normal = glm::normalize(normal);
    btRigidBody& chassis = *RecOf(rb)->body;
    const float mass = std::max(rb.mass, 1e-3f);
    auto along = [&](const Vector3& v) { return v - normal * glm::dot(v, normal); };
    chassis.applyCentralForce(ToBt(-mass * along(FromBt(chassis.getGravity()))));
    chassis.applyCentralImpulse(ToBt(-mass * along(FromBt(chassis.getLinearVelocity()))));
  }

  void PostStep(float dt) override {
    const VehicleTuning& t = owner.tuning;
    if (const BodyRec* rec = body ? RecOf(*body) : nullptr; rec && dt > 0)
      measured = (rec->objectPose.position - rec->prevPose.position) / dt;
    if (!vehicle) return;
    ReadWheels(dt);
    const float fwdKmh = std::abs(ForwardSpeedMs() * kMsToKmh);
    const float gearSpan = std::max(1.0f, t.maxspeed) / static_cast<float>(std::max(1, t.gears));
    const float inGear = std::fmod(fwdKmh, gearSpan) / gearSpan;
    const bool firstGear = fwdKmh < gearSpan;
    float target = grounded > 0 ? (firstGear ? inGear : 0.35f + 0.65f * inGear) : throttle;
    target = std::clamp(0.15f + 0.85f * target + 0.1f * throttle, 0.0f, 1.0f);
    revs = t.engineInertia > 0 ? MoveTowards(revs, target, dt / t.engineInertia) : target;
  }

  void ReadWheels(float dt) {
    const Rigidbody* rb = body.get();
    if (!rb || !vehicle) return;
    const Pose objectPose{rb->position(), rb->rotation()};
    const Pose toObject = objectPose.Inverse();
    grounded = 0;
    wheelBoxes.clear();
    // The models usually share one parent (the vehicle's look), so its inverse is worked out once.
    std::optional<ParentSpace> space;
    // The steered wheels share one angle and the others have none, so each angle's turn (and what
    // follows from it) is worked out once, by the same arithmetic.
    struct Turn {
      float angle;
      Quaternion onBody;  // the vehicle's rotation, then the turn
      glm::mat3 axes;     // of the turn
    };
    std::optional<Turn> last;
    for (int i = 0; i < vehicle->getNumWheels(); ++i) {
      const Wheel& wheel = wheelSet[static_cast<std::size_t>(i)];
      WheelCollider* w = wheel.component.get();
      // From the rays of the last wheel update (updateWheelTransform would clear their contact).
      const btWheelInfo& info = vehicle->getWheelInfo(i);
      const btWheelInfo::RaycastInfo& ray = info.m_raycastInfo;
      const Vector3 center = FromBt(ray.m_hardPointWS + ray.m_wheelDirectionWS * ray.m_suspensionLength);
      if (!last || std::bit_cast<std::uint32_t>(last->angle) != std::bit_cast<std::uint32_t>(info.m_steering)) {
        const Quaternion turn = glm::angleAxis(info.m_steering, Vector3(0, 1, 0));
        last = Turn{info.m_steering, objectPose.rotation * turn, glm::mat3_cast(turn)};
      }
      wheelBoxes.push_back({toObject * center, last->axes, wheel.half});
      if (ray.m_isInContact) ++grounded;
      if (!w) continue;
      w->grounded_ = ray.m_isInContact;
      w->hit_.point = FromBt(ray.m_contactPointWS);
      w->hit_.normal = FromBt(ray.m_contactNormalWS);
      w->hit_.suspensionLength = ray.m_suspensionLength;
      w->hit_.collider = w->grounded_ ? raycaster->GroundAt(ray.m_hardPointWS) : nullptr;
      w->rpm_ = dt > 0 ? info.m_deltaRotation / dt * 60.0f / (2 * glm::pi<float>()) : 0.0f;
      w->steerAngle_ = glm::degrees(info.m_steering);
      if (GameObject* model = w->model.get()) {
        Transform& t = model->transform();
        if (!space || space->parent != t.parent()) space.emplace(t.parent());
        t.SetPositionAndRotation(center, last->onBody * glm::angleAxis(info.m_rotation, Vector3(1, 0, 0)), *space);
      }
    }
  }

  // Respawn refreshes the wheels: their rays start from the new place, not the old one.
  void OnTeleported() override {
    if (!vehicle) return;
    raycaster->hits.clear();
    measured = body ? body->velocity() : Vector3(0);
    vehicle->resetSuspension();
    for (int i = 0; i < vehicle->getNumWheels(); ++i) {
      btWheelInfo& info = vehicle->getWheelInfo(i);
      info.m_deltaRotation = 0;
      vehicle->updateWheelTransform(i, false);
      vehicle->rayCast(info);
    }
    ReadWheels(0);
  }

  void TriggerVolumes(std::vector<Obb>& out) const override {
    out.insert(out.end(), wheelBoxes.begin(), wheelBoxes.end());
  }
};

// ------------------------------------------------------------------ WheelCollider

bool WheelCollider::GetGroundHit(WheelHit* hit) const {
  if (!grounded_) return false;
  if (hit) *hit = hit_;
  return true;
}

// ------------------------------------------------------------------ VehicleController

VehicleController::VehicleController() : impl_(std::make_unique<Impl>(*this)) {}

VehicleController::~VehicleController() {
  // No engine calls here (this may run while the engine is torn down); the record does the work.
  if (impl_) impl_->Detach();
}

void VehicleController::Awake() {
  impl_->Attach();
}

void VehicleController::OnDetach() {
  impl_->Detach();
}

void VehicleController::Update() {
  if (readDrivingInput) {
    gasInput = DrivingInput::gas;
    brakeInput = DrivingInput::brake;
    handbrakeInput = DrivingInput::handbrake;
    steerInput = DrivingInput::steer;
    boostInput = DrivingInput::nos;
  }
  if (gasInput > 0) impl_->gasEverPressed = true;
  if (!impl_->gasEverPressed && gasInput == 0) handbrakeInput = 1;

  enginePitch = tuning.minEnginePitch + (tuning.maxEnginePitch - tuning.minEnginePitch) * impl_->revs;
  engineVolume = engineSoundOn ? engineSoundVolume * (0.35f + 0.65f * impl_->throttle) : 0.0f;
  if (!impl_->engineSound) impl_->engineSound = GetComponent<AudioSource>();
  if (AudioSource* source = impl_->engineSound.get()) {
    source->pitch = enginePitch;
    source->SetVolume(engineVolume);
    if (engineSoundOn && !source->isPlaying()) source->Play();
    if (!engineSoundOn && source->isPlaying()) source->Stop();
  }

  if (readDrivingInput) {
    DrivingInput::speed = speed();
    DrivingInput::nosValue = boost();
  }
}

float VehicleController::speed() const {
  return impl_->SpeedMs() * kMsToKmh;
}
float VehicleController::forwardSpeed() const {
  return impl_->ForwardSpeedMs() * kMsToKmh;
}
bool VehicleController::isGrounded() const {
  return impl_->grounded > 0;
}
int VehicleController::groundedWheels() const {
  return impl_->grounded;
}
float VehicleController::boost() const {
  return impl_->reserve;
}
float VehicleController::revs() const {
  return impl_->revs;
}
bool VehicleController::boosting() const {
  return impl_->boosting;
}
Rigidbody* VehicleController::rigidbody() const {
  return impl_->body.get();
}
std::vector<WheelCollider*> VehicleController::wheels() const {
  std::vector<WheelCollider*> out;
  for (const auto& w : impl_->wheelSet)
    if (WheelCollider* c = w.component.get()) out.push_back(c);
  return out;
}

nlohmann::json VehicleController::Describe() const {
  auto round = [](float v, double scale) {
    const double r = std::round(static_cast<double>(v) * scale) / scale;
    return r == 0 ? 0.0 : r;  // no "-0"
  };
  auto angle = [&](float deg) {
    const double r = round(deg, 100);
    return r >= 360 ? 0.0 : r;
  };
  const Vector3 p = transform().position();
  const Vector3 r = transform().eulerAngles();
  return {{"position", {round(p.x, 1000), round(p.y, 1000), round(p.z, 1000)}},
          {"rotation", {angle(r.x), angle(r.y), angle(r.z)}},
          {"speed", round(speed(), 100)},
          {"grounded", isGrounded()},
          {"boost", round(boost(), 100)}};
}

VehicleController* VehicleOf(const Collider& collider) {
  Rigidbody* rb = collider.attachedRigidbody();
  return rb ? rb->GetComponent<VehicleController>() : nullptr;
}

}  // namespace engine
