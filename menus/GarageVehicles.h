#pragma once
// The garage's vehicle records (VehicleSelection_Vehicle) from the vehicle catalogue. The catalogue's
// order is the vehicle index everywhere, and it holds exactly the save record's 27 vehicles. Name and
// price come from the catalogue; the three attribute bars from each vehicle file's physics.
#include <string>
#include <vector>

struct VehicleSelection_Vehicle {
  std::string name;
  int cost = 100;
  float speed = 1;
  float accel = 1;
  float brake = 1;
  std::string file;  // the vehicle file the display model and the level's vehicle are built from
};

namespace GarageVehicles {

// The records in vehicle-index order, read once; a damaged catalogue is logged once and gives none.
const std::vector<VehicleSelection_Vehicle>& All();
// The one mapping from a vehicle index to its record: entry `index` of the catalogue, or nullptr
// for an index outside it (or any index when the catalogue is damaged).
const VehicleSelection_Vehicle* ForIndex(int index);
int Count();
// Reads the catalogue again (tests that change the content folder).
void Reload();

}  // namespace GarageVehicles
