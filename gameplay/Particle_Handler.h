#pragma once
// Effects that come on when the player passes: always on, or on at the player's entry and off at the
// exit, or on once for 2 s.
#include <vector>

#include "platform/Object.h"

class Particle_Handler : public engine::Behaviour {
 public:
  bool alwaysOn = false;
  bool JustOnce = false;
  bool ofOnTiger = false;
  bool playerTriger = false;
  std::vector<engine::Ref<engine::GameObject>> particals;

  Particle_Handler();
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void ParticalsOff();

 private:
  void SetAll(bool on);
};
