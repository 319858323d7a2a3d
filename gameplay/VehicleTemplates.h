#pragma once
// The vehicle templates "Prefabs/Vehicles/<index>", one for each entry of the vehicle catalogue
// (content/vehicles/catalogue.json), which holds exactly the save record's 27 vehicles. A damaged
// catalogue is logged once and every template builds the built-in sedan, so a level still runs.
void RegisterVehicleTemplates();
