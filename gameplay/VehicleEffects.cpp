#include "gameplay/VehicleEffects.h"

#include <algorithm>

#include "platform/render/Render.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace {

ParticleEmitter* Emitter(GameObject& vehicle, const char* name, const Vector3& at, const Vector3& euler) {
  GameObject* o = CreateGameObject(name, &vehicle.transform());
  o->transform().SetLocalPosition(at);
  o->transform().SetLocalRotation(Euler(euler.x, euler.y, euler.z));
  auto* e = o->AddComponent<ParticleEmitter>();
  e->emitting = false;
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
    rear = std::min(rear, at.z);
    if (w->steer) continue;  // dust from the back wheels only
    // Thrown up and back from where the tyre meets the road.
    ParticleEmitter* e = Emitter(car, "Dust", at - Vector3(0, w->radius * 0.8f, 0), {-60, 0, 0});
    e->lifetime = 0.8f;
    e->speed = 2;
    e->spread = 0.5f;
    e->gravity = -0.6f;
    e->startSize = 0.5f;
    e->endSize = 1.6f;
    e->startColor = {0.5f, 0.46f, 0.4f, 0.35f};
    e->endColor = {0.4f, 0.38f, 0.35f, 0};
    dust_.push_back({w, e});
  }
  flame_ = Emitter(car, "BoostFlame", {0, 0.55f, rear - 0.9f}, {-90, 0, 0});
  flame_->rate = 90;
  flame_->lifetime = 0.22f;
  flame_->speed = 9;
  flame_->spread = 0.08f;
  flame_->startSize = 0.7f;
  flame_->endSize = 0.15f;
  flame_->startColor = {1, 0.9f, 0.55f, 1};
  flame_->endColor = {1, 0.25f, 0.05f, 0};
}

void VehicleEffects::Update() {
  if (!vehicle_) {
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
    d.emitter->rate = std::min(45.0f, speed * 0.35f);
  }
  flame_->emitting = controller_->boosting();
}
