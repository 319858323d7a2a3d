#pragma once
// A fresh engine and physics world per test, stepped in frames of exactly one fixed step.
#include <string>

#include "platform/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle/DrivingInput.h"
#include "support/EngineFixture.h"

class PhysicsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::DrivingInput::Reset();
  }
  void TearDown() override {
    engine::DrivingInput::Reset();
    EngineTest::TearDown();
  }
  // One frame per fixed step (0.02 s).
  void Steps(int n) { Frames(n, engine::Engine::kFixedStep); }
  void Seconds(double s) { Steps(static_cast<int>(s / engine::Engine::kFixedStep + 0.5)); }

 public:
  static engine::BoxCollider* Box(const std::string& name, const engine::Vector3& center, const engine::Vector3& size,
                                  bool trigger = false) {
    engine::GameObject* o = engine::CreateGameObject(name);
    o->transform().SetLocalPosition(center);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->size = size;
    box->SetTrigger(trigger);
    return box;
  }
  static engine::BoxCollider* Ground() { return Box("Ground", {0, -0.5f, 0}, {400, 1, 2000}); }
  // A dynamic 1 m cube of 1 kg.
  static engine::Rigidbody* Cube(const std::string& name, const engine::Vector3& at) {
    engine::BoxCollider* box = Box(name, at, {1, 1, 1});
    return box->gameObject().AddComponent<engine::Rigidbody>();
  }
};
