#include "gameplay/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace {
constexpr int kFirstPointer = 1000;  // apart from the mouse (0) and the runner's holds
constexpr const char* kObjectName = "Autopilot";
// Going slower than this (km/h) for this long (s) with the gas down is stuck; it then backs off this long.
constexpr float kStuckSpeed = 10, kStuckTime = 1.5f, kBackingTime = 2.5f;
constexpr float kMeantToMove = 20;  // km/h the line asks for: anything but the stop at its end

// Each button has a finger of its own, as a player holds gas with one and steers with another: by
// control (brake, gas, left, boost, right), the pointers the fingers have always had.
constexpr int kFingerOf[] = {kFirstPointer + 2, kFirstPointer + 1, kFirstPointer + 3, kFirstPointer + 5,
                             kFirstPointer + 4};

GameObject* FindBelow(Transform& t, const std::string& name) {
  if (t.gameObject().name == name) return &t.gameObject();
  for (Transform* child : t.children())
    if (GameObject* found = FindBelow(*child, name)) return found;
  return nullptr;
}

// Depth first below every root that has a component somewhere, inactive objects included.
GameObject* FindAnywhere(const std::string& name) {
  std::vector<Transform*> roots;
  for (Component* c : AllComponents()) {
    Transform* root = &c->transform().root();
    if (std::find(roots.begin(), roots.end(), root) != roots.end()) continue;
    roots.push_back(root);
    if (GameObject* found = FindBelow(*root, name)) return found;
  }
  return nullptr;
}
}  // namespace

Result<void> PlaceVehicleBefore(const std::string& objectName, float metres) {
  VehicleController* vehicle = FindObjectOfType<VehicleController>();
  if (!vehicle) return Error{"there is no vehicle to place"};
  GameObject* target = FindAnywhere(objectName);
  if (!target) return Error{"no object called '" + objectName + "'"};
  const Transform& t = target->transform();
  Vector3 along = t.forward();
  along.y = 0;
  along = glm::length(along) > 1e-4f ? glm::normalize(along) : Vector3(0, 0, 1);
  Vector3 at = t.position() - along * metres;
  RaycastHit hit;
  if (Physics::Raycast(at + Vector3(0, 4, 0), {0, -1, 0}, &hit, 30)) at.y = hit.point.y + 0.3f;
  const Quaternion facing = LookRotation(along);
  Rigidbody* body = vehicle->rigidbody();
  if (body) {
    body->Teleport(at, facing);
    body->SetVelocity({0, 0, 0});
    body->SetAngularVelocity({0, 0, 0});
  } else {
    vehicle->transform().SetPositionAndRotation(at, facing);
  }
  return {};
}

void Autopilot::SetOn(bool on) {
  Autopilot* current = FindObjectOfType<Autopilot>(true);
  if (on && !current) {
    GameObject* o = CreateGameObject(kObjectName);
    DontDestroyOnLoad(o);
    o->AddComponent<Autopilot>();
  } else if (!on && current) {
    current->ReleaseAll();
    Destroy(&current->gameObject());
  }
}

bool Autopilot::IsOn() {
  Autopilot* current = FindObjectOfType<Autopilot>(true);
  return current && !current->gameObject().IsBeingDestroyed();
}

Button* Autopilot::ButtonFor(Control control) {
  Known& known = buttons_[control];
  if (Button* b = known.button.get(); b && b->IsInteractable()) return b;
  const auto buttons = UI::ButtonsPressBoundTo(kOperationOf[control]);
  Button* found = buttons.empty() ? nullptr : buttons.front();
  const RectTransform* rect = found ? found->GetComponent<RectTransform>() : nullptr;
  known.button = rect ? found : nullptr;
  if (rect) known.centre = rect->WorldRect().Center();
  return known.button.get();
}

// A finger on the button's centre, delivered as the player's touch is (next frame, same queue), the
// button known already instead of found by the ray cast.
bool Autopilot::Change(Control control, bool down) {
  std::optional<Held>& held = held_[control];
  if (!down) {
    UI::PointerUpDirect(held->point, held->pointer);
    held.reset();
    return true;
  }
  Button* button = ButtonFor(control);
  if (!button) return false;
  held = Held{buttons_[control].centre, kFingerOf[control]};
  UI::PointerDownOn(*button, held->pointer, held->point);
  return true;
}

void Autopilot::ReleaseAll() {
  for (std::optional<Held>& held : held_)
    if (held) {
      UI::PointerUpDirect(held->point, held->pointer);
      held.reset();
    }
}

void Autopilot::OnDisable() {
  ReleaseAll();
}

void Autopilot::Update() {
  // Looked up once and kept: a search of every component each frame costs more than the physics step.
  if (!line_) {
    line_ = FindObjectOfType<LevelRacingLine>();
    stepLength_.clear();  // a new line, even where the old one was
  }
  if (!vehicle_) vehicle_ = FindObjectOfType<VehicleController>();
  VehicleController* vehicle = vehicle_.get();
  if (!line_ || !vehicle || line_->points.size() < 2) {
    ReleaseAll();
    progress_ = 0;
    return;
  }
  // A boost-pointer pad all but stops the game until boost is pressed.
  if (const float scale = Time::timeScale(); scale > 0 && scale < 0.01f) {
    const auto buttons = UI::ButtonsPressBoundTo(kBoost);
    if (!buttons.empty())
      if (auto* rect = buttons.front()->GetComponent<RectTransform>())
        UI::Click(rect->WorldRect().Center(), kFirstPointer + 9);
    return;
  }
  if (stepLength_.size() + 1 != line_->points.size()) Prepare(line_->points);
  Drive(*vehicle, line_->points);
}

