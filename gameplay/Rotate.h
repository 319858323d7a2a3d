#pragma once
// Spins its object about the world's up axis at 100 degrees per second of game time (coins, signs).
#include "platform/Object.h"

class Rotate : public engine::Behaviour {
 public:
  engine::Vector3 angle{0, 0, 0};  // the object's Euler angles, taken at the first frame

  void Start() override;
  void Update() override;

 private:
  engine::Quaternion tilt_{1, 0, 0, 0};
  engine::Vector2 tiltOf_{0, 0};  // the x and z of `angle` that `tilt_` was worked out for
  bool tiltKnown_ = false;
  engine::Quaternion parentInverse_{1, 0, 0, 0};
  engine::Quaternion inverseOf_{1, 0, 0, 0};  // the parent's rotation that `parentInverse_` undoes
  bool inverseKnown_ = false;
};
