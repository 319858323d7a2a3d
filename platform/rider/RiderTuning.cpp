/*
 * Reads a rider file into a description, driven by one table that ties each group and key to a
 * tuning member, its limits and a help text. Loading opens the file, checks the top-level keys,
 * reads the plain values and then lets the tuning read its groups with the same reader. Problems
 * collect in that reader and are looked at once at the end, so a caller gets either a complete
 * description or an error.
 */
#include "platform/rider/RiderTuning.h"

#include <map>

#include "platform/Log.h"

namespace engine {

namespace {
using T = RiderTuning;

// In the order a rider file lists them.
const T::Field kFields[] = {
    {"gaits", "walk", &T::walkSpeed, 0.1f, 10, "m/s at a walk"},
    {"gaits", "trot", &T::trotSpeed, 0.1f, 15, "m/s at a trot"},
    {"gaits", "canter", &T::canterSpeed, 0.1f, 20, "m/s at a canter"},
    {"gaits", "gallop", &T::gallopSpeed, 0.1f, 30, "m/s at a gallop"},
    {"gaits", "back", &T::backSpeed, 0.1f, 5, "m/s backing up"},
    {"gaits", "trotAfter", &T::trotAfter, 0, 30, "seconds of urging on before the walk becomes a trot"},
    {"gaits", "canterAfter", &T::canterAfter, 0, 60, "seconds of urging on before the trot becomes a canter"},
    {"gaits", "acceleration", &T::acceleration, 0.1f, 50, "m/s² towards a faster gait"},
    {"gaits", "deceleration", &T::deceleration, 0.1f, 50, "m/s² towards a slower gait"},
    {"turning", "standing", &T::turnStanding, 0, 360, "degrees a second, turning on the spot"},
    {"turning", "walk", &T::turnWalk, 0, 360, "degrees a second at a walk"},
    {"turning", "trot", &T::turnTrot, 0, 360, "degrees a second at a trot"},
    {"turning", "canter", &T::turnCanter, 0, 360, "degrees a second at a canter"},
    {"turning", "gallop", &T::turnGallop, 0, 360, "degrees a second at a gallop"},
    {"jump", "speed", &T::jumpSpeed, 0.5f, 20, "m/s upwards at take-off"},
    {"onFoot", "walk", &T::footWalkSpeed, 0.1f, 10, "m/s the rider walks"},
    {"onFoot", "run", &T::footRunSpeed, 0.1f, 15, "m/s the rider runs (gallop held)"},
    {"onFoot", "turn", &T::footTurn, 0, 720, "degrees a second the rider turns"},
    {"onFoot", "jump", &T::footJumpSpeed, 0.5f, 15, "m/s upwards when the rider jumps"},
    {"onFoot", "mountRange", &T::mountRange, 0.5f, 20, "metres from the horse within which the rider gets on"},
    {"body", "legHeight", &T::legHeight, 0.3f, 3, "metres from the hooves to the bottom of the body"},
    {"body", "stepHeight", &T::stepHeight, 0.05f, 1.5f, "ground this far below the hooves still carries them"},
};
}  // namespace

std::span<const RiderTuning::Field> RiderTuning::Fields() {
  return kFields;
}

// Each group present in the file is opened once and its keys are checked; then all values are
// read. The comparisons between values come last because they need the final numbers, including
// those the file left out.
void RiderTuning::Read(ContentReader& root) {
  std::map<std::string, ContentReader> groups;
  for (const Field& f : kFields) {
    // The table has several rows for a group, so later rows skip one already opened. A missing
    // group is allowed.
    if (groups.contains(f.group) || !root.Has(f.group)) continue;
    ContentReader g = root.Object(f.group);
    for (const auto& [key, value] : g.value().items()) {
      bool known = false;
      // Group and key must both match, since "walk" occurs under gaits, turning and onFoot. One
      // side is made a std::string because comparing two char pointers would compare addresses.
      for (const Field& k : kFields) known = known || (key == k.key && std::string(f.group) == k.group);
      if (!known) g.Fail(g.where() + "/" + key, "not a known " + std::string(f.group) + " value");
    }
    groups.emplace(f.group, g);
  }
  // The member's present value is passed as the fallback, so a partial file changes only what it
  // names.
  for (const Field& f : kFields)
    if (auto it = groups.find(f.group); it != groups.end())
      this->*f.member = it->second.Float(f.key, f.min, f.max, this->*f.member);
  // Equal neighbours pass: a trot of 4 and a canter of 4 are accepted, a trot of 5 and a canter of
  // 4 are not.
  if (walkSpeed > trotSpeed || trotSpeed > canterSpeed || canterSpeed > gallopSpeed)
    root.Fail(root.where() + "/gaits", "each gait must be at least as fast as the one before");
  if (trotAfter > canterAfter) root.Fail(root.where() + "/gaits/canterAfter", "must not come before trotAfter");
}

std::optional<RiderDescription> RiderDescription::FromJson(const nlohmann::json& json, const std::string& file,
                                                           ContentError* error) {
  RiderDescription d;
  ContentReader r(json, file);
  if (!json.is_object()) r.Fail("", "expected an object");
  static const char* const kTop[] = {"version", "name",    "mass", "coatColor", "maneColor", "riderColor",
                                     "gaits",   "turning", "jump", "onFoot",    "body",      "description"};
  if (json.is_object())
    for (const auto& [key, value] : json.items()) {
      bool known = false;
      for (const char* k : kTop) known = known || key == k;
      // A misspelt key is reported here; otherwise its value would silently stay at the default.
      if (!known) r.Fail("/" + key, "not a key of a rider file");
    }
  r.Int("version", 1, 1);
  d.name = r.String("name");
  d.mass = r.Float("mass", 50, 2000, d.mass);
  d.coatColor = r.Colour("coatColor", d.coatColor);
  d.maneColor = r.Colour("maneColor", d.maneColor);
  d.riderColor = r.Colour("riderColor", d.riderColor);
  // Read only for checking; the text is not kept in the description.
  r.String("description", "");
  d.tuning.Read(r);
  if (!r.ok()) {
    if (error) *error = *r.error();
    return std::nullopt;
  }
  return d;
}

// A file that cannot be opened and one with bad content both return nullopt and report through the
// same error, which may be null.
std::optional<RiderDescription> RiderDescription::Load(const std::string& relative, ContentError* error) {
  auto file = ContentFile::Open(relative);
  if (!file) {
    if (error) *error = file.error();
    return std::nullopt;
  }
  return FromJson(file->root(), relative, error);
}

// Gives a usable description in every case: on failure the reason is logged and the default values
// are returned.
RiderDescription RiderDescription::LoadOrDefault(const std::string& relative) {
  ContentError error;
  if (auto d = Load(relative, &error)) return *d;
  Log::Error("Rider description " + error.Message() + "; using the built-in horse");
  return RiderDescription{};
}

}  // namespace engine
