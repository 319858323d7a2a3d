/*
 * Reads a vehicle file into a VehicleDescription and builds the objects of a vehicle from one.
 * Load opens the file and FromJson checks it; LoadOrDefault falls back to a built-in sedan, so its
 * caller has a description either way. The description then feeds the garage's bars, the body and
 * wheel models, and BuildVehicle, which puts the physics parts, models, sound and controller under
 * one root. Positions are in metres in the vehicle's own frame, with x to the side, y up and z
 * forwards.
 */
#include "platform/vehicle/VehicleDescription.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/vehicle/VehicleController.h"

namespace engine {

namespace {

constexpr float kMaxExtent = 20;  // metres from the vehicle's origin

// Reads a vector and limits each component to ±20 m. It serves sizes as well as positions, so a
// negative size gets through here and the callers set their own lower limit.
Vector3 Place(ContentReader& r, const std::string& key, const Vector3& fallback, bool required) {
  const Vector3 v = required ? r.Vec3(key) : r.Vec3(key, fallback);
  // Written as a negated <= so that a NaN, which fails every comparison, is refused too.
  for (int i = 0; i < 3; ++i)
    if (!(std::abs(v[i]) <= kMaxExtent)) r.Fail(r.where() + "/" + key, "must lie within 20 m of the vehicle's origin");
  return v;
}

// A word of the vehicle file and its enum value, held as an int so that OneOf can serve both the
// mesh and the role table.
struct Named {
  const char* name;
  int value;
};
constexpr Named kMeshes[] = {
    {"box", static_cast<int>(MeshKind::Box)},           {"chamfer", static_cast<int>(MeshKind::ChamferBox)},
    {"wedge", static_cast<int>(MeshKind::Wedge)},       {"frustum", static_cast<int>(MeshKind::Frustum)},
    {"cylinder", static_cast<int>(MeshKind::Cylinder)}, {"sphere", static_cast<int>(MeshKind::Sphere)}};
// Read in both directions: OneOf turns a word into a role, RoleName a role into the word used in
// object names.
constexpr Named kRoles[] = {{"paint", static_cast<int>(ModelPart::Role::Paint)},
                            {"accent", static_cast<int>(ModelPart::Role::Accent)},
                            {"glass", static_cast<int>(ModelPart::Role::Glass)},
                            {"trim", static_cast<int>(ModelPart::Role::Trim)},
                            {"headlight", static_cast<int>(ModelPart::Role::Headlight)},
                            {"taillight", static_cast<int>(ModelPart::Role::Taillight)}};

// Looks the key's word up in the table. An unknown word fails with the list of accepted ones, and
// the first entry is returned so that the caller's cast still yields a real enum value.
template <std::size_t N>
int OneOf(ContentReader& r, const std::string& key, const Named (&names)[N], const char* fallback) {
  const std::string given = r.String(key, fallback);
  std::string all;
  for (const Named& n : names) {
    if (given == n.name) return n.value;
    all += std::string(all.empty() ? "" : ", ") + n.name;
  }
  // After an earlier failure the word may not be what the file says, so no second complaint is
  // made about it.
  if (r.ok()) r.Fail(r.where() + "/" + key, "'" + given + "' is none of " + all);
  return names[0].value;
}

// Every key ReadPart reads has to be listed here too, or files that use it are refused.
constexpr const char* kPartKeys[] = {"mesh", "role", "position", "size", "rotation", "colour", "mirror"};

ModelPart ReadPart(ContentReader& p) {
  ModelPart part;
  for (const auto& [key, value] : p.value().items())
    if (std::find(std::begin(kPartKeys), std::end(kPartKeys), key) == std::end(kPartKeys))
      p.Fail(p.where() + "/" + key, "not a key of a model part");
  part.mesh = static_cast<MeshKind>(OneOf(p, "mesh", kMeshes, "box"));
  part.role = static_cast<ModelPart::Role>(OneOf(p, "role", kRoles, "paint"));
  part.position = Place(p, "position", {}, true);
  part.size = Place(p, "size", {}, true);
  // Together with Place this leaves sides from 0.005 m to 20 m; zero and negative sizes end here.
  for (int i = 0; i < 3; ++i)
    if (!(part.size[i] >= 0.005f)) p.Fail(p.where() + "/size", "every side must be at least 0.005 m");
  part.rotation = p.Vec3("rotation", {0, 0, 0});
  for (int i = 0; i < 3; ++i)
    if (!(std::abs(part.rotation[i]) <= 360)) p.Fail(p.where() + "/rotation", "angles must lie within ±360 degrees");
  // Left empty when the file gives none: PartColour and PartGlow take an empty colour to mean the
  // role's own.
  if (p.Has("colour")) part.colour = p.Colour("colour", Color::White());
  part.mirror = p.Bool("mirror", false);
  return part;
}

}  // namespace

// The description's initial values are passed as fallbacks for optional keys. Reading carries on
// after a failure with whatever values came back; the ok() test near the end throws the
// half-filled description away, so nothing before it may be used elsewhere.
std::optional<VehicleDescription> VehicleDescription::FromJson(const nlohmann::json& json, const std::string& file,
                                                               ContentError* error) {
  VehicleDescription d;
  ContentReader r(json, file);
  d.name = r.String("name");
  d.bodyColor = r.Colour("bodyColor", d.bodyColor);
  d.accentColor = r.Colour("accentColor", d.accentColor);
  d.rimColor = r.Colour("rimColor", d.rimColor);
  d.mass = r.Float("mass", 1, 100000);
  d.centerOfMass = Place(r, "centerOfMass", d.centerOfMass, false);
  d.drag = r.Float("drag", 0, 100, d.drag);
  d.angularDrag = r.Float("angularDrag", 0, 100, d.angularDrag);
  {
    ContentReader c = r.Object("chassis");
    d.chassisCenter = Place(c, "center", d.chassisCenter, true);
    d.chassisSize = Place(c, "size", d.chassisSize, true);
    for (int i = 0; i < 3; ++i)
      if (!(d.chassisSize[i] >= 0.1f)) c.Fail(c.where() + "/size", "every side must be at least 0.1 m");
  }
  r.Array(
      "wheels",
      [&](ContentReader& w, std::size_t i) {
        WheelDescription wheel;
        // Unnamed wheels are numbered from one: the first becomes "Wheel1".
        wheel.name = w.String("name", "Wheel" + std::to_string(i + 1));
        wheel.position = Place(w, "position", {}, true);
        wheel.radius = w.Float("radius", 0.05f, 3);
        wheel.width = w.Float("width", 0.02f, 3, wheel.width);
        wheel.steer = w.Bool("steer", false);
        wheel.drive = w.Bool("drive", false);
        wheel.handbrake = w.Bool("handbrake", false);
        d.wheels.push_back(wheel);
      },
      2, 8);
  // Asked only when all went well so far, since a wheel that failed to read could be the one that
  // drives.
  if (r.ok()) {
    bool driven = false;
    for (auto& w : d.wheels) driven = driven || w.drive;
    if (!driven) r.Fail("/wheels", "no wheel has \"drive\": true, so nothing would move the vehicle");
  }
  if (r.Has("model"))
    r.Array(
        "model", [&](ContentReader& p, std::size_t) { d.model.push_back(ReadPart(p)); }, 1, 64);
  else
    d.model = ModelFromChassis(d.chassisCenter, d.chassisSize);
  // The sound sits in the engine object but belongs to the description, not the tuning, so Read is
  // told its path and it is read separately below.
  static constexpr const char* kOtherKeys[] = {"engine/sound"};
  d.tuning.Read(r, kOtherKeys);
  if (r.Has("engine")) d.engineSound = r.Object("engine").String("sound", d.engineSound);
  if (!r.ok()) {
    if (error) *error = *r.error();
    return std::nullopt;
  }
  return d;
}

std::optional<VehicleDescription> VehicleDescription::Load(const std::string& relative, ContentError* error) {
  auto file = ContentFile::Open(relative);
  if (!file) {
    if (error) *error = file.error();
    return std::nullopt;
  }
  return FromJson(file->root(), relative, error);
}

// A failure shows only in the log; the caller gets the sedan and cannot tell it from a loaded
// file.
VehicleDescription VehicleDescription::LoadOrDefault(const std::string& relative) {
  ContentError error;
  if (auto d = Load(relative, &error)) return *d;
  Log::Error("Vehicle description " + error.Message() + "; using the built-in sedan");
  return Default();
}

// Sets only the name, wheels and model; mass, chassis, colours and tuning keep their initial
// values. Each wheel centre lies one radius above the origin, so the tyres reach down to y = 0.
VehicleDescription VehicleDescription::Default() {
  VehicleDescription d;
  d.name = "Sedan";
  const float x = 0.78f, front = 1.32f, rear = -1.28f, r = 0.34f;
  d.wheels = {{"FrontLeft", {-x, r, front}, r, 0.24f, true, false, false},
              {"FrontRight", {x, r, front}, r, 0.24f, true, false, false},
              {"RearLeft", {-x, r, rear}, r, 0.24f, false, true, true},
              {"RearRight", {x, r, rear}, r, 0.24f, false, true, true}};
  d.model = ModelFromChassis(d.chassisCenter, d.chassisSize);
  return d;
}

// Sizes a simple car in fractions of the chassis box. For a box 1 m high the lower body fills 0 to
// 0.6 m, the glass 0.6 to 1.0 m, and the roof plate 0.99 to 1.05 m, so it overlaps the glass
// slightly and stands a little above the box.
std::vector<ModelPart> VehicleDescription::ModelFromChassis(const Vector3& c, const Vector3& s) {
  using Role = ModelPart::Role;
  const float front = c.z + s.z / 2, rear = c.z - s.z / 2, low = c.y - s.y / 2;
  std::vector<ModelPart> parts;
  const auto add = [&](MeshKind mesh, Role role, const Vector3& at, const Vector3& size, bool mirror = false) {
    ModelPart p;
    p.mesh = mesh;
    p.role = role;
    p.position = at;
    p.size = size;
    p.mirror = mirror;
    parts.push_back(p);
  };
  add(MeshKind::ChamferBox, Role::Paint, {c.x, low + s.y * 0.3f, c.z}, {s.x, s.y * 0.6f, s.z});
  add(MeshKind::Frustum, Role::Glass, {c.x, low + s.y * 0.8f, c.z - s.z * 0.08f},
      {s.x * 0.86f, s.y * 0.4f, s.z * 0.5f});
  add(MeshKind::ChamferBox, Role::Paint, {c.x, low + s.y * 1.02f, c.z - s.z * 0.08f},
      {s.x * 0.7f, s.y * 0.06f, s.z * 0.3f});
  const float lamp = s.x * 0.32f;
  // The lamps are 0.04 m deep and centred on the end faces, so half of that stands out of the body
  // and stays visible.
  add(MeshKind::Box, Role::Headlight, {lamp, low + s.y * 0.42f, front}, {s.x * 0.2f, s.y * 0.12f, 0.04f}, true);
  add(MeshKind::Box, Role::Taillight, {lamp, low + s.y * 0.42f, rear}, {s.x * 0.2f, s.y * 0.1f, 0.04f}, true);
  return parts;
}

// Estimates acceleration and braking in m/s² as force over mass, capped by tyre grip. The
// controller shares engine torque among the driven wheels, so it counts once; each wheel gets the
// full brake torque, so that is multiplied by the wheel count. For example, 2000 Nm on 0.34 m
// wheels and 1000 kg gives 5.9 m/s², and with grip to spare a bar of 5.9 / 8 = 0.74.
AttributeBars AttributeBarsOf(const VehicleDescription& d) {
  constexpr float g = 9.81f;
  const VehicleTuning& t = d.tuning;
  float driven = 0, all = 0;
  int drivenCount = 0;
  for (const WheelDescription& w : d.wheels) {
    all += w.radius;
    if (!w.drive) continue;
    driven += w.radius;
    ++drivenCount;
  }
  const float mass = std::max(d.mass, 1.0f);
  const float wheels = static_cast<float>(std::max<std::size_t>(d.wheels.size(), 1));
  const float drivenRadius = drivenCount > 0 ? driven / static_cast<float>(drivenCount) : 0.35f;
  const float radius = all > 0 ? all / wheels : 0.35f;
  const float grip = t.friction * g;
  const float pull = std::min(t.engineTorque / (drivenRadius * mass), grip);
  const float stop = std::min(wheels * t.brakeTorque / (radius * mass), grip);
  return {std::clamp(t.maxspeed / 260.0f, 0.0f, 1.0f), std::clamp(pull / 8.0f, 0.0f, 1.0f),
          std::clamp(stop / 25.0f, 0.0f, 1.0f)};
}

// A part's own colour wins over its role; only paint and accent follow the vehicle's colours,
// while glass, trim and lamps look the same on every vehicle.
Color PartColour(const ModelPart& part, const VehicleDescription& d) {
  if (part.colour) return *part.colour;
  switch (part.role) {
    case ModelPart::Role::Paint:
      return d.bodyColor;
    case ModelPart::Role::Accent:
      return d.accentColor;
    case ModelPart::Role::Glass:
      return {0.12f, 0.17f, 0.24f, 1};
    case ModelPart::Role::Trim:
      return {0.10f, 0.10f, 0.11f, 1};
    case ModelPart::Role::Headlight:
      return {1, 0.97f, 0.85f, 1};
    case ModelPart::Role::Taillight:
      return {0.85f, 0.05f, 0.04f, 1};
  }
  return d.bodyColor;
}

// Only lamps glow, so a paint part with its own colour stays dark. A lamp coloured (1, 0.8, 0)
// glows at (0.8, 0.64, 0).
Color PartGlow(const ModelPart& part) {
  const bool head = part.role == ModelPart::Role::Headlight;
  if (!head && part.role != ModelPart::Role::Taillight) return Color::Black();
  // A lamp of its own colour (a taxi sign, a police light bar) glows in that colour.
  if (part.colour) return {part.colour->r * 0.8f, part.colour->g * 0.8f, part.colour->b * 0.8f, 1};
  return head ? Color{0.9f, 0.88f, 0.7f, 1} : Color{0.6f, 0.02f, 0.02f, 1};
}

namespace {
// The size goes in as local scale on a unit mesh, so it is in metres only while the parents are
// unscaled.
GameObject* Piece(Transform* parent, const std::string& name, MeshKind mesh, const Vector3& at, const Vector3& size,
                  const Vector3& euler, Color colour, Color glow = Color::Black()) {
  GameObject* o = CreateGameObject(name, parent);
  o->transform().SetLocalPosition(at);
  o->transform().SetLocalScale(size);
  o->transform().SetLocalEulerAngles(euler);
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->material().color = colour;
  r->material().emissionColor = glow;
  return o;
}

const char* RoleName(ModelPart::Role role) {
  for (const Named& n : kRoles)
    if (n.value == static_cast<int>(role)) return n.name;
  return "part";
}

bool IsLamp(const ModelPart& p) {
  return p.role == ModelPart::Role::Headlight || p.role == ModelPart::Role::Taillight;
}
}  // namespace

// Builds the parts under a new "Body" object, shifted by -origin. One counter runs through both
// passes, so the built-in sedan yields headlight0, taillight1, paint2, glass3 and paint4, and a
// mirrored twin adds "R" to its partner's name.
GameObject* BuildBodyModel(Transform* parent, const VehicleDescription& d, const Vector3& origin) {
  GameObject* body = CreateGameObject("Body", parent);
  int index = 0;
  // The lamps first: the garage lights the first renderer of the first model.
  for (const bool lamps : {true, false})
    for (const ModelPart& p : d.model) {
      if (IsLamp(p) != lamps) continue;
      const std::string name = std::string(RoleName(p.role)) + std::to_string(index++);
      Piece(&body->transform(), name, p.mesh, p.position - origin, p.size, p.rotation, PartColour(p, d), PartGlow(p));
      // Mirroring is about the vehicle's x = 0 plane, so x is negated before the origin is taken
      // off: x = 0.6 with an origin at 0.1 gives 0.5 and -0.7. A reflection in x keeps the turn
      // about x and reverses those about y and z.
      if (p.mirror)
        Piece(&body->transform(), name + "R", p.mesh, Vector3(-p.position.x, p.position.y, p.position.z) - origin,
              p.size, {p.rotation.x, -p.rotation.y, -p.rotation.z}, PartColour(p, d), PartGlow(p));
    }
  return body;
}

// Tyre, rim and spokes share one centre and each is wider than the last, so the rim shows 1 cm
// beyond the tyre on either side and the spokes 1 cm beyond the rim. Equal widths would put their
// faces in the same plane.
void BuildWheelModel(Transform* parent, const WheelDescription& w, const VehicleDescription& d) {
  const Vector3 onSide{0, 0, 90};  // the unit cylinder's axis is Y; a wheel's is X
  const float r = w.radius;
  Piece(parent, "Tyre", MeshKind::Cylinder, {}, {2 * r, w.width, 2 * r}, onSide, {0.07f, 0.07f, 0.08f, 1});
  Piece(parent, "Rim", MeshKind::Cylinder, {}, {1.25f * r, w.width + 0.02f, 1.25f * r}, onSide, d.rimColor);
  const Color spoke{0.22f, 0.22f, 0.24f, 1};
  // The two bars cross, one long in z and one in y, and at 1.15 r they stay inside the rim's 1.25
  // r diameter. They need no turn because their width already lies along x.
  Piece(parent, "SpokeA", MeshKind::Box, {}, {w.width + 0.04f, 0.2f * r, 1.15f * r}, {}, spoke);
  Piece(parent, "SpokeB", MeshKind::Box, {}, {w.width + 0.04f, 1.15f * r, 0.2f * r}, {}, spoke);
}

// The body comes before the controller, whose Awake looks for a Rigidbody on the root and adds one
// if there is none. The wheels must be in place by the first physics step, when the controller
// collects them; wheels added later are not simulated.
VehicleController* BuildVehicle(GameObject& root, const VehicleDescription& d) {
  auto* rb = root.AddComponent<Rigidbody>();
  rb->mass = d.mass;
  rb->drag = d.drag;
  rb->angularDrag = d.angularDrag;
  rb->centerOfMass = d.centerOfMass;
  auto* chassis = root.AddComponent<BoxCollider>();
  chassis->center = d.chassisCenter;
  chassis->size = d.chassisSize;
  for (const WheelDescription& w : d.wheels) {
    GameObject* wheel = CreateGameObject(w.name, &root.transform());
    wheel->transform().SetLocalPosition(w.position);
    auto* wc = wheel->AddComponent<WheelCollider>();
    wc->radius = w.radius;
    wc->width = w.width;
    wc->steer = w.steer;
    wc->drive = w.drive;
    wc->handbrake = w.handbrake;
    // The controller places, spins and steers the model after every step, in world space; the models
    // share one parent so that its inverse is worked out once a step, not once a wheel.
    wc->model = CreateGameObject(w.name + "Model", &root.transform());
    BuildWheelModel(&wc->model->transform(), w, d);
  }
  BuildBodyModel(&root.transform(), d);
  // Not started here: the controller's Update finds this source, sets its pitch and volume and
  // plays it while the engine sound is on.
  auto* sound = root.AddComponent<AudioSource>();
  sound->loop = true;
  sound->clip = AudioClips::Get(d.engineSound);

  auto* v = root.AddComponent<VehicleController>();
  // Setting the tuning after AddComponent is early enough, as Awake does not read it; suspension
  // and friction are taken at the first physics step, so later changes to those have no effect on
  // this vehicle.
  v->tuning = d.tuning;
  return v;
}

}  // namespace engine
