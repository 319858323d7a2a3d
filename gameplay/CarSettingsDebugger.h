#pragma once
// On the HUD: applies the saved vehicle tuning to a freshly spawned vehicle when its switch is on, and
// runs the tuning panel (reachable with --dev).
#include "platform/Object.h"
#include "platform/vehicle/VehicleTuning.h"

class Prefs_Data;

namespace engine {
class InputField;
class Toggle;
class VehicleController;
}  // namespace engine

class CarSettingsDebugger : public engine::Behaviour {
 public:
  CarSettingsDebugger();

  engine::GameObject* SettingsObj = nullptr;
  bool autoGetValues = false;
  engine::InputField* engineTorque = nullptr;
  engine::InputField* brakeTorque = nullptr;
  engine::InputField* maxspeed = nullptr;
  engine::InputField* engineInertia = nullptr;
  engine::InputField* steerAngle = nullptr;
  engine::InputField* steeringSensitivity = nullptr;
  engine::InputField* downForce = nullptr;
  engine::InputField* sidewayFriction = nullptr;
  engine::Toggle* autoGetToggle = nullptr;

  void Start() override;

  void SetCarValues();
  void SettingsObjStatus(bool show);
  void SetValues();
  void Set_AutoGetValues(bool val);
  void Set_EngineTorque();
  void Set_BrakeTorque();
  void Set_MaxSpeed();
  void Set_EngineInertia();
  void Set_MaxSteerAngle();
  void Set_SteerSensitivity();
  void Set_Downforce();
  void Set_SidewayFriction();

 private:
  engine::VehicleController* Vehicle() const;
  void Apply(const engine::InputField* field, float engine::VehicleTuning::*member, float Prefs_Data::*saved);
};
