#pragma once
// A vehicle's tuning: every value the controller drives, steers, brakes, boosts and sounds by. Each
// value is declared once, as a member here and a row of Fields(), which is how vehicle files
// (content/vehicles/*.json) are read and how a tuning panel can list the values.
#include <span>
#include <variant>

#include "platform/Resources.h"

namespace engine {

struct VehicleTuning {
  // Units, ranges and what each value does: the rows of Fields() (VehicleTuning.cpp).
  // ---- engine and brakes ----
  float engineTorque = 2000;
  float brakeTorque = 2500;
  float handbrakeTorque = 4000;
  float maxspeed = 180;
  float reverseSpeed = 25;
  float engineInertia = 0.3f;
  int gears = 5;
  float minEnginePitch = 0.8f, maxEnginePitch = 2.2f;

  // ---- steering ----
  float steerAngle = 35;
  float highSpeedSteerAngle = 12;
  float steeringSensitivity = 1;
  float downForce = 1;

  // ---- suspension and tyres (read when the vehicle is made) ----
  float suspensionRestLength = 0.3f;
  float suspensionStiffness = 35;
  float suspensionCompression = 4.4f;
  float suspensionRelaxation = 2.3f;
  float suspensionTravel = 0.25f;
  float suspensionMaxForce = 60000;
  float friction = 2;
  float rollInfluence = 0.1f;

  // ---- boost ----
  float boostTorque = 1.6f;
  float boostSpeed = 40;
  float boostDrain = 20;
  float boostRefill = 4;

  // One tunable value: where it sits in a vehicle file (`group`/`key`; group "" is the top level),
  // the member, its range, whether a file must give it, and what it does.
  struct Field {
    const char* group;
    const char* key;
    std::variant<float VehicleTuning::*, int VehicleTuning::*> member;
    float min, max;
    bool required;
    const char* help;
  };
  static std::span<const Field> Fields();

  // Reads every field from a vehicle file's root; an optional field the file leaves out keeps its
  // value here. A key in a tuning group that no field has is a fault (a misspelt key would otherwise
  // be ignored without a word); `extraKeys` lists the group keys that other readers take.
  void Read(ContentReader& root, std::span<const char* const> extraKeys = {});
};

}  // namespace engine
