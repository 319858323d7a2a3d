/*
 * Reads a vehicle's tuning from its file by walking one table, in which each row ties a group and
 * key to a member with its range and whether it is required. Read first decides which groups to
 * open and faults the keys in them that nobody knows, then makes a second pass over the rows to
 * fill the members. Fields hands the same table to other code, so a new value needs a member and a
 * row here and no reading code of its own.
 */
#include "platform/vehicle/VehicleTuning.h"

#include <map>
#include <string>

namespace engine {

namespace {
using T = VehicleTuning;

// In the order a vehicle file lists them.
const T::Field kFields[] = {
    {"suspension", "restLength", &T::suspensionRestLength, 0.02f, 3, false, "spring length at rest, metres"},
    {"suspension", "stiffness", &T::suspensionStiffness, 1, 1000, false, "spring stiffness per kg of vehicle"},
    {"suspension", "compression", &T::suspensionCompression, 0, 100, false, "damping while the spring shortens"},
    {"suspension", "relaxation", &T::suspensionRelaxation, 0, 100, false, "damping while the spring lengthens"},
    {"suspension", "travel", &T::suspensionTravel, 0.01f, 3, false, "metres the wheel moves up and down"},
    {"suspension", "maxForce", &T::suspensionMaxForce, 100, 1e7f, false, "strongest push of one spring, N"},
    {"suspension", "friction", &T::friction, 0.05f, 100, false, "tyre grip (friction coefficient)"},
    {"suspension", "rollInfluence", &T::rollInfluence, 0, 1, false,
     "0: side forces act at the ground (tips easily), 1: at the centre"},
    {"engine", "torque", &T::engineTorque, 0, 1e6f, true, "N·m at the driven wheels at full gas"},
    {"engine", "brakeTorque", &T::brakeTorque, 0, 1e6f, true, "N·m per wheel at full brake"},
    {"engine", "handbrakeTorque", &T::handbrakeTorque, 0, 1e6f, false, "N·m per handbrake wheel"},
    {"engine", "maxSpeed", &T::maxspeed, 1, 1000, true, "km/h; the engine pulls no more above it"},
    {"engine", "inertia", &T::engineInertia, 0, 10, false, "seconds the engine takes to follow the gas pedal"},
    {"engine", "reverseSpeed", &T::reverseSpeed, 1, 200, true,
     "km/h; brake held at a standstill drives backwards up to it"},
    {"engine", "gears", &T::gears, 1, 10, false, "gears the engine sound shifts through"},
    {"engine", "minPitch", &T::minEnginePitch, 0.1f, 5, false, "engine sound pitch at idle"},
    {"engine", "maxPitch", &T::maxEnginePitch, 0.1f, 5, false, "engine sound pitch at the red line"},
    {"steering", "angle", &T::steerAngle, 0, 80, false, "degrees of wheel lock at low speed"},
    {"steering", "highSpeedAngle", &T::highSpeedSteerAngle, 0, 80, false, "degrees of wheel lock at top speed"},
    {"steering", "sensitivity", &T::steeringSensitivity, 0, 100, false,
     "how fast the wheels turn towards the lock (1: about 0.1 s)"},
    {"", "downForce", &T::downForce, 0, 1000, false, "N per (m/s)² pressing the vehicle onto the road"},
    {"boost", "torque", &T::boostTorque, 1, 20, false, "engine torque multiplier while boosting"},
    {"boost", "speed", &T::boostSpeed, 0, 500, false, "km/h added to the top speed while boosting"},
    {"boost", "drain", &T::boostDrain, 0, 1000, false, "reserve used per second of boost"},
    {"boost", "refill", &T::boostRefill, 0, 1000, false, "reserve regained per second without boost"},
};

// The member pointer's type picks the float or the int reader. An optional field passes its
// present value as the fallback, which is how a default survives a key the file leaves out; a
// required field has no fallback to pass.
void ReadField(ContentReader& r, const T::Field& f, T& out) {
  if (const auto* m = std::get_if<float T::*>(&f.member)) {
    out.*(*m) = f.required ? r.Float(f.key, f.min, f.max) : r.Float(f.key, f.min, f.max, out.*(*m));
  } else {
    const auto im = std::get<int T::*>(f.member);
    // Ranges are stored as floats for both kinds, so an int field's bounds are cut to whole
    // numbers here: gears gets 1 to 10.
    const int lo = static_cast<int>(f.min), hi = static_cast<int>(f.max);
    out.*im = f.required ? r.Int(f.key, lo, hi) : r.Int(f.key, lo, hi, out.*im);
  }
}

bool Known(const std::string& group, const std::string& key, std::span<const char* const> extraKeys) {
  for (const T::Field& f : kFields)
    if (group == f.group && key == f.key) return true;
  // Extra keys are matched as group and key joined by a slash, so callers must list them in that
  // form.
  const std::string path = group + "/" + key;
  for (const char* extra : extraKeys)
    if (path == extra) return true;
  return false;
}
}  // namespace

std::span<const VehicleTuning::Field> VehicleTuning::Fields() {
  return kFields;
}

void VehicleTuning::Read(ContentReader& root, std::span<const char* const> extraKeys) {
  // A group is read when the file has it or one of its fields is required.
  std::map<std::string, bool> groupNeeded;
  // One required row marks its whole group as needed. With the present rows that is only "engine",
  // which is therefore opened even when the file has no such group.
  for (const Field& f : kFields)
    if (*f.group) groupNeeded[f.group] = groupNeeded[f.group] || f.required;
  std::map<std::string, ContentReader> groups;
  for (const auto& [name, required] : groupNeeded) {
    if (!required && !root.Has(name)) continue;
    ContentReader g = root.Object(name);
    // Runs over the keys the file gives rather than the rows, since a misspelt key can only be
    // found from that side.
    for (const auto& [key, value] : g.value().items())
      if (!Known(name, key, extraKeys)) g.Fail(g.where() + "/" + key, "not a known " + name + " value");
    groups.emplace(name, g);
  }
  for (const Field& f : kFields) {
    if (!*f.group) {
      ReadField(root, f, *this);
      continue;
    }
    // A group that was not opened has no reader here, so its members keep the values they had.
    if (auto it = groups.find(f.group); it != groups.end()) ReadField(it->second, f, *this);
  }
}

}  // namespace engine
