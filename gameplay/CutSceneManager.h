#pragma once
// Shows the HUD when a level's intro timeline has played to its end.
#include "platform/Object.h"

namespace engine {
class TimelinePlayer;
}

class CutSceneManager : public engine::Behaviour {
 public:
  engine::TimelinePlayer* timeline = nullptr;
  bool on_complete_timeline = false;
  bool startGo = true;  // not used

  void Update() override;
};
