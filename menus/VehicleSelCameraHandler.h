#pragma once
// The garage camera: orbits the stand, turned by the on-screen axes (mouse drag on empty screen,
// arrow keys, the stick), pitch held between its limits, a short sway with the target's speed. The
// stand has nothing that could block the view, so there is no line-of-sight test, and the pointer is
// the desktop's to show.
#include "platform/Math.h"
#include "platform/Object.h"

namespace engine {
class Rigidbody;
}

class VehicleSelCameraHandler : public engine::Behaviour {
 public:
  engine::Transform* target = nullptr;
  float smoothTime = 0.15f;
  float smoothRotate = 0.1f;
  float xSensitivity = 150;
  float ySensitivity = 150;
  float yMinLimit = 10;
  float yMaxLimit = 60;
  bool updatePosition = true;
  float cameraDistance = 2.5f;
  engine::Vector3 targetOffset{0, 0, 0};

  void Start() override;
  void LateUpdate() override;

 private:
  float distance_ = 10;
  float x_ = 0, y_ = 0;
  float ox_ = 0, oy_ = 0, oxVel_ = 0, oyVel_ = 0;
  float distanceVel_ = 0;
  float xs_ = 0, ys_ = 0, xsVel_ = 0, ysVel_ = 0;
  engine::Vector3 look_{0, 0, 0};
  engine::Vector3 lookVel_{0, 0, 0};
  engine::Ref<engine::Rigidbody> body_;
};
