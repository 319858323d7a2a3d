/*
 * Drives a horse and its rider as physics bodies and builds both figures. Each fixed step the
 * horse turns its inputs into a gait, eases its speed towards that gait's and hands a stride to
 * the shared leg code, which casts a ray down, sets the body's velocity and decides whether it is
 * grounded; the animation follows from that result. The rider uses the same leg code on foot and
 * is a child of the saddle while mounted. Child names matter, because the animation curves and the
 * saddle lookup find parts by them.
 */
#include "platform/rider/HorseController.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/render/Render.h"
#include "platform/rider/RidingInput.h"

namespace engine {

namespace {

constexpr float kMountedDrop = 0.8f;  // the rider's feet hang this far below the saddle

// Moves current towards target by at most one step and stops exactly on it. The rate depends on
// direction along the number line: going from 2 to 4 with up = 3 and dt = 0.02 gives 2.06, and a
// horse coming out of a backward speed also uses the up rate.
float Approach(float current, float target, float up, float down, float dt) {
  if (current < target) return std::min(target, current + up * dt);
  return std::max(target, current - down * dt);
}

// Unit heading on the ground plane. A vector with almost no horizontal part has no heading, so +Z
// is returned instead of dividing by nearly zero.
Vector3 Flat(Vector3 v) {
  v.y = 0;
  const float l = glm::length(v);
  return l > 1e-5f ? v / l : Vector3(0, 0, 1);
}

// The size becomes the object's local scale, which its children would inherit. Joints, the neck
// and the saddle are therefore plain unscaled objects with parts hung below them.
GameObject* Part(Transform* parent, const std::string& name, MeshKind kind, const Vector3& at, const Vector3& size,
                 const Color& color, const Vector3& euler = {}) {
  GameObject* o = CreateGameObject(name, parent);
  o->transform().SetLocalPosition(at);
  o->transform().SetLocalScale(size);
  o->transform().SetLocalEulerAngles(euler);
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = kind;
  r->material().color = color;
  return o;
}

// A leg hangs from a hip joint (the animated object) so that swinging the joint swings the leg.
void Leg(Transform* legs, const std::string& name, const Vector3& hip, float length, const Color& coat) {
  GameObject* joint = CreateGameObject(name, legs);
  joint->transform().SetLocalPosition(hip);
  // The shank is centred half its length below the joint, so its upper end stays at the hip when
  // the joint turns.
  Part(&joint->transform(), "Shank", MeshKind::Cylinder, {0, -length / 2, 0}, {0.16f, length, 0.16f}, coat);
  Part(&joint->transform(), "Hoof", MeshKind::Cylinder, {0, -length + 0.05f, 0}, {0.19f, 0.1f, 0.19f},
       {0.1f, 0.08f, 0.06f, 1});
}

// A gait's leg swing: diagonal pairs together for the trot, a rolling beat for the faster gaits.
AnimatorState GaitState(const char* name, float period, float swing, const std::array<float, 4>& phase) {
  AnimatorState s{name, period, true, 1, {}, {}};
  const char* legs[] = {"Legs/FrontLeft", "Legs/FrontRight", "Legs/HindLeft", "Legs/HindRight"};
  for (int i = 0; i < 4; ++i) {
    AnimationCurve c{legs[i], AnimationCurve::Property::LocalEulerAngles, {}};
    // Five keys a quarter period apart; the last equals the first, so the cycle closes without a
    // jerk. For the walk's front left leg (period 1.2, swing 18, phase 0) the angles at 0, 0.3,
    // 0.6, 0.9 and 1.2 s are 0, 18, 0, -18 and 0.
    for (int k = 0; k <= 4; ++k) {
      const float t = period * static_cast<float>(k) / 4;
      // The phase is a fraction of a cycle, so 0.5 puts a leg exactly opposite to one with phase
      // 0.
      const float a = std::sin((static_cast<float>(k) / 4 + phase[i]) * 6.2831853f) * swing;
      c.keys.push_back({t, {a, 0, 0}});
    }
    s.curves.push_back(c);
  }
  return s;
}

// State names must match what GaitName returns, plus the "Jump" that Animate asks for. The curve
// paths are relative to the horse's root and must match the names BuildHorse gives its children.
std::shared_ptr<AnimatorController> HorseAnimations(const Vector3& neckRest) {
  auto c = std::make_shared<AnimatorController>();
  c->name = "Horse";
  c->defaultState = "Stand";
  AnimatorState stand{"Stand", 1, true, 1, {}, {}};
  for (const char* leg : {"Legs/FrontLeft", "Legs/FrontRight", "Legs/HindLeft", "Legs/HindRight"})
    stand.curves.push_back({leg, AnimationCurve::Property::LocalEulerAngles, {{0, {0, 0, 0}}}});
  // The gait states have no neck curve, so standing and neighing are the states that put the neck
  // at its rest angle.
  stand.curves.push_back({"Neck", AnimationCurve::Property::LocalEulerAngles, {{0, neckRest}}});
  c->states.push_back(stand);
  c->states.push_back(GaitState("Walk", 1.2f, 18, {0, 0.5f, 0.25f, 0.75f}));
  // Front left shares phase 0 with hind right, and front right shares 0.5 with hind left.
  c->states.push_back(GaitState("Trot", 0.7f, 25, {0, 0.5f, 0.5f, 0}));
  c->states.push_back(GaitState("Canter", 0.55f, 32, {0, 0.15f, 0.5f, 0.65f}));
  c->states.push_back(GaitState("Gallop", 0.42f, 40, {0, 0.1f, 0.5f, 0.6f}));
  // The walk's phases moved on by half a cycle: 0, 0.5, 0.25, 0.75 become 0.5, 0, 0.75, 0.25.
  c->states.push_back(GaitState("Back", 1.4f, 14, {0.5f, 0, 0.75f, 0.25f}));
  AnimatorState jump{"Jump", 0.3f, false, 1, {}, {}};
  for (const char* leg : {"Legs/FrontLeft", "Legs/FrontRight"})
    jump.curves.push_back({leg, AnimationCurve::Property::LocalEulerAngles, {{0, {0, 0, 0}}, {0.3f, {-60, 0, 0}}}});
  for (const char* leg : {"Legs/HindLeft", "Legs/HindRight"})
    jump.curves.push_back({leg, AnimationCurve::Property::LocalEulerAngles, {{0, {0, 0, 0}}, {0.3f, {50, 0, 0}}}});
  c->states.push_back(jump);
  // Neigh: the head goes up and the forelegs paw the air, then the horse stands again.
  AnimatorState neigh{"Neigh", 1.6f, false, 1, {}, {}};
  // With a rest pitch of -40 the neck reaches -75 at 0.4 s, holds it until 1.2 s and is back at
  // -40 at 1.6 s.
  neigh.curves.push_back({"Neck",
                          AnimationCurve::Property::LocalEulerAngles,
                          {{0, neckRest},
                           {0.4f, neckRest + Vector3(-35, 0, 0)},
                           {1.2f, neckRest + Vector3(-35, 0, 0)},
                           {1.6f, neckRest}}});
  for (const char* leg : {"Legs/FrontLeft", "Legs/FrontRight"})
    neigh.curves.push_back(
        {leg, AnimationCurve::Property::LocalEulerAngles, {{0, {0, 0, 0}}, {0.5f, {-70, 0, 0}}, {1.6f, {0, 0, 0}}}});
  c->states.push_back(neigh);
  return c;
}

}  // namespace

// These strings are also animator state names and the "gait" value in Describe, so a change here
// must be matched in HorseAnimations.
const char* GaitName(Gait gait) {
  switch (gait) {
    case Gait::Stand:
      return "Stand";
    case Gait::Walk:
      return "Walk";
    case Gait::Trot:
      return "Trot";
    case Gait::Canter:
      return "Canter";
    case Gait::Gallop:
      return "Gallop";
    case Gait::Back:
      return "Back";
  }
  return "Stand";
}

// ------------------------------------------------------------------ legs

void Legs::Step(Rigidbody& body, const Stride& stride, float jumpSpeed, float dt) {
  // Time left in which the ground is ignored after a take-off. It is set to 0.25 s by a jump and
  // counted down here; without it the ray would still reach the ground on the next steps and could
  // hold the body down.
  airborne_ = std::max(0.0f, airborne_ - dt);
  const Vector3 feet = body.position();
  const float from = legHeight * 0.9f;  // under the body box, so the ray does not start inside it
  RaycastHit hit;
  // The ray runs from above the feet to stepHeight below them. With legHeight 1 and stepHeight 0.4
  // it starts 0.9 up and is 1.3 long, so it finds both a kerb higher than the feet and a drop
  // under them.
  const bool under = Physics::Raycast(feet + Vector3(0, from, 0), {0, -1, 0}, &hit, from + stepHeight);
  const Vector3 n = under && glm::length(hit.normal) > 0.5f ? glm::normalize(hit.normal) : Vector3(0, 1, 0);
  Vector3 v = body.velocity();
  // Rising away from the ground (a jump) is not standing on it; running up a slope is.
  grounded_ = under && airborne_ <= 0 && glm::dot(v, n) < 2;
  const Vector3 forward = Flat(body.rotation() * Vector3(0, 0, 1));
  if (grounded_) {
    // Removes the part of the heading that points into or out of the slope, so the stride speed is
    // measured along the ground and not horizontally.
    Vector3 along = forward - n * glm::dot(forward, n);
    along = glm::length(along) > 1e-5f ? glm::normalize(along) : forward;
    // On the ground the old velocity is replaced, which removes sideways drift and leftover
    // falling speed. In the air this block is skipped and the body keeps its momentum.
    v = along * stride.speed;
    // Springs the feet back onto the ground and carries the body's own weight.
    const float error = hit.point.y - feet.y;
    // Feet 0.1 below the hit point get 1.2 m/s upwards; the limit of 4 is reached at about 0.33,
    // so a high step does not fling the body up. The last term offsets one step of gravity at
    // 9.81.
    v.y += std::clamp(error * 12.0f, -4.0f, 4.0f) + 9.81f * dt;
    if (stride.jump) {
      v += n * jumpSpeed;  // off the slope, whichever way it runs
      airborne_ = 0.25f;
      grounded_ = false;
    }
  }
  body.SetVelocity(v);
  // Written in the air too, so a body can turn during a jump. Setting x and z to zero also stops
  // any tumbling picked up in a collision.
  body.SetAngularVelocity({0, glm::radians(stride.turnRate), 0});
}

// ------------------------------------------------------------------ horse

void HorseController::Awake() {
  legs_.legHeight = tuning.legHeight;
  legs_.stepHeight = tuning.stepHeight;
}

// Looked up by the name BuildHorse gives it; Mount refuses when there is none.
Transform* HorseController::saddle() const {
  return transform().Find("Saddle");
}

// The longer forward is held, the faster the gait: with trotAfter 2 and canterAfter 5, three
// seconds of urging give a trot. Gallop skips the wait, but the time still counts, so letting go
// of gallop after six seconds drops to a canter and not to a walk.
Gait HorseController::WantedGait(float dt) {
  if (forwardInput > 0) {
    urged_ += dt;
    if (gallopInput) return Gait::Gallop;
    if (urged_ < tuning.trotAfter) return Gait::Walk;
    if (urged_ < tuning.canterAfter) return Gait::Trot;
    return Gait::Canter;
  }
  urged_ = 0;
  // A horse still moving forward is first braked to a stand; backing starts once its speed is down
  // to 0.2 m/s.
  if (forwardInput < 0) return speed_ > 0.2f ? Gait::Stand : Gait::Back;
  return Gait::Stand;
}

float HorseController::GaitSpeed(Gait g) const {
  switch (g) {
    case Gait::Walk:
      return tuning.walkSpeed;
    case Gait::Trot:
      return tuning.trotSpeed;
    case Gait::Canter:
      return tuning.canterSpeed;
    case Gait::Gallop:
      return tuning.gallopSpeed;
    case Gait::Back:
      return -tuning.backSpeed;
    case Gait::Stand:
      break;
  }
  return 0;
}

float HorseController::TurnRate(Gait g) const {
  switch (g) {
    case Gait::Walk:
    case Gait::Back:
      return tuning.turnWalk;
    case Gait::Trot:
      return tuning.turnTrot;
    case Gait::Canter:
      return tuning.turnCanter;
    case Gait::Gallop:
      return tuning.turnGallop;
    case Gait::Stand:
      break;
  }
  return tuning.turnStanding;
}

void HorseController::FixedUpdate() {
  Rigidbody* body = rigidbody();
  if (!body) return;
  const float dt = Time::fixedDeltaTime();
  if (readRidingInput) {
    // A horse with no rider set counts as ridden and obeys the input, while one whose rider is on
    // foot gets zeros.
    const bool ridden = !rider || rider->mounted();
    forwardInput = ridden ? RidingInput::forward : 0;
    turnInput = ridden ? RidingInput::turn : 0;
    gallopInput = ridden && RidingInput::gallop;
    jumpInput = ridden && RidingInput::jump;
  }
  gait_ = WantedGait(dt);
  speed_ = Approach(speed_, GaitSpeed(gait_), tuning.acceleration, tuning.deceleration, dt);
  Stride stride{speed_, std::clamp(turnInput, -1.0f, 1.0f) * TurnRate(gait_), false};
  // A jump needs a release of the button before the next one, so holding it gives a single jump. A
  // press made in the air stays armed and takes effect on landing if still held.
  if (!jumpInput) jumpArmed_ = true;
  if (jumpInput && jumpArmed_ && legs_.grounded()) {
    stride.jump = true;
    jumpArmed_ = false;
    ++jumps_;
  }
  // Step must come before Animate: it clears the grounded flag at take-off, so the jump pose
  // starts in the same fixed step.
  legs_.Step(*body, stride, tuning.jumpSpeed, dt);
  Animate();
}

// A state other than "Neigh" is replaced by the current gait at the next fixed step, because
// Animate lets only the neigh play out.
void HorseController::PlayAnimation(const std::string& state) {
  if (auto* animator = GetComponent<Animator>()) animator->Play(state);
}

void HorseController::Animate() {
  auto* animator = GetComponent<Animator>();
  if (!animator || !animator->controller()) return;
  const std::string now = animator->currentState();
  if (now == "Neigh" && animator->normalizedTime() < 1) return;
  const char* wanted = legs_.grounded() ? GaitName(gait_) : "Jump";
  // Play is called only on a change, so a running gait is not asked to start again every step.
  if (now != wanted) animator->Play(wanted);
}

// A heading of 0 faces +Z and 90 faces +X. Values are rounded to keep the output short: a speed of
// 3.456 is given as 3.46.
nlohmann::json HorseController::Describe() const {
  const Vector3 p = transform().position();
  const Vector3 f = Flat(transform().forward());
  return {{"gait", GaitName(gait_)},
          {"speed", std::round(speed_ * 100) / 100},
          {"grounded", legs_.grounded()},
          {"position", {std::round(p.x * 100) / 100, std::round(p.y * 100) / 100, std::round(p.z * 100) / 100}},
          {"heading", std::round(glm::degrees(std::atan2(f.x, f.z)) * 10) / 10}};
}

// An attached body decides the answer alone; the collider's own object is asked only when there is
// no body.
HorseController* HorseOf(const Collider& collider) {
  if (Rigidbody* body = collider.attachedRigidbody()) return body->GetComponent<HorseController>();
  return collider.GetComponent<HorseController>();
}

// ------------------------------------------------------------------ rider

bool HorseRider::Mount() {
  HorseController* h = horse.get();
  // Mounting twice is harmless and reports true. The refusals below all come before the first
  // change, so a failed attempt leaves the rider as it was.
  if (!h || mounted_) return mounted_;
  if (glm::length(h->transform().position() - transform().position()) > tuning.mountRange) return false;
  Transform* seat = h->saddle();
  if (!seat) return false;
  if (auto* body = GetComponent<Rigidbody>()) {
    body->isKinematic = true;  // until the end of the frame, when it goes: it must not fall off the saddle
    Destroy(body);
  }
  // The rider now sits inside the horse's space, where an active box would push against the horse.
  if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
  transform().SetParent(seat, false);
  // The rider's origin is at the feet. With a legHeight of 1 the saddle is at 1.82, which puts the
  // feet 1.02 above the hooves.
  transform().SetLocalPosition({0, -kMountedDrop, 0});
  transform().SetLocalRotation(Identity());
  mounted_ = true;
  return true;
}

void HorseRider::Dismount() {
  HorseController* h = horse.get();
  if (!mounted_ || !h) return;
  const Transform& ht = h->transform();
  // For a horse at the origin facing +Z this is (-1.4, 0.05, 0): clear of its 0.8 wide box and
  // slightly above the hooves' level.
  const Vector3 at = ht.position() - Flat(ht.right()) * 1.4f + Vector3(0, 0.05f, 0);
  transform().SetParent(nullptr, true);
  transform().SetPositionAndRotation(at, LookRotation(Flat(ht.forward())));
  if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(true);
  // Mounting destroyed the rider's body, so walking needs a new one; mass and constraints repeat
  // those in BuildRider.
  auto* body = gameObject().AddComponent<Rigidbody>();
  body->mass = 80;
  body->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
  mounted_ = false;
}

void HorseRider::FixedUpdate() {
  // Done at the first fixed step and not while building, so startsMounted, the tuning and the
  // horse can still be set after the component is added.
  if (!placed_) {
    placed_ = true;
    legs_.legHeight = 0.5f;
    legs_.stepHeight = tuning.stepHeight;
    if (startsMounted) {
      // The start pose may stand it anywhere: the rider is put onto the horse, wherever it is.
      if (HorseController* h = horse.get()) transform().SetPosition(h->transform().position());
      // The move above brings the distance to zero, so the range check passes wherever the rider
      // was placed.
      Mount();
    }
  }
  if (!mounted_) Walk();
}

void HorseRider::Walk() {
  Rigidbody* body = GetComponent<Rigidbody>();
  if (!body) return;
  if (readRidingInput) {
    forwardInput = RidingInput::forward;
    turnInput = RidingInput::turn;
    gallopInput = RidingInput::gallop;
    jumpInput = RidingInput::jump;
  }
  // Unlike the horse, the rider changes pace at once. Stepping back is 60% of the walk: 1.5 m/s
  // forward gives 0.9 backwards.
  const float pace = forwardInput > 0 ? (gallopInput ? tuning.footRunSpeed : tuning.footWalkSpeed)
                                      : (forwardInput < 0 ? -tuning.footWalkSpeed * 0.6f : 0);
  Stride stride{pace, std::clamp(turnInput, -1.0f, 1.0f) * tuning.footTurn, false};
  if (!jumpInput) jumpArmed_ = true;
  if (jumpInput && jumpArmed_ && legs_.grounded()) {
    stride.jump = true;
    jumpArmed_ = false;
  }
  legs_.Step(*body, stride, tuning.footJumpSpeed, Time::fixedDeltaTime());
}

// ------------------------------------------------------------------ builders

HorseController* BuildHorse(GameObject& root, const RiderDescription& d) {
  const float leg = d.tuning.legHeight;
  auto* body = root.AddComponent<Rigidbody>();
  body->mass = d.mass;
  body->angularDrag = 0;
  body->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
  auto* box = root.AddComponent<BoxCollider>();
  // The box's underside is exactly at legHeight: with 1, it spans 1.0 to 1.8. The gap below is
  // what lets kerbs pass under it.
  box->center = {0, leg + 0.4f, 0};
  box->size = {0.8f, 0.8f, 2.0f};

  Transform* t = &root.transform();
  Part(t, "Barrel", MeshKind::Box, {0, leg + 0.4f, 0}, {0.75f, 0.75f, 1.9f}, d.coatColor);
  Part(t, "Chest", MeshKind::Sphere, {0, leg + 0.42f, 0.85f}, {0.78f, 0.8f, 0.6f}, d.coatColor);
  Part(t, "Rump", MeshKind::Sphere, {0, leg + 0.45f, -0.85f}, {0.8f, 0.8f, 0.6f}, d.coatColor);
  const Vector3 neckRest{-40, 0, 0};
  GameObject* neck = CreateGameObject("Neck", t);
  neck->transform().SetLocalPosition({0, leg + 0.6f, 0.95f});
  neck->transform().SetLocalEulerAngles(neckRest);
  Part(&neck->transform(), "NeckMesh", MeshKind::Box, {0, 0, 0.35f}, {0.35f, 0.45f, 0.8f}, d.coatColor);
  Part(&neck->transform(), "Mane", MeshKind::Box, {0, 0.24f, 0.3f}, {0.1f, 0.12f, 0.8f}, d.maneColor);
  Part(&neck->transform(), "Head", MeshKind::Box, {0, -0.1f, 0.8f}, {0.3f, 0.3f, 0.6f}, d.coatColor, {50, 0, 0});
  Part(&neck->transform(), "EarLeft", MeshKind::Box, {-0.09f, 0.12f, 0.72f}, {0.07f, 0.15f, 0.05f}, d.maneColor);
  Part(&neck->transform(), "EarRight", MeshKind::Box, {0.09f, 0.12f, 0.72f}, {0.07f, 0.15f, 0.05f}, d.maneColor);
  Part(t, "Tail", MeshKind::Box, {0, leg + 0.45f, -1.15f}, {0.12f, 0.7f, 0.15f}, d.maneColor, {-30, 0, 0});
  GameObject* legs = CreateGameObject("Legs", t);
  // The hip height equals the leg's length, so the leg ends at height 0, the root's origin.
  Leg(&legs->transform(), "FrontLeft", {-0.25f, leg + 0.1f, 0.75f}, leg + 0.1f, d.coatColor);
  Leg(&legs->transform(), "FrontRight", {0.25f, leg + 0.1f, 0.75f}, leg + 0.1f, d.coatColor);
  Leg(&legs->transform(), "HindLeft", {-0.25f, leg + 0.1f, -0.75f}, leg + 0.1f, d.coatColor);
  Leg(&legs->transform(), "HindRight", {0.25f, leg + 0.1f, -0.75f}, leg + 0.1f, d.coatColor);
  // The rider sits on the saddle's object, so the leather is a child of it (the rider takes no scale).
  GameObject* saddle = CreateGameObject("Saddle", t);
  saddle->transform().SetLocalPosition({0, leg + 0.82f, -0.1f});
  Part(&saddle->transform(), "Leather", MeshKind::Box, {0, 0, 0}, {0.8f, 0.1f, 0.6f}, {0.35f, 0.12f, 0.08f, 1});

  auto* animator = root.AddComponent<Animator>();
  animator->SetController(HorseAnimations(neckRest));
  auto* horse = root.AddComponent<HorseController>();
  horse->tuning = d.tuning;
  return horse;
}

HorseRider* BuildRider(GameObject& r, HorseController& horse, const RiderDescription& d) {
  auto* box = r.AddComponent<BoxCollider>();
  // The box stands on the origin and reaches 1.8, so the rider's origin is at the feet as the leg
  // code expects.
  box->center = {0, 0.9f, 0};
  box->size = {0.5f, 1.8f, 0.4f};
  Transform* t = &r.transform();
  const Color trousers{0.85f, 0.8f, 0.65f, 1}, boots{0.1f, 0.07f, 0.05f, 1}, skin{0.9f, 0.72f, 0.58f, 1};
  Part(t, "LegLeft", MeshKind::Box, {-0.3f, 0.6f, 0.1f}, {0.16f, 0.7f, 0.18f}, trousers, {0, 0, -25});
  Part(t, "LegRight", MeshKind::Box, {0.3f, 0.6f, 0.1f}, {0.16f, 0.7f, 0.18f}, trousers, {0, 0, 25});
  Part(t, "BootLeft", MeshKind::Box, {-0.45f, 0.25f, 0.14f}, {0.16f, 0.2f, 0.3f}, boots);
  Part(t, "BootRight", MeshKind::Box, {0.45f, 0.25f, 0.14f}, {0.16f, 0.2f, 0.3f}, boots);
  Part(t, "Torso", MeshKind::Box, {0, 1.25f, 0}, {0.45f, 0.65f, 0.28f}, d.riderColor);
  Part(t, "ArmLeft", MeshKind::Box, {-0.28f, 1.2f, 0.15f}, {0.12f, 0.5f, 0.12f}, d.riderColor, {-40, 0, 0});
  Part(t, "ArmRight", MeshKind::Box, {0.28f, 1.2f, 0.15f}, {0.12f, 0.5f, 0.12f}, d.riderColor, {-40, 0, 0});
  Part(t, "Head", MeshKind::Sphere, {0, 1.72f, 0}, Vector3(0.28f), skin);
  Part(t, "HatBrim", MeshKind::Cylinder, {0, 1.86f, 0}, {0.5f, 0.03f, 0.5f}, {0.3f, 0.18f, 0.08f, 1});
  Part(t, "HatCrown", MeshKind::Cylinder, {0, 1.95f, 0}, {0.28f, 0.16f, 0.28f}, {0.3f, 0.18f, 0.08f, 1});
  auto* rider = r.AddComponent<HorseRider>();
  rider->tuning = d.tuning;
  rider->horse = &horse;
  // The link goes both ways: the horse asks its rider whether it is mounted, and the rider finds
  // the saddle through the horse.
  horse.rider = rider;
  // On foot until it mounts: a body of its own.
  auto* rb = r.AddComponent<Rigidbody>();
  rb->mass = 80;
  rb->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
  return rider;
}

}  // namespace engine
