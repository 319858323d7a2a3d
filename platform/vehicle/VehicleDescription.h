#pragma once
// Vehicle descriptions: mass, size, wheel layout, suspension and engine of one vehicle, as content
// (content/vehicles/NAME.json), and the builder that makes a drivable vehicle from one.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Resources.h"

namespace engine {

class GameObject;
class VehicleController;

struct WheelDescription {
  std::string name;
  Vector3 position{0, 0, 0};  // wheel centre with the spring at rest, in the vehicle's frame
  float radius = 0.35f;
  float width = 0.25f;
  bool steer = false, drive = false, handbrake = false;
};

struct VehicleDescription {
  std::string name;
  float mass = 1200;
  Vector3 centerOfMass{0, 0.3f, 0};
  Vector3 chassisCenter{0, 0.75f, 0};
  Vector3 chassisSize{1.8f, 0.8f, 4.2f};
  float drag = 0.05f, angularDrag = 0.5f;
  std::vector<WheelDescription> wheels;

  float suspensionRestLength = 0.3f, suspensionStiffness = 35, suspensionCompression = 4.4f,
        suspensionRelaxation = 2.3f, suspensionTravel = 0.25f, suspensionMaxForce = 60000, friction = 2,
        rollInfluence = 0.1f;

  float engineTorque = 2000, brakeTorque = 2500, handbrakeTorque = 4000, maxspeed = 180, engineInertia = 0.3f,
        reverseSpeed = 0;
  int gears = 5;
  float steerAngle = 35, highSpeedSteerAngle = 12, steeringSensitivity = 1, downForce = 1;
  float boostTorque = 1.6f, boostSpeed = 40, boostDrain = 20, boostRefill = 4;
  std::string engineSound = "engine";
  Color bodyColor{0.80f, 0.12f, 0.10f, 1};  // the painted body the front end draws
  float minEnginePitch = 0.8f, maxEnginePitch = 2.2f;

  // Reads and checks one description; nothing and a filled `error` when it is damaged.
  static std::optional<VehicleDescription> FromJson(const nlohmann::json& json, const std::string& file,
                                                    ContentError* error);
  // `relative` is inside the content folder, e.g. "vehicles/sedan.json".
  static std::optional<VehicleDescription> Load(const std::string& relative, ContentError* error);
  // Loads, or on failure logs one line naming the file and the fault and gives the built-in sedan.
  static VehicleDescription LoadOrDefault(const std::string& relative);
  // The built-in sedan: the fallback when a description cannot be read.
  static VehicleDescription Default();
};

// Makes `root` a drivable vehicle: body, chassis box, wheels (children with WheelCollider and a
// "Model" child each), an engine-sound source and the controller, tuned from the description.
VehicleController* BuildVehicle(GameObject& root, const VehicleDescription& description);

}  // namespace engine
