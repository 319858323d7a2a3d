#pragma once
// The vehicle catalogue (content/vehicles/catalogue.json): the vehicles in the order that is the
// vehicle index everywhere (garage, save record, spawning), with what the garage shows of each and
// the vehicle file it is built from.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/Resources.h"

namespace engine {

// The garage's attribute bars are not listed here: they come from the vehicle file's physics
// (AttributeBarsOf in VehicleDescription.h).
struct VehicleCatalogueEntry {
  std::string name;  // shown in the garage
  int cost = 100;    // price in coins
  std::string file;  // the vehicle file inside the content folder, e.g. "vehicles/sedan.json"
};

class VehicleCatalogue {
 public:
  static constexpr const char* kFile = "vehicles/catalogue.json";
  // The save record keeps one owned flag for each of 27 vehicles; a catalogue of any other length is
  // refused rather than mapped onto them.
  static constexpr std::size_t kVehicles = 27;

  // Reads and checks a catalogue: exactly kVehicles entries, names given and different, prices in
  // range, and every vehicle file present beside the catalogue. Nothing and a filled `error` when it
  // is damaged.
  static std::optional<VehicleCatalogue> FromJson(const nlohmann::json& json, const std::string& file,
                                                  ContentError* error);
  static std::optional<VehicleCatalogue> Load(ContentError* error);

  const std::vector<VehicleCatalogueEntry>& vehicles() const { return vehicles_; }
  std::size_t size() const { return vehicles_.size(); }

 private:
  std::vector<VehicleCatalogueEntry> vehicles_;
};

}  // namespace engine
