#pragma once
// The riding buttons' operations. The horse scene's on-screen buttons are bound to these; they use the
// driving operations' names, so the keyboard and the gamepad press them through the same action map
// (content/settings/actions.json): W urges on, S reins back, A and D turn, Left Shift gallops, Space
// jumps, and M (an action of its own) gets off or on.
#include "platform/Object.h"

namespace engine {

class HorseRider;

class RidingControls final : public Behaviour {
 public:
  static constexpr const char* kForward = "OnPress_Gas";
  static constexpr const char* kBack = "OnPress_Brake";
  static constexpr const char* kLeft = "OnPress_LeftSteer";
  static constexpr const char* kRight = "OnPress_RightSteer";
  static constexpr const char* kGallop = "OnPress_NOS";
  static constexpr const char* kJump = "OnPress_Handbrake";
  // The release operation of each press above, in the same order.
  static constexpr const char* kForwardUp = "OnRelease_Gas";
  static constexpr const char* kBackUp = "OnRelease_Brake";
  static constexpr const char* kLeftUp = "OnRelease_Steer1";
  static constexpr const char* kRightUp = "OnRelease_Steer2";
  static constexpr const char* kGallopUp = "OnRelease_NOS";
  static constexpr const char* kJumpUp = "OnRelease_Handbrake";

  static constexpr const char* kMount = "OnPress_Mount";  // on or off the horse

  RidingControls();
  Ref<HorseRider> rider;
  // Lets go of everything (the controls switched off, the scene left).
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace engine
