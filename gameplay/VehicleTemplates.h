#pragma once
// The vehicle templates "Prefabs/Vehicles/<index>" for every vehicle index of the save record.
//
// The save record has 27 vehicles and the catalogue (content/vehicles/catalogue.json) fewer for now: an
// index beyond the catalogue wraps onto it (index % catalogue size). This is the one place that maps a
// vehicle index onto the catalogue; the content issue adds the missing vehicles.
#include <cstddef>

inline constexpr int kVehicleTemplates = 27;

// The catalogue entry a vehicle index is built from.
std::size_t CatalogueEntryOf(int vehicleIndex, std::size_t catalogueSize);
void RegisterVehicleTemplates();
