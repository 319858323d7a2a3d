#pragma once
// A horse level's fail volume: any contact stops the camera following and, 1 s later, fails the level.
#include "platform/Object.h"
#include "platform/physics/Physics.h"

class Game_Failed_Collider : public engine::Behaviour {
 public:
  static constexpr float kFailDelay = 1;

  Game_Failed_Collider();
  void OnTriggerEnter(engine::Collider& other) override;
  void Fail();
};
