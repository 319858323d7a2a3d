/*
 * A trigger contact starts a coroutine that times the show, while Update moves the figure
 * according to the up and down flags. A movement ends when the figure comes within 0.1 of its goal
 * or when the coroutine clears the flag, whichever is first.
 */
#include "gameplay/HeroStunt.h"

#include <glm/geometric.hpp>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"

void HeroStunt::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& o = other.gameObject();
  engine::Log::Info("colidinnnnnnn" + o.name);
  if (o.CompareTag("HeroStunt")) {
    engine::Log::Info("insideeeeeee");
    o.tag = "Untagged";  // the stunt happens once
    if (hero) hero->SetActive(true);
    up = true;
    StartCoroutine(Performance());
  } else if (o.CompareTag("RespawnPosition")) {
    o.tag = "Untagged";
  }
}

void HeroStunt::Update() {
  if (!hero) return;
  engine::Transform& t = hero->transform();
  const float step = engine::Time::deltaTime();
  if (up && targetPos) {
    // The figure moves one unit a second, so the 1.3 s before the performance allow a rise of
    // about 1.3.
    t.SetPosition(t.position() + engine::Vector3(0, step, 0));
    if (glm::distance(t.position(), targetPos->position()) < 0.1f) up = false;
  }
  if (down && startPos) {
    t.SetPosition(t.position() - engine::Vector3(0, step, 0));
    if (glm::distance(t.position(), startPos->position()) < 0.1f) down = false;
  }
}

void HeroStunt::SetMagic(bool on) const {
  if (auto* animator = hero ? hero->GetComponent<engine::Animator>() : nullptr) animator->SetBool("Magic", on);
}

engine::Coroutine HeroStunt::Performance() {
  co_await engine::Wait(1.3);
  SetMagic(true);
  up = false;
  co_await engine::Wait(3);
  SetMagic(false);
  down = true;
  co_await engine::Wait(1.2);
  // Sinking gets 1.2 s at most; then the figure is hidden wherever it has got to.
  down = false;
  if (hero) hero->SetActive(false);
}