void Autopilot::Prepare(const std::vector<RacingLinePoint>& line) {
  nearest_.Prepare(line);
  stepLength_.clear();
  for (std::size_t i = 0; i + 1 < line.size(); ++i)
    stepLength_.push_back(glm::length(line[i + 1].position - line[i].position));
}

void Autopilot::Drive(VehicleController& vehicle, const std::vector<RacingLinePoint>& line) {
  const Vector3 at = vehicle.transform().position();
  const float speed = vehicle.forwardSpeed();  // km/h
  progress_ = nearest_.Find(line, at, progress_, 20);

  // The point to steer at: further ahead the faster it goes.
  const float lookahead = std::clamp(speed / 3.6f * 0.7f, 7.0f, 22.0f);
  // The fastest it may go now and still slow to every speed ahead, braking gently (any vehicle can) after
  // a moment to react: a slow bend after a fast loop is seen in time.
  const float v = std::max(speed, 0.0f) / 3.6f, decel = 4, react = 0.4f;
  const float braking = v * v / (2 * decel) + v * react + 6;
  std::size_t target = progress_;
  float run = 0, wanted = line[progress_].targetSpeed;
  // In a loop or on a take-off nothing beyond counts; before one, nothing beyond it.
  bool beyond = line[progress_].hold;
  for (std::size_t i = progress_; i + 1 < line.size(); ++i) {
    run += stepLength_[i];
    if (run <= braking && !beyond) {
      const float ahead = line[i + 1].targetSpeed / 3.6f, room = std::max(run - v * react, 0.0f);
      wanted = std::min(wanted, std::sqrt(ahead * ahead + 2 * decel * room) * 3.6f);
      beyond = line[i + 1].hold;
    }
    if (run <= lookahead) target = i + 1;
    if (run > lookahead && run > braking) break;
  }
  if (target == progress_ && target + 1 < line.size()) ++target;

  // Steering, in proportion to the angle to the target point (right positive), seen in the vehicle's own
  // frame: on a flat road that is the angle on the map, upside down in a loop it is still left and right.
  const Transform& body = vehicle.transform();
  const Vector3 to = line[target].position - at;
  const float angle = glm::degrees(std::atan2(glm::dot(body.right(), to), glm::dot(body.forward(), to)));
  const float steer = std::clamp(angle / 12.0f, -1.0f, 1.0f);
  steerBalance_ += steer;
  bool right = false, left = false;
  if (steerBalance_ >= 0.5f) {
    right = true;
    steerBalance_ -= 1;
  } else if (steerBalance_ <= -0.5f) {
    left = true;
    steerBalance_ += 1;
  }
  steerBalance_ = std::clamp(steerBalance_, -1.0f, 1.0f);

  if (BackOffWhenStuck(vehicle, speed, wanted, angle)) return;
  Set(kRightControl, right);
  Set(kLeftControl, left);

  // Speed: gas below the wanted speed, brake well above it; at the end of the line it stops.
  // In a loop or on a take-off it boosts only up to the speed asked, and never brakes: too fast
  // over a loop's top presses the springs flat, braking there lets go of the road.
  const bool holding = line[progress_].hold;
  const bool boost = line[progress_].boost && speed < wanted + (holding ? 0 : 40);
  const bool gas = speed < wanted - 1;
  const bool brake = !boost && !holding && speed > wanted + 4;
  // The stop line and the skip button zero the gas under a held button: lift the finger, press again.
  if (gas && held_[kGasControl] && DrivingInput::gas == 0) Set(kGasControl, false);
  Set(kGasControl, gas && !brake);
  Set(kBrakeControl, brake);
  Set(kBoostControl, boost);
}

// Stuck: the gas down and crawling though the line asks for speed (a wheel hung over the road's edge,
// the body resting on it). A player backs off and tries again: brake at a standstill reverses, the
// wheels turned away from the line so the nose swings toward it. True while it backs off.
bool Autopilot::BackOffWhenStuck(VehicleController& vehicle, float speed, float wanted, float angle) {
  const bool grounded = vehicle.groundedWheels() > 0;
  const bool pushing = DrivingInput::gas > 0 && grounded && wanted > kMeantToMove;
  stuckFor_ = pushing && std::abs(speed) < kStuckSpeed ? stuckFor_ + Time::deltaTime() : 0;
  if (stuckFor_ > kStuckTime) backingFor_ = kBackingTime;
  if (!grounded) backingFor_ = 0;  // off the edge after all: it falls, and drives on from the respawn
  if (backingFor_ <= 0) return false;
  backingFor_ -= Time::deltaTime();
  stuckFor_ = 0;
  Set(kRightControl, angle < 0);
  Set(kLeftControl, angle > 0);
  Set(kGasControl, false);
  Set(kBrakeControl, true);
  Set(kBoostControl, false);
  return true;
}
