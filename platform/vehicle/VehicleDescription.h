#pragma once
// Vehicle descriptions: mass, size, wheel layout and tuning of one vehicle, as content
// (content/vehicles/NAME.json), and the builder that makes a drivable vehicle from one.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Resources.h"
#include "platform/render/Render.h"
#include "platform/vehicle/VehicleTuning.h"

namespace engine {

class GameObject;
class Transform;
class VehicleController;

struct WheelDescription {
  std::string name;
  Vector3 position{0, 0, 0};  // wheel centre with the spring at rest, in the vehicle's frame
  float radius = 0.35f;
  float width = 0.25f;
  bool steer = false, drive = false, handbrake = false;
};

// One piece of the display model: a unit mesh placed, sized and turned in the vehicle's frame. Its role
// gives its colour (the paint, the glass, a lamp that glows) unless it names a colour of its own.
struct ModelPart {
  enum class Role { Paint, Accent, Glass, Trim, Headlight, Taillight };
  MeshKind mesh = MeshKind::Box;
  Role role = Role::Paint;
  Vector3 position{0, 0, 0};
  Vector3 size{1, 1, 1};
  Vector3 rotation{0, 0, 0};  // Euler degrees
  std::optional<Color> colour;
  bool mirror = false;  // and its mirror image on the other side (x := -x)
};

// How a vehicle is built (body, chassis box, wheels, display model, engine sound) and its tuning.
struct VehicleDescription {
  std::string name;
  float mass = 1200;
  Vector3 centerOfMass{0, 0.3f, 0};
  Vector3 chassisCenter{0, 0.75f, 0};
  Vector3 chassisSize{1.8f, 0.8f, 4.2f};
  float drag = 0.05f, angularDrag = 0.5f;
  std::vector<WheelDescription> wheels;
  std::string engineSound = "engine";
  Color bodyColor{0.80f, 0.12f, 0.10f, 1};    // the paint: parts of role "paint"
  Color accentColor{0.12f, 0.12f, 0.14f, 1};  // stripes, roof, arches: parts of role "accent"
  Color rimColor{0.75f, 0.76f, 0.78f, 1};     // the wheels' rims
  std::vector<ModelPart> model;               // the display model; never empty once read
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
  // A plain model for a file that gives none: a bevelled body the size of the chassis box, a cabin, lamps.
  static std::vector<ModelPart> ModelFromChassis(const Vector3& center, const Vector3& size);
};

// The garage's three attribute bars, each 0..1, worked out from the physics so they cannot disagree
// with how the vehicle drives (AttributeBarsOf).
struct AttributeBars {
  float speed = 0, accel = 0, brake = 0;
};
// speed: the top speed over 260 km/h. accel: the engine's pull at the driven wheels per kilogram,
// torque / (driven wheel radius × mass), capped by the tyres' grip × g, over 8 m/s². brake: the
// deceleration of every wheel's brake, wheels × brake torque / (wheel radius × mass), capped by the
// grip × g, over 25 m/s². Each is clamped to 0..1.
AttributeBars AttributeBarsOf(const VehicleDescription& description);

// The colour a part is drawn in, and its glow (black for all but the lamps).
Color PartColour(const ModelPart& part, const VehicleDescription& description);
Color PartGlow(const ModelPart& part);

// The display model under `parent`: one object "Body" holding every part (the lamps first), placed
// relative to `origin` in the vehicle's frame.
GameObject* BuildBodyModel(Transform* parent, const VehicleDescription& description, const Vector3& origin = {});
// A wheel's look under `parent`, centred on it, the axle along X: tyre, rim and a cross of spokes
// (so a turning wheel is seen to turn).
void BuildWheelModel(Transform* parent, const WheelDescription& wheel, const VehicleDescription& description);

// Makes `root` a drivable vehicle: body, chassis box, the display model ("Body"), wheels (children
// with WheelCollider each, and their models beside them, named after the wheel with "Model" added,
// which the controller spins, steers and moves with the suspension), an engine-sound source and the
// controller, tuned from the description.
VehicleController* BuildVehicle(GameObject& root, const VehicleDescription& description);

}  // namespace engine
