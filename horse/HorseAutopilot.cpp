#include "horse/HorseAutopilot.h"

#include <algorithm>
#include <cmath>

#include "horse/ObjectiveHandler.h"
#include "platform/PathSearch.h"
#include "platform/rider/HorseController.h"
#include "platform/rider/RidingControls.h"
#include "platform/rider/RidingInput.h"
#include "platform/ui/UI.h"

using namespace engine;

namespace {
constexpr int kFirstPointer = 1100;  // apart from the mouse, the runner's holds and the car autopilot
constexpr const char* kObjectName = "HorseAutopilot";

int PointerOf(std::string_view op) {
  const std::string_view ops[] = {RidingControls::kForward, RidingControls::kLeft, RidingControls::kRight,
                                  RidingControls::kGallop, RidingControls::kJump};
  for (int i = 0; i < 5; ++i)
    if (op == ops[i]) return kFirstPointer + 1 + i;
  return kFirstPointer;
}
}  // namespace

void HorseAutopilot::SetOn(bool on) {
  HorseAutopilot* current = FindObjectOfType<HorseAutopilot>(true);
  if (on && !current) {
    GameObject* o = CreateGameObject(kObjectName);
    DontDestroyOnLoad(o);
    o->AddComponent<HorseAutopilot>();
  } else if (!on && current) {
    current->ReleaseAll();
    Destroy(&current->gameObject());
  }
}

bool HorseAutopilot::IsOn() {
  HorseAutopilot* current = FindObjectOfType<HorseAutopilot>(true);
  return current && !current->gameObject().IsBeingDestroyed();
}

bool HorseAutopilot::Set(const char* op, bool down) {
  auto it = held_.find(op);
  if (down == (it != held_.end())) return true;
  if (!down) {
    UI::PointerUp(it->second.point, it->second.pointer);
    held_.erase(it);
    return true;
  }
  const auto buttons = UI::ButtonsPressBoundTo(op);
  if (buttons.empty()) return false;
  auto* rect = buttons.front()->GetComponent<RectTransform>();
  if (!rect) return false;
  const Held h{rect->WorldRect().Center(), PointerOf(op)};
  held_.emplace(op, h);
  UI::PointerDown(h.point, h.pointer);
  return true;
}

void HorseAutopilot::ReleaseAll() {
  for (const auto& [op, h] : held_) UI::PointerUp(h.point, h.pointer);
  held_.clear();
}

void HorseAutopilot::OnDisable() {
  ReleaseAll();
}

bool HorseAutopilot::FenceAhead(const std::vector<HorseFenceLine>& fences, const HorseController& horse) {
  if (!horse.isGrounded()) return false;  // lets go in the air, so the next press is a new jump
  Vector3 forward = horse.transform().forward();
  forward.y = 0;
  if (glm::length(forward) < 1e-4f) return false;
  forward = glm::normalize(forward);
  // Takes off about half the jump's flight before the rail, so the horse is at its highest over it; a
  // slow horse still tries from where its chest meets the rail.
  const float takeoff = std::max(1.6f, horse.speed() * 0.5f + 0.3f);
  for (const HorseFenceLine& fence : fences) {
    Vector3 to = fence.position - horse.transform().position();
    to.y = 0;
    const float ahead = glm::dot(to, forward);
    const Vector3 across{fence.along.z, 0, -fence.along.x};
    if (ahead > 0 && ahead <= takeoff && std::abs(glm::dot(to, across)) < fence.width / 2 &&
        glm::dot(fence.along, forward) > 0.5f)
      return true;
  }
  return false;
}

void HorseAutopilot::Update() {
  const ObjectiveHandler* objectives = ObjectiveHandler::instance.get();
  auto* horse = objectives && objectives->Player ? objectives->Player->GetComponent<HorseController>() : nullptr;
  if (horse != ridden_.get()) {
    // A new ride (the scene loaded again): the buttons its fingers held are gone with their inputs, so
    // it lifts them and starts from nothing held, as a player would.
    ReleaseAll();
    progress_ = 0;
    steerBalance_ = 0;
    ridden_ = horse;
  }
  if (!horse || !horse->rider || !horse->rider->mounted() || objectives->path.size() < 2) {
    ReleaseAll();
    progress_ = 0;
    return;
  }
  // Buttons switched off under a held finger (a pause, the finish) let go of their inputs: lift the
  // finger, so it presses again once they are back.
  for (auto it = held_.begin(); it != held_.end();) {
    if (UI::ButtonsPressBoundTo(it->first).empty()) {
      UI::PointerUp(it->second.point, it->second.pointer);
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
  if (held_.count(RidingControls::kForward) && RidingInput::forward <= 0) Set(RidingControls::kForward, false);
  const std::vector<TrackPathPoint>& path = objectives->path;
  const Vector3 at = horse->transform().position();
  progress_ = engine::NearestAlong(path, at, progress_, 4, 20, 15);
  // At the end of the path (past the finish) it lets go and the horse stands.
  if (progress_ + 1 >= path.size()) {
    ReleaseAll();
    return;
  }
  const float lookahead = std::clamp(horse->speed() * 0.9f, 5.0f, 12.0f);
  std::size_t target = progress_;
  float run = 0;
  for (std::size_t i = progress_; i + 1 < path.size() && run <= lookahead; ++i) {
    run += glm::length(path[i + 1].position - path[i].position);
    target = i + 1;
  }
  const Vector3 f = horse->transform().forward();
  const Vector3 to = path[target].position - at;
  const float angle = glm::degrees(std::atan2(f.z * to.x - f.x * to.z, f.x * to.x + f.z * to.z));
  steerBalance_ += std::clamp(angle / 10.0f, -1.0f, 1.0f);
  bool right = false, left = false;
  if (steerBalance_ >= 0.5f) {
    right = true;
    steerBalance_ -= 1;
  } else if (steerBalance_ <= -0.5f) {
    left = true;
    steerBalance_ += 1;
  }
  steerBalance_ = std::clamp(steerBalance_, -1.0f, 1.0f);
  Set(RidingControls::kRight, right);
  Set(RidingControls::kLeft, left);
  Set(RidingControls::kForward, true);
  Set(RidingControls::kGallop, std::abs(angle) < 15 && path[target].targetSpeed >= 30);
  Set(RidingControls::kJump, FenceAhead(objectives->fences, *horse));
}
