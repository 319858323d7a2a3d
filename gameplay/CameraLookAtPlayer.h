#pragma once
// A fixed camera that turns to watch the vehicle after a crash.
#include "platform/Object.h"

class CameraLookAtPlayer : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> target;

  void Start() override;
  void Update() override;

 private:
  void TakeVehicle();
};
