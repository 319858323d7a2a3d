#pragma once
// A figure that rises, performs and sinks once when the vehicle passes a "HeroStunt" mark.
#include "platform/Object.h"

class HeroStunt : public engine::Behaviour {
 public:
  engine::GameObject* hero = nullptr;
  engine::Transform* startPos = nullptr;
  engine::Transform* targetPos = nullptr;
  engine::GameObject* particlesPoint = nullptr;  // not used
  engine::GameObject* pEffect = nullptr;         // not used
  bool up = false;
  bool down = false;

  void OnTriggerEnter(engine::Collider& other) override;
  void Update() override;

 private:
  engine::Coroutine Performance();
  void SetMagic(bool on) const;
};
