#pragma once
// The autopilot of the horse mode: rides the level's path through the on-screen riding buttons only
// (pointer down and up, a finger each), as the car autopilot drives the racing line, so every level it
// finishes is one a player can finish. Urges the horse on all the way, gallops where the path runs
// straight ahead, steers at a point of the path ahead in proportion (the share of frames each side is
// held), and jumps the fences it sees ahead.
#include <map>
#include <string>
#include <vector>

#include "core/TrackSource.h"
#include "horse/HorseLevel.h"
#include "platform/Object.h"
#include "platform/rider/HorseController.h"

class HorseAutopilot : public engine::Behaviour {
 public:
  // Makes (or removes) the one horse autopilot, which lives across scene loads until switched off.
  static void SetOn(bool on);
  static bool IsOn();

  void Update() override;
  void OnDisable() override;

 private:
  struct Held {
    engine::Vector2 point;
    int pointer;
  };
  bool Set(const char* op, bool down);
  void ReleaseAll();
  static bool FenceAhead(const std::vector<HorseFenceLine>& fences, const engine::HorseController& horse);

  engine::Ref<engine::HorseController> ridden_;  // the horse of the ride in hand
  std::map<std::string, Held> held_;
  std::size_t progress_ = 0;
  float steerBalance_ = 0;
};
