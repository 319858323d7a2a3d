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
  o->transform().localPosition = at;
  o->transform().localScale = size;
  auto* r = o->AddComponent<engine::MeshRenderer>();
  r->mesh = mesh;
  r->castShadows = false;
  r->material().color = color;
  r->material().emissionColor = emission;
  return o;
}

// The boost flame: two glowing cones behind the vehicle, hidden until boost is on.
GameObject* BoostFlame(GameObject& root, const engine::VehicleDescription& d) {
  GameObject* flame = engine::CreateGameObject("NosParticales", &root.transform());
  const float back = d.chassisCenter.z - d.chassisSize.z / 2 - 0.4f;
  for (const float side : {-0.45f, 0.45f})
    Shape(&flame->transform(), side < 0 ? "FlameLeft" : "FlameRight", engine::MeshKind::Sphere,
          {side, d.chassisCenter.y - 0.1f, back}, {0.35f, 0.35f, 0.9f}, {1, 0.55f, 0.1f, 0.9f}, {1, 0.45f, 0.05f, 1});
  flame->SetActive(false);
  return flame;
}

// The flip show's models of vehicle 0: 0 the roll, 1 the vertical flip, 2 unused, 3 the finale model.
GameObject* FlipModels(GameObject& root, const engine::VehicleDescription& d) {
  GameObject* flip = engine::CreateGameObject("flipCar", &root.transform());
  const char* names[] = {"FlipRoll", "FlipVertical", "FlipSpare", "FlipFinale"};
  for (const char* name : names) {
    GameObject* model = engine::CreateGameObject(name, &flip->transform());
    model->transform().localPosition = d.chassisCenter;
    Shape(&model->transform(), "Body", engine::MeshKind::Box, {0, 0, 0}, d.chassisSize, d.bodyColor);
    model->SetActive(false);
  }
  flip->transform().GetChild(0)->gameObject().AddComponent<FlipCar>();
  auto* vertical = flip->transform().GetChild(1)->gameObject().AddComponent<FlipCar>();
  vertical->transform().SetLocalEulerAngles({0, 90, 0});  // rolls end over end
  return flip;
}

void BuildTemplate(GameObject& root, int index) {
  const auto& catalogue = Catalogue();
  std::string file = "vehicles/sedan.json";
  if (catalogue && catalogue->size() > 0) file = catalogue->vehicles()[CatalogueEntryOf(index, catalogue->size())].file;
  const engine::VehicleDescription d = engine::VehicleDescription::LoadOrDefault(file);
  engine::BuildVehicle(root, d);
  root.tag = "Player";
  // The vehicle's own look in one object, so the flip show can hide it.
  GameObject* realCar = engine::CreateGameObject("realCar", &root.transform());
  for (const char* part : {"Body", "Cabin"})
    if (engine::Transform* t = root.transform().Find(part); t && t != &realCar->transform())
      t->SetParent(&realCar->transform());
  auto* triggers = root.AddComponent<VehicleTriggerHandler>();
  triggers->NosParticales = BoostFlame(root, d);
  triggers->realCar = realCar;
  if (index == 0) triggers->flipCar = FlipModels(root, d);
  auto* stabiliser = root.AddComponent<SetCarBehaviour>();
  stabiliser->wheelColliders = root.GetComponentsInChildren<engine::WheelCollider>(true);
}

}  // namespace

std::size_t CatalogueEntryOf(int vehicleIndex, std::size_t catalogueSize) {
  if (catalogueSize == 0 || vehicleIndex < 0) return 0;
  return static_cast<std::size_t>(vehicleIndex) % catalogueSize;
}

void RegisterVehicleTemplates() {
  for (int i = 0; i < kVehicleTemplates; ++i)
    engine::Resources::RegisterPrefab("Prefabs/Vehicles/" + std::to_string(i),
                                      [i](GameObject& root) { BuildTemplate(root, i); });
}
