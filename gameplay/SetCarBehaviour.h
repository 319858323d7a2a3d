#pragma once
// The mid-air stabiliser on a vehicle: while no wheel touches the ground it turns the vehicle upright and
// slows the game a little for two seconds.
#include <vector>

#include "platform/Object.h"

namespace engine {
class WheelCollider;
}

class SetCarBehaviour : public engine::Behaviour {
 public:
  SetCarBehaviour();

  std::vector<engine::WheelCollider*> wheelColliders;

  void Update() override;
  void CarRotSet();
  void ResetButton();
  void RestoreTimeScale();

  // The upright pose that keeps the heading of `current`: the look rotation toward straight up with up
  // straight up has no answer, so this is the target instead.
  static engine::Quaternion UprightKeepingHeading(const engine::Quaternion& current);

 private:
  bool Grounded() const;
};
