#pragma once
// A vehicle's tuning: every value the controller drives, steers, brakes, boosts and sounds by. Each
// value is declared once, as a member here and a row of Fields(), which is how vehicle files
// (content/vehicles/*.json) are read and how a tuning panel can list the values.
#include <span>
#include <variant>

#include "platform/Resources.h"

namespace engine {

struct VehicleTuning {
  // ---- engine and brakes ----
  float engineTorque = 2000;     // N·m at the driven wheels, all of them together, at full gas
  float brakeTorque = 2500;      // N·m per wheel at full brake
  float handbrakeTorque = 4000;  // N·m per handbrake wheel
  float maxspeed = 180;          // km/h; the engine pulls no more above it
  float reverseSpeed = 25;       // km/h; brake held at a standstill drives backwards up to it
  float engineInertia = 0.3f;    // seconds the engine takes to follow the gas pedal (and the revs)
  int gears = 5;                 // for the sound of the revs
  float minEnginePitch = 0.8f, maxEnginePitch = 2.2f;

  // ---- steering ----
  float steerAngle = 35;           // degrees of wheel lock at low speed
  float highSpeedSteerAngle = 12;  // degrees of wheel lock at maxspeed
  float steeringSensitivity = 1;   // how fast the wheels turn towards the lock (1: about 0.1 s)
  float downForce = 1;             // N per (m/s)²: presses the vehicle onto the road at speed

  // ---- suspension and tyres (read when the vehicle is made) ----
  float suspensionRestLength = 0.3f;  // metres
  float suspensionStiffness = 35;     // per kg of vehicle, N/m
  float suspensionCompression = 4.4f;
  float suspensionRelaxation = 2.3f;
  float suspensionTravel = 0.25f;    // metres up and down
  float suspensionMaxForce = 60000;  // N per wheel
  float friction = 2;                // tyre grip: friction coefficient
  float rollInfluence = 0.1f;        // 0: side forces act at the ground (tips easily), 1: at the centre

  // ---- boost ----
  float boostTorque = 1.6f;  // engine torque multiplier while boosting
  float boostSpeed = 40;     // km/h added to maxspeed while boosting
  float boostDrain = 20;     // reserve per second while boosting
  float boostRefill = 4;     // reserve per second otherwise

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
