#include "platform/vehicle/VehicleDescription.h"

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

Vector3 Place(ContentReader& r, const std::string& key, const Vector3& fallback, bool required) {
  const Vector3 v = required ? r.Vec3(key) : r.Vec3(key, fallback);
  for (int i = 0; i < 3; ++i)
    if (!(std::abs(v[i]) <= kMaxExtent)) r.Fail(r.where() + "/" + key, "must lie within 20 m of the vehicle's origin");
  return v;
}

}  // namespace

std::optional<VehicleDescription> VehicleDescription::FromJson(const nlohmann::json& json, const std::string& file,
                                                               ContentError* error) {
  VehicleDescription d;
  ContentReader r(json, file);
  d.name = r.String("name");
  d.bodyColor = r.Colour("bodyColor", d.bodyColor);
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
  if (r.ok()) {
    bool driven = false;
    for (auto& w : d.wheels) driven = driven || w.drive;
    if (!driven) r.Fail("/wheels", "no wheel has \"drive\": true, so nothing would move the vehicle");
  }
  if (r.Has("suspension")) {
    ContentReader s = r.Object("suspension");
    d.suspensionRestLength = s.Float("restLength", 0.02f, 3, d.suspensionRestLength);
    d.suspensionStiffness = s.Float("stiffness", 1, 1000, d.suspensionStiffness);
    d.suspensionCompression = s.Float("compression", 0, 100, d.suspensionCompression);
    d.suspensionRelaxation = s.Float("relaxation", 0, 100, d.suspensionRelaxation);
    d.suspensionTravel = s.Float("travel", 0.01f, 3, d.suspensionTravel);
    d.suspensionMaxForce = s.Float("maxForce", 100, 1e7f, d.suspensionMaxForce);
    d.friction = s.Float("friction", 0.05f, 100, d.friction);
    d.rollInfluence = s.Float("rollInfluence", 0, 1, d.rollInfluence);
  }
  {
    ContentReader e = r.Object("engine");
    d.engineTorque = e.Float("torque", 0, 1e6f);
    d.brakeTorque = e.Float("brakeTorque", 0, 1e6f);
    d.handbrakeTorque = e.Float("handbrakeTorque", 0, 1e6f, d.handbrakeTorque);
    d.maxspeed = e.Float("maxSpeed", 1, 1000);
    d.engineInertia = e.Float("inertia", 0, 10, d.engineInertia);
    d.reverseSpeed = e.Float("reverseSpeed", 0, 200, d.reverseSpeed);
    d.gears = e.Int("gears", 1, 10, d.gears);
    d.engineSound = e.String("sound", d.engineSound);
    d.minEnginePitch = e.Float("minPitch", 0.1f, 5, d.minEnginePitch);
    d.maxEnginePitch = e.Float("maxPitch", 0.1f, 5, d.maxEnginePitch);
  }
  if (r.Has("steering")) {
    ContentReader s = r.Object("steering");
    d.steerAngle = s.Float("angle", 0, 80, d.steerAngle);
    d.highSpeedSteerAngle = s.Float("highSpeedAngle", 0, 80, d.highSpeedSteerAngle);
    d.steeringSensitivity = s.Float("sensitivity", 0, 100, d.steeringSensitivity);
  }
  d.downForce = r.Float("downForce", 0, 1000, d.downForce);
  if (r.Has("boost")) {
    ContentReader b = r.Object("boost");
    d.boostTorque = b.Float("torque", 1, 20, d.boostTorque);
    d.boostSpeed = b.Float("speed", 0, 500, d.boostSpeed);
    d.boostDrain = b.Float("drain", 0, 1000, d.boostDrain);
    d.boostRefill = b.Float("refill", 0, 1000, d.boostRefill);
  }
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

VehicleDescription VehicleDescription::LoadOrDefault(const std::string& relative) {
  ContentError error;
  if (auto d = Load(relative, &error)) return *d;
  Log::Error("Vehicle description " + error.Message() + "; using the built-in sedan");
  return Default();
}

VehicleDescription VehicleDescription::Default() {
  VehicleDescription d;
  d.name = "Sedan";
  const float x = 0.78f, front = 1.32f, rear = -1.28f, r = 0.34f;
  d.wheels = {{"FrontLeft", {-x, r, front}, r, 0.24f, true, false, false},
              {"FrontRight", {x, r, front}, r, 0.24f, true, false, false},
              {"RearLeft", {-x, r, rear}, r, 0.24f, false, true, true},
              {"RearRight", {x, r, rear}, r, 0.24f, false, true, true}};
  return d;
}

namespace {
// A lower body the size of the chassis box and a cabin on its rear two thirds.
void AddBodyModel(GameObject& root, const VehicleDescription& d) {
  GameObject* body = CreateGameObject("Body", &root.transform());
  body->transform().localPosition = d.chassisCenter;
  body->transform().localScale = d.chassisSize * Vector3(1, 0.6f, 1);
  body->AddComponent<MeshRenderer>()->material().color = d.bodyColor;
  GameObject* cabin = CreateGameObject("Cabin", &root.transform());
  cabin->transform().localPosition = d.chassisCenter + Vector3(0, d.chassisSize.y * 0.5f, -d.chassisSize.z * 0.1f);
  cabin->transform().localScale = d.chassisSize * Vector3(0.85f, 0.45f, 0.5f);
  auto* glass = cabin->AddComponent<MeshRenderer>();
  glass->material().color = {0.15f, 0.2f, 0.28f, 1};
}
}  // namespace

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
    wheel->transform().localPosition = w.position;
    auto* wc = wheel->AddComponent<WheelCollider>();
    wc->radius = w.radius;
    wc->width = w.width;
    wc->steer = w.steer;
    wc->drive = w.drive;
    wc->handbrake = w.handbrake;
    wc->model = CreateGameObject("Model", &wheel->transform());
    // The controller spins and steers the model; the tyre inside it lies on its side.
    GameObject* tyre = CreateGameObject("Tyre", &wc->model->transform());
    tyre->transform().localRotation = Euler(0, 0, 90);
    tyre->transform().localScale = {2 * w.radius, w.width, 2 * w.radius};
    auto* tyreRenderer = tyre->AddComponent<MeshRenderer>();
    tyreRenderer->mesh = MeshKind::Cylinder;
    tyreRenderer->material().color = {0.08f, 0.08f, 0.09f, 1};
  }
  AddBodyModel(root, d);
  auto* sound = root.AddComponent<AudioSource>();
  sound->loop = true;
  sound->clip = AudioClips::Get(d.engineSound);

  auto* v = root.AddComponent<VehicleController>();
  v->engineTorque = d.engineTorque;
  v->brakeTorque = d.brakeTorque;
  v->handbrakeTorque = d.handbrakeTorque;
  v->maxspeed = d.maxspeed;
  v->engineInertia = d.engineInertia;
  v->reverseSpeed = d.reverseSpeed;
  v->gears = d.gears;
  v->steerAngle = d.steerAngle;
  v->highSpeedSteerAngle = d.highSpeedSteerAngle;
  v->steeringSensitivity = d.steeringSensitivity;
  v->downForce = d.downForce;
  v->suspensionRestLength = d.suspensionRestLength;
  v->suspensionStiffness = d.suspensionStiffness;
  v->suspensionCompression = d.suspensionCompression;
  v->suspensionRelaxation = d.suspensionRelaxation;
  v->suspensionTravel = d.suspensionTravel;
  v->suspensionMaxForce = d.suspensionMaxForce;
  v->friction = d.friction;
  v->rollInfluence = d.rollInfluence;
  v->boostTorque = d.boostTorque;
  v->boostSpeed = d.boostSpeed;
  v->boostDrain = d.boostDrain;
  v->boostRefill = d.boostRefill;
  v->minEnginePitch = d.minEnginePitch;
  v->maxEnginePitch = d.maxEnginePitch;
  return v;
}

}  // namespace engine
