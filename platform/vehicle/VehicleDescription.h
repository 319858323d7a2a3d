#pragma once
// Vehicle descriptions: mass, size, wheel layout and tuning of one vehicle, as content
// (content/vehicles/NAME.json), and the builder that makes a drivable vehicle from one.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Resources.h"
#include "platform/vehicle/VehicleTuning.h"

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

// How a vehicle is built (body, chassis box, wheels, paint, engine sound) and its tuning.
struct VehicleDescription {
  std::string name;
  float mass = 1200;
  Vector3 centerOfMass{0, 0.3f, 0};
  Vector3 chassisCenter{0, 0.75f, 0};
  Vector3 chassisSize{1.8f, 0.8f, 4.2f};
  float drag = 0.05f, angularDrag = 0.5f;
  std::vector<WheelDescription> wheels;
  std::string engineSound = "engine";
  Color bodyColor{0.80f, 0.12f, 0.10f, 1};  // the painted body the front end draws
  VehicleTuning tuning;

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
