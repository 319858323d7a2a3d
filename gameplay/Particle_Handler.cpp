#include "gameplay/Particle_Handler.h"

#include "platform/physics/Physics.h"

Particle_Handler::Particle_Handler() {
  Expose("ParticalsOff", &Particle_Handler::ParticalsOff);
}

void Particle_Handler::SetAll(bool on) {
  for (const auto& p : particals)
    if (p) p->SetActive(on);
}

void Particle_Handler::Start() {
  SetAll(alwaysOn);
}

void Particle_Handler::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().tag != "Player") return;
  SetAll(true);
  // Each entry schedules its own switch-off: a second pass within 2 s does not extend the first.
  if (JustOnce) Invoke("ParticalsOff", 2);
}

void Particle_Handler::OnTriggerExit(engine::Collider&) {
  if (ofOnTiger || playerTriger) SetAll(false);
}

void Particle_Handler::ParticalsOff() {
  SetAll(false);
}
