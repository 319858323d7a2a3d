#pragma once
// The horse package's follow camera: behind and above whoever is ridden or walking, easing after it.
#include "platform/Object.h"

namespace engine {

class HorseRider;

class RiderCamera final : public Behaviour {
 public:
  float distance = 7;
  float height = 3.2f;
  float lookHeight = 1.6f;
  float damping = 4;  // per second

  void SetTarget(Transform* target) { target_ = target ? &target->gameObject() : nullptr; }
  // Follows the horse while the rider sits on it, else the rider on foot.
  void Follow(HorseRider* rider);
  GameObject* target() const { return target_.get(); }
  // Jumps to the pose it eases towards.
  void Snap() { snap_ = true; }

  void LateUpdate() override;

 private:
  Ref<GameObject> target_;
  Ref<HorseRider> rider_;
  bool snap_ = true;
};

}  // namespace engine
