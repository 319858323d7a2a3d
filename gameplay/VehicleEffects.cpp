/*
 * Finds the vehicle tagged "Player", hangs particle emitters on it and switches them by wheel
 * contact, speed and boost. Update checks the vehicle reference first, and only when that is empty
 * does it search again and let Dress build a new set.
 */
#include "gameplay/VehicleEffects.h"

#include <algorithm>

#include "platform/render/Render.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace {

ParticleEmitter* Emitter(GameObject& vehicle, const char* name, const char* look, const Vector3& at,
                         const Vector3& euler) {
  GameObject* o = CreateGameObject(name, &vehicle.transform());
  o->transform().SetLocalPositionAndRotation(at, Euler(euler.x, euler.y, euler.z));
  auto* e = o->AddComponent<ParticleEmitter>();
  e->UseLook(look);
  e->emitting = false;  // Update switches them on and off
  return e;
}

}  // namespace

void VehicleEffects::Dress(VehicleController& vehicle) {
  GameObject& car = vehicle.gameObject();
  vehicle_ = Ref<GameObject>(&car);
  controller_ = &vehicle;
  dust_.clear();
  float rear = 0;
  for (WheelCollider* w : vehicle.wheels()) {
    const Vector3 at = car.transform().InverseTransformPoint(w->transform().position());
    // Ends as the local z of the rearmost wheel: wheels at 1.4 and -1.3 give -1.3, which puts the
    // flame at -2.2.
    rear = std::min(rear, at.z);
    if (w->steer) continue;  // dust from the back wheels only
    // Thrown up and back from where the tyre meets the road.
    dust_.push_back({w, Emitter(car, "Dust", "wheel-dust", at - Vector3(0, w->radius * 0.8f, 0), {-60, 0, 0})});
  }
  flame_ = Emitter(car, "BoostFlame", "boost-flame", {0, 0.55f, rear - 0.9f}, {-90, 0, 0});
}

void VehicleEffects::Update() {
  if (!vehicle_) {
    // These raw pointers belong to the vehicle that is gone, so they are dropped before the
    // search.
    controller_ = nullptr;
    dust_.clear();
    flame_ = nullptr;
    for (VehicleController* v : FindObjectsOfType<VehicleController>())
      if (v->gameObject().tag == "Player") {
        Dress(*v);
        break;
      }
    if (!controller_) return;
  }
  const float speed = controller_->speed();
  for (const Dust& d : dust_) {
    d.emitter->emitting = d.wheel->isGrounded() && speed > 15;
    // Grows with speed up to a cap: 60 gives 21, and from about 129 it stays at 45.
    d.emitter->rate = std::min(45.0f, speed * 0.35f);
  }
  flame_->emitting = controller_->boosting();
}
