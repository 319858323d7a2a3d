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

struct VehicleCatalogueEntry {
  std::string name;  // shown in the garage
  int cost = 100;    // price in coins
  // The garage's three attribute bars, each filled 0..1.
  float speed = 1, accel = 1, brake = 1;
  std::string file;  // the vehicle file inside the content folder, e.g. "vehicles/sedan.json"
};

class VehicleCatalogue {
 public:
  static constexpr const char* kFile = "vehicles/catalogue.json";

  // Reads and checks a catalogue: names given and different, prices and bars in range, and every
  // vehicle file present beside the catalogue. Nothing and a filled `error` when it is damaged.
  static std::optional<VehicleCatalogue> FromJson(const nlohmann::json& json, const std::string& file,
                                                  ContentError* error);
  static std::optional<VehicleCatalogue> Load(ContentError* error);

  const std::vector<VehicleCatalogueEntry>& vehicles() const { return vehicles_; }
  std::size_t size() const { return vehicles_.size(); }

 private:
  std::vector<VehicleCatalogueEntry> vehicles_;
};

}  // namespace engine
