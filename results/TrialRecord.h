#pragma once
// The trial record of the result screens: the vehicle lent for one run (`RandomLockedCar`) and the one
// selected before (`Previois_curVehicleIndex`). Whichever result screen lends a vehicle writes it; whichever
// opens next takes the vehicle back. The record is kept in the data folder (trycar.json) beside its "TryCar"
// flag, so a restart during a trial run still takes the vehicle back.
#include <optional>

class Prefs_Data;

struct TrialRecord {
  static inline int RandomLockedCar = -1;
  static inline int Previois_curVehicleIndex = -1;

  static constexpr int kVehicles = 27;

  // Draws a locked vehicle uniformly from 0 to 26, logging each draw; none when no vehicle is locked.
  static std::optional<int> SelectRandomLockedCar(const Prefs_Data& prefs);
  // Lends `vehicle` for one run: remembers the selection, unlocks and selects it, sets "TryCar", saves the record.
  static void Lend(Prefs_Data& prefs, int vehicle);
  // Takes back a garage trial ("TryCarGarage"), then a result-screen trial ("TryCar"). A "TryCar" flag
  // without a record is dropped and locks nothing.
  static void TakeBack(Prefs_Data& prefs);

  // The file beside the flag; for tests.
  static void Forget();
};
