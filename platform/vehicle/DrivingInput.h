#pragma once
// The driving inputs shared by whoever drives (the HUD's buttons, level scripts) and the vehicle
// controller, which reads them every frame and writes back its speed and boost reserve. The HUD
// aliases its static fields to these: `static inline float& gasInput = engine::DrivingInput::gas;`.
namespace engine {

struct DrivingInput {
  static inline float gas = 0;        // 0 released, 1 pressed (0.4 while leaving a start animation)
  static inline float brake = 0;      // 0 or 1
  static inline float handbrake = 0;  // 0 or more (the HUD writes 10); the vehicle reads it as 0..1
  static inline float steer = 0;      // -1 left, 0 none, 1 right
  static inline float nos = 0;        // boost: 0 or 1
  static inline float nosValue = 0;   // boost reserve 0..100, written by the vehicle every frame
  static inline float speed = 0;      // km/h, written by the vehicle every frame

  static void Reset() { gas = brake = handbrake = steer = nos = nosValue = speed = 0; }
};

}  // namespace engine
