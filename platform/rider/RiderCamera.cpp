/*
 * Holds a position behind and above a target, easing towards it in each late update and then
 * turning to look at the target. With a rider set, the target is chosen again every time, so
 * mounting and dismounting switch it.
 */
#include "platform/rider/RiderCamera.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/rider/HorseController.h"

namespace engine {

void RiderCamera::Follow(HorseRider* rider) {
  rider_ = rider;
}

void RiderCamera::LateUpdate() {
  if (HorseRider* r = rider_.get()) {
    HorseController* h = r->horse.get();
    target_ = r->mounted() && h ? &h->gameObject() : &r->gameObject();
  }
  GameObject* t = target_.get();
  if (!t) return;
  const Transform& tt = t->transform();
  Vector3 back = tt.forward();
  back.y = 0;
  back = glm::length(back) > 1e-4f ? glm::normalize(back) : Vector3(0, 0, 1);
  const Vector3 focus = tt.position() + Vector3(0, lookHeight, 0);
  const Vector3 wanted = tt.position() - back * distance + Vector3(0, height, 0);
  const float dt = Time::deltaTime();
  // With damping 4 and a 0.02 s frame this closes about 7.7% of the gap.
  const float k = snap_ ? 1.0f : 1.0f - std::exp(-damping * dt);
  snap_ = false;
  transform().SetPosition(transform().position() + (wanted - transform().position()) * k);
  transform().LookAt(focus);
}

}  // namespace engine
