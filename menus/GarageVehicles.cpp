/*
 * Builds the vehicle records on first use and caches them. ForIndex and Count both go through All,
 * so any of the three may trigger the load.
 */
#include "menus/GarageVehicles.h"

#include <optional>

#include "platform/Log.h"
#include "platform/vehicle/VehicleCatalogue.h"
#include "platform/vehicle/VehicleDescription.h"

namespace GarageVehicles {

namespace {
// No value means not read yet; an empty vector means the read gave nothing, which is kept until
// Reload.
std::optional<std::vector<VehicleSelection_Vehicle>> records;

std::vector<VehicleSelection_Vehicle> Read() {
  engine::ContentError error;
  const auto catalogue = engine::VehicleCatalogue::Load(&error);
  std::vector<VehicleSelection_Vehicle> out;
  if (!catalogue) {
    engine::Log::Error("garage: " + error.Message());
    return out;
  }
  for (const engine::VehicleCatalogueEntry& e : catalogue->vehicles()) {
    const engine::AttributeBars bars = engine::AttributeBarsOf(engine::VehicleDescription::LoadOrDefault(e.file));
    out.push_back({e.name, e.cost, bars.speed, bars.accel, bars.brake, e.file});
  }
  return out;
}
}  // namespace

const std::vector<VehicleSelection_Vehicle>& All() {
  if (!records) records = Read();
  return *records;
}

const VehicleSelection_Vehicle* ForIndex(int index) {
  const auto& all = All();
  if (index < 0 || index >= static_cast<int>(all.size())) return nullptr;
  return &all[static_cast<std::size_t>(index)];
}

int Count() {
  return static_cast<int>(All().size());
}

void Reload() {
  // This destroys the vector, so references from All and pointers from ForIndex must not be kept
  // across it.
  records.reset();
}

}  // namespace GarageVehicles
