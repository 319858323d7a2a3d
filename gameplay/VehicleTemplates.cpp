/*
 * Registers one builder for each vehicle index, which turns an empty root object into a playable
 * vehicle. The builder looks up the description, builds the vehicle from it, gathers the visible
 * parts under one object, then adds the trigger handler and the stabiliser and gives them the
 * parts they work on. BuildVehicle has to run first, because the later steps search the root for
 * the body and wheels it made.
 */
#include "gameplay/VehicleTemplates.h"

#include <optional>
#include <string>

#include "gameplay/FlipCar.h"
#include "gameplay/SetCarBehaviour.h"
#include "gameplay/VehicleTriggerHandler.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/render/Render.h"
#include "platform/vehicle/VehicleCatalogue.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleDescription.h"

namespace {

using engine::GameObject;

// The static is filled on the first call and keeps its result even when loading fails, so later
// calls neither read the file again nor repeat the error; they get the empty optional.
const std::optional<engine::VehicleCatalogue>& Catalogue() {
  static const std::optional<engine::VehicleCatalogue> catalogue = [] {
    engine::ContentError error;
    auto loaded = engine::VehicleCatalogue::Load(&error);
    if (!loaded) engine::Log::Error(error.Message());
    return loaded;
  }();
  return catalogue;
}

GameObject* Shape(engine::Transform* parent, const char* name, engine::MeshKind mesh, const engine::Vector3& at,
                  const engine::Vector3& size, engine::Color color, engine::Color emission = engine::Color::Black()) {
  GameObject* o = engine::CreateGameObject(name, parent);
  o->transform().SetLocalPosition(at);
  o->transform().SetLocalScale(size);
  auto* r = o->AddComponent<engine::MeshRenderer>();
  r->mesh = mesh;
  r->castShadows = false;
  r->material().color = color;
  r->material().emissionColor = emission;
  return o;
}

// The boost flame: two glowing cones behind the vehicle, hidden until boost is on.
GameObject* BoostFlame(GameObject& root, const engine::VehicleDescription& d) {
  // The flames sit 0.4 behind the chassis: with its centre at z 0 and a length of 4, back is -2.4.
  GameObject* flame = engine::CreateGameObject("NosParticales", &root.transform());
  const float back = d.chassisCenter.z - d.chassisSize.z / 2 - 0.4f;
  for (const float side : {-0.45f, 0.45f})
    Shape(&flame->transform(), side < 0 ? "FlameLeft" : "FlameRight", engine::MeshKind::Sphere,
          {side, d.chassisCenter.y - 0.1f, back}, {0.35f, 0.35f, 0.9f}, {1, 0.55f, 0.1f, 0.9f}, {1, 0.45f, 0.05f, 1});
  // VehicleTriggerHandler::NosOn and NosOff switch this object through the pointer BuildTemplate
  // hands over.
  flame->SetActive(false);
  return flame;
}

// The flip show's models of vehicle 0: 0 the roll, 1 the vertical flip, 2 unused, 3 the finale model.
// Each is the vehicle's own look with still wheels, turning about the chassis centre.
GameObject* FlipModels(GameObject& root, const engine::VehicleDescription& d) {
  // The order of the children matters: VehicleTriggerHandler picks them by index, 0 and 1 for the
  // flips and 3 for the finale, so a new model belongs at the end.
  GameObject* flip = engine::CreateGameObject("flipCar", &root.transform());
  const char* names[] = {"FlipRoll", "FlipVertical", "FlipSpare", "FlipFinale"};
  for (const char* name : names) {
    GameObject* model = engine::CreateGameObject(name, &flip->transform());
    model->transform().SetLocalPosition(d.chassisCenter);
    engine::BuildBodyModel(&model->transform(), d, d.chassisCenter);
    for (const engine::WheelDescription& w : d.wheels) {
      GameObject* wheel = engine::CreateGameObject(w.name, &model->transform());
      // The model's own origin lies at the chassis centre so that it turns about it. Wheel
      // positions are therefore taken relative to that centre: a wheel at z 1.4 with the centre at
      // 0.1 goes to 1.3.
      wheel->transform().SetLocalPosition(w.position - d.chassisCenter);
      engine::BuildWheelModel(&wheel->transform(), w, d);
    }
    model->SetActive(false);
  }
  flip->transform().GetChild(0)->gameObject().AddComponent<FlipCar>();
  auto* vertical = flip->transform().GetChild(1)->gameObject().AddComponent<FlipCar>();
  vertical->transform().SetLocalEulerAngles({0, 90, 0});  // rolls end over end
  return flip;
}

// Falls back to the default description when the catalogue did not load or the index lies outside
// it, so BuildTemplate always has something to build.
engine::VehicleDescription DescriptionOf(int index) {
  const auto& catalogue = Catalogue();
  if (!catalogue || index < 0 || static_cast<std::size_t>(index) >= catalogue->size())
    return engine::VehicleDescription::Default();
  return engine::VehicleDescription::LoadOrDefault(catalogue->vehicles()[static_cast<std::size_t>(index)].file);
}

void BuildTemplate(GameObject& root, int index) {
  const engine::VehicleDescription d = DescriptionOf(index);
  engine::BuildVehicle(root, d);
  root.tag = "Player";
  // The vehicle's whole look (body and wheel models) in one object, so the flip show can hide it.
  // The controller places the wheel models in world space, so they may hang anywhere.
  GameObject* realCar = engine::CreateGameObject("realCar", &root.transform());
  if (engine::Transform* body = root.transform().Find("Body")) body->SetParent(&realCar->transform());
  for (engine::WheelCollider* w : root.GetComponentsInChildren<engine::WheelCollider>(true))
    if (GameObject* model = w->model.get()) model->transform().SetParent(&realCar->transform());
  auto* triggers = root.AddComponent<VehicleTriggerHandler>();
  triggers->NosParticales = BoostFlame(root, d);
  triggers->realCar = realCar;
  // For the other vehicles flipCar stays null, which the handler's flip effects test before they
  // do anything.
  if (index == 0) triggers->flipCar = FlipModels(root, d);
  auto* stabiliser = root.AddComponent<SetCarBehaviour>();
  stabiliser->wheelColliders = root.GetComponentsInChildren<engine::WheelCollider>(true);
}

}  // namespace

void RegisterVehicleTemplates() {
  // Each builder captures its own copy of the index, so it still builds the right vehicle when it
  // runs after the loop has moved on.
  for (int i = 0; i < static_cast<int>(engine::VehicleCatalogue::kVehicles); ++i)
    engine::Resources::RegisterPrefab("Prefabs/Vehicles/" + std::to_string(i),
                                      [i](GameObject& root) { BuildTemplate(root, i); });
}
