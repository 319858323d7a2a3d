#pragma once
// While enabled, the horse walks up to a target (its rider, whistling for it) and stops beside it.
#include "platform/Object.h"

namespace engine {

class FollowTarget final : public Behaviour {
 public:
  Ref<GameObject> target;
  float stopDistance = 2.5f;

  void FixedUpdate() override;
  void OnDisable() override;
};

}  // namespace engine
