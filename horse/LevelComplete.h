#pragma once
// The horse level's finish line: the horse's entry neighs, stops the controls, shows the finish camera
// and the particles, and 10 s later wins the level.
#include <vector>

#include "platform/Object.h"
#include "platform/physics/Physics.h"

class LevelComplete : public engine::Behaviour {
 public:
  static constexpr float kWinDelay = 10;

  LevelComplete();

  std::vector<engine::Ref<engine::GameObject>> particales;
  engine::Ref<engine::GameObject> mainCamera;   // not used
  engine::Ref<engine::GameObject> dummyCamera;  // the finish camera

  void OnTriggerEnter(engine::Collider& other) override;
  void wait();
};
