#pragma once
// The riding inputs shared by whoever rides (the on-screen riding buttons, which the keyboard and the
// gamepad press through the action map) and the horse or the rider on foot, which read them every
// fixed step.
namespace engine {

struct RidingInput {
  static inline float forward = 0;  // 1 urge on, -1 rein back, 0 neither
  static inline float turn = 0;     // -1 left, 0 none, 1 right
  static inline bool gallop = false;
  static inline bool jump = false;  // held; one jump per press

  static void Reset() {
    forward = turn = 0;
    gallop = jump = false;
  }
};

}  // namespace engine
