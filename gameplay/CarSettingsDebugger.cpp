/*
 * Moves tuning numbers between three places: the panel's text fields, the tuning of the vehicle
 * the follow camera targets, and the saved record. SetCarValues copies record to vehicle,
 * SetValues copies vehicle to fields, and the setters that go through Apply copy one field to both
 * vehicle and record. The vehicle and the record are looked up again on each call and may be
 * absent, in which case the step that needs them is skipped.
 */
#include "gameplay/CarSettingsDebugger.h"

#include <charconv>
#include <optional>
#include <string>

#include "core/Toolbox.h"
#include "gameplay/GameplayController.h"
#include "gameplay/RunQueries.h"
#include "platform/Engine.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "save/DB.h"

using namespace RunQueries;

namespace {

// Only a text read to its very end counts: "12.5" gives 12.5, while "12.5x", "+5" and an empty
// field give nothing. from_chars ignores the locale, so the decimal separator is always a point.
std::optional<float> Decimal(const engine::InputField* field) {
  if (!field) return std::nullopt;
  const std::string text = field->text();
  float value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// to_string writes six decimals, so 1500 arrives as "1500.000000" and 0.35 as "0.350000"; they
// leave as "1500" and "0.35". The point stops the trimming, which keeps the zeros of 1500 itself.
std::string Text(float v) {
  std::string s = std::to_string(v);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

CarSettingsDebugger::CarSettingsDebugger() {
  Expose("SettingsObjStatus", &CarSettingsDebugger::SettingsObjStatus);
  Expose("SetValues", &CarSettingsDebugger::SetValues);
  Expose("Set_AutoGetValues", &CarSettingsDebugger::Set_AutoGetValues);
  Expose("Set_EngineTorque", &CarSettingsDebugger::Set_EngineTorque);
  Expose("Set_BrakeTorque", &CarSettingsDebugger::Set_BrakeTorque);
  Expose("Set_MaxSpeed", &CarSettingsDebugger::Set_MaxSpeed);
  Expose("Set_EngineInertia", &CarSettingsDebugger::Set_EngineInertia);
  Expose("Set_MaxSteerAngle", &CarSettingsDebugger::Set_MaxSteerAngle);
  Expose("Set_SteerSensitivity", &CarSettingsDebugger::Set_SteerSensitivity);
  Expose("Set_Downforce", &CarSettingsDebugger::Set_Downforce);
  Expose("Set_SidewayFriction", &CarSettingsDebugger::Set_SidewayFriction);
}

engine::VehicleController* CarSettingsDebugger::Vehicle() const {
  GameplayController* game = Toolbox::GameplayController();
  return game && game->cameraController ? game->cameraController->target() : nullptr;
}

void CarSettingsDebugger::Start() {
  if (const Prefs_Data* p = Record()) autoGetValues = p->autoGetVal;
  // Shows the saved switch without the toggle's change event, so loading it does not count as the
  // player flipping it.
  if (autoGetToggle) autoGetToggle->SetIsOnWithoutNotify(autoGetValues);
}

// Does nothing unless the switch is on and both vehicle and record exist. The steering angle is
// not among the values copied, so the vehicle keeps its own.
void CarSettingsDebugger::SetCarValues() {
  if (!autoGetValues) return;
  engine::VehicleController* v = Vehicle();
  const Prefs_Data* p = Record();
  if (!v || !p) return;
  v->tuning.engineTorque = p->engineTorque;
  v->tuning.brakeTorque = p->brakeTorque;
  v->tuning.maxspeed = p->maxspeed;
  v->tuning.engineInertia = p->engineInertia;
  v->tuning.steeringSensitivity = p->steeringSensitivity;
  v->tuning.downForce = p->downForce;
}

void CarSettingsDebugger::SettingsObjStatus(bool show) {
  if (SettingsObj) SettingsObj->SetActive(show);
  // The game stands still while the panel is open; closing sets the scale to 1, whatever it was
  // before.
  engine::Time::SetTimeScale(show ? 0.0f : 1.0f);
  if (show) SetValues();
}

void CarSettingsDebugger::SetValues() {
  engine::VehicleController* v = Vehicle();
  if (!v) return;
  // Filled without notifying, so showing a value is not taken for an edit and written back.
  auto put = [](engine::InputField* f, float value) {
    if (f) f->SetTextWithoutNotify(Text(value));
  };
  put(engineTorque, v->tuning.engineTorque);
  put(brakeTorque, v->tuning.brakeTorque);
  put(maxspeed, v->tuning.maxspeed);
  put(engineInertia, v->tuning.engineInertia);
  put(steerAngle, v->tuning.steerAngle);
  put(steeringSensitivity, v->tuning.steeringSensitivity);
  put(downForce, v->tuning.downForce);
}

void CarSettingsDebugger::Set_AutoGetValues(bool val) {
  autoGetValues = val;
  if (Prefs_Data* p = Record()) p->autoGetVal = val;
}

// Applies the field's number to the vehicle and stores it; a value that is not a decimal number changes nothing.
void CarSettingsDebugger::Apply(const engine::InputField* field, float engine::VehicleTuning::*member,
                                float Prefs_Data::*saved) {
  engine::VehicleController* v = Vehicle();
  const std::optional<float> value = Decimal(field);
  // Without a vehicle the number is not stored either; without a record the vehicle still takes
  // it.
  if (!v || !value) return;
  v->tuning.*member = *value;
  if (Prefs_Data* p = Record()) p->*saved = *value;
}

void CarSettingsDebugger::Set_EngineTorque() {
  Apply(engineTorque, &engine::VehicleTuning::engineTorque, &Prefs_Data::engineTorque);
}
void CarSettingsDebugger::Set_BrakeTorque() {
  Apply(brakeTorque, &engine::VehicleTuning::brakeTorque, &Prefs_Data::brakeTorque);
}
void CarSettingsDebugger::Set_MaxSpeed() {
  Apply(maxspeed, &engine::VehicleTuning::maxspeed, &Prefs_Data::maxspeed);
}
void CarSettingsDebugger::Set_EngineInertia() {
  Apply(engineInertia, &engine::VehicleTuning::engineInertia, &Prefs_Data::engineInertia);
}
void CarSettingsDebugger::Set_SteerSensitivity() {
  Apply(steeringSensitivity, &engine::VehicleTuning::steeringSensitivity, &Prefs_Data::steeringSensitivity);
}
void CarSettingsDebugger::Set_Downforce() {
  Apply(downForce, &engine::VehicleTuning::downForce, &Prefs_Data::downForce);
}

// Changes the current vehicle only: the angle is not written to the record, so it does not go
// through Apply.
void CarSettingsDebugger::Set_MaxSteerAngle() {
  engine::VehicleController* v = Vehicle();
  const std::optional<float> value = Decimal(steerAngle);
  if (v && value) v->tuning.steerAngle = *value;
}

void CarSettingsDebugger::Set_SidewayFriction() {
  if (Prefs_Data* p = Record()) p->sidewayFriction = 0;
}
