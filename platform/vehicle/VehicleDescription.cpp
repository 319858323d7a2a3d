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
  v->tuning = d.tuning;
  return v;
}

}  // namespace engine
