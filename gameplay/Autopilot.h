#pragma once
// The autopilot drives the player's vehicle along the level's racing line through the HUD's driving
// buttons only: pointer down and up on the on-screen buttons bound to the driving operations, and a
// press of boost when a boost-pointer pad stops the game. Whatever it finishes, a player can finish.
// It steers toward a point of the line ahead and holds the speed the line asks for there.
#include <array>
#include <optional>
#include <string>

#include "gameplay/LevelContent.h"
#include "platform/Object.h"
#include "platform/PathSearch.h"
#include "platform/Result.h"

namespace engine {
class Button;
class VehicleController;
}  // namespace engine

// Puts the player's vehicle `metres` before the named trigger object (found in every loaded scene,
// inactive ones too), on the road, facing the way the track runs through it (the trigger's forward),
// standing still. The reason when there is no vehicle or no such object.
engine::Result<void> PlaceVehicleBefore(const std::string& objectName, float metres = 5);

class Autopilot : public engine::Behaviour {
 public:
  // Makes (or removes) the one autopilot, which lives across scene loads until switched off.
  static void SetOn(bool on);
  static bool IsOn();

  // The driving operations it presses (the press side of each on-screen button).
  static constexpr const char* kGas = "OnPress_Gas";
  static constexpr const char* kBrake = "OnPress_Brake";
  static constexpr const char* kLeft = "OnPress_LeftSteer";
  static constexpr const char* kRight = "OnPress_RightSteer";
  static constexpr const char* kBoost = "OnPress_NOS";

  void Update() override;
  void OnDisable() override;

 private:
  // The driving operations by index, in the order of their names (releases go out in that order).
  enum Control : std::size_t { kBrakeControl, kGasControl, kLeftControl, kBoostControl, kRightControl, kControls };
  static constexpr const char* kOperationOf[kControls] = {kBrake, kGas, kLeft, kBoost, kRight};

  struct Held {
    engine::Vector2 point;
    int pointer;
  };
  // Holds or lets go of the button of that control; false when no such button is up. Most calls ask
  // for what is already so, which is answered here without a call.
  bool Set(Control control, bool down) { return down == held_[control].has_value() || Change(control, down); }
  bool Change(Control control, bool down);
  engine::Button* ButtonFor(Control control);
  void ReleaseAll();
  void Drive(engine::VehicleController& vehicle, const std::vector<RacingLinePoint>& line);
  bool BackOffWhenStuck(engine::VehicleController& vehicle, float speed, float wanted, float angle);
  // What the driving works out from the line alone, once per line (the track builder lays it once).
  void Prepare(const std::vector<RacingLinePoint>& line);

  std::array<std::optional<Held>, kControls> held_;
  // The button of each control and its centre, found once and kept while it takes presses: finding
  // it again for every press would cost more than the physics step.
  struct Known {
    engine::Ref<engine::Button> button;
    engine::Vector2 centre{0, 0};
  };
  std::array<Known, kControls> buttons_;
  // Near where it was (a track that passes over itself does not confuse it), else anywhere (a respawn).
  engine::NearestAlongPath nearest_{8, 40, 2};
  std::vector<float> stepLength_;  // from each point of the line to the next
  std::size_t progress_ = 0;
  float steerBalance_ = 0;  // steering held in proportion: the share of frames each side is pressed
  float stuckFor_ = 0;      // seconds of full gas going nowhere
  float backingFor_ = 0;    // seconds left of backing off after being stuck
  engine::Ref<LevelRacingLine> line_;
  engine::Ref<engine::VehicleController> vehicle_;  // null again when the vehicle is replaced
};
