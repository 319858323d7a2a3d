#pragma once
// The player's vehicle's particles: dust behind its wheels while it drives on the ground, and the boost
// flame while it boosts. The level object carries it and dresses whichever vehicle the level spawns
// (again after a vehicle change), so the vehicle models stay as they are built.
#include <vector>

#include "platform/Object.h"

namespace engine {
class ParticleEmitter;
class VehicleController;
class WheelCollider;
}  // namespace engine

class VehicleEffects : public engine::Behaviour {
 public:
  void Update() override;

 private:
  void Dress(engine::VehicleController& vehicle);

  engine::Ref<engine::GameObject> vehicle_;  // the dressed one; null when it is gone
  engine::VehicleController* controller_ = nullptr;
  struct Dust {
    engine::WheelCollider* wheel;
    engine::ParticleEmitter* emitter;
  };
  std::vector<Dust> dust_;
  engine::ParticleEmitter* flame_ = nullptr;
};
