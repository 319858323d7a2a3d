#include "gameplay/Rotate.h"

#include "platform/Engine.h"

void Rotate::Start() {
  angle = transform().eulerAngles();
}

void Rotate::Update() {
  angle.y += 100 * engine::Time::deltaTime();
  transform().SetEulerAngles(angle);
}
