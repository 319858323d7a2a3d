/*
 * Lends a locked vehicle for one run and later undoes the loan, working on the Prefs_Data the
 * caller passes in; nothing here writes that save record to disk. Lend keeps the vehicle and the
 * earlier selection in two static fields, mirrors them to a small JSON file and then raises a
 * PlayerPrefs flag. TakeBack acts on the flag, falls back to the file when the fields are unset,
 * and clears both at the end.
 */
#include "results/TrialRecord.h"

#include <nlohmann/json.hpp>
#include <string>

#include "core/MenuChoices.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "save/Prefs_Data.h"

namespace {

constexpr const char* kFile = "trycar.json";
constexpr int kMaxDraws = 1000;

std::filesystem::path RecordPath() {
  return engine::Files::DataFolder() / kFile;
}

// An index outside the array counts as not locked, so with a list of 20 entries vehicles 20 to 26
// are not lent.
bool IsLocked(const Prefs_Data& prefs, int vehicle) {
  return vehicle >= 0 && static_cast<std::size_t>(vehicle) < prefs.vehiclesUnlocked.size() &&
         !prefs.vehiclesUnlocked[static_cast<std::size_t>(vehicle)];
}

void SetUnlocked(Prefs_Data& prefs, int vehicle, bool unlocked) {
  if (vehicle >= 0 && static_cast<std::size_t>(vehicle) < prefs.vehiclesUnlocked.size())
    prefs.vehiclesUnlocked[static_cast<std::size_t>(vehicle)] = unlocked;
}

void SaveRecord() {
  const nlohmann::json record = {{"RandomLockedCar", TrialRecord::RandomLockedCar},
                                 {"Previois_curVehicleIndex", TrialRecord::Previois_curVehicleIndex}};
  if (auto written = engine::Files::WriteAtomically(RecordPath(), record.dump() + "\n"); !written)
    engine::Log::Error("trial record not kept: " + written.error());
}

// The record in memory, else the one kept on disk (after a restart); false when there is none.
bool HaveRecord() {
  if (TrialRecord::RandomLockedCar >= 0) return true;
  auto text = engine::Files::ReadAll(RecordPath(), 4096);
  if (!text) return false;
  // With exceptions turned off, bad text parses to a discarded value, which is_object() then
  // refuses.
  const nlohmann::json record = nlohmann::json::parse(*text, nullptr, false);
  if (!record.is_object() || !record.value("RandomLockedCar", nlohmann::json()).is_number_integer() ||
      !record.value("Previois_curVehicleIndex", nlohmann::json()).is_number_integer()) {
    engine::Log::Warning(std::string(kFile) + ": not a trial record; the trial flag is dropped");
    return false;
  }
  TrialRecord::RandomLockedCar = record["RandomLockedCar"].get<int>();
  TrialRecord::Previois_curVehicleIndex = record["Previois_curVehicleIndex"].get<int>();
  return TrialRecord::RandomLockedCar >= 0;
}

}  // namespace

std::optional<int> TrialRecord::SelectRandomLockedCar(const Prefs_Data& prefs) {
  int firstLocked = -1;
  for (int v = 0; v < kVehicles && firstLocked < 0; ++v)
    if (IsLocked(prefs, v)) firstLocked = v;
  if (firstLocked < 0) return std::nullopt;  // nothing to lend
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    const int v = engine::Random::Range(0, kVehicles);
    engine::Log::Info("RandomLockedCar: " + std::to_string(v));
    if (IsLocked(prefs, v)) return RandomLockedCar = v;
  }
  // Reached only when 1000 draws in a row missed; the first locked vehicle still gives the caller
  // a result.
  return RandomLockedCar = firstLocked;
}

void TrialRecord::Lend(Prefs_Data& prefs, int vehicle) {
  RandomLockedCar = vehicle;
  // The old selection must be read before it is overwritten two lines below.
  Previois_curVehicleIndex = prefs.lastSelectedVehicle;
  SetUnlocked(prefs, vehicle, true);
  prefs.lastSelectedVehicle = vehicle;
  // Written before the flag is set: a stop in between leaves a file without a flag, which TakeBack
  // ignores.
  SaveRecord();
  engine::PlayerPrefs::SetInt("TryCar", 1);
}

void TrialRecord::TakeBack(Prefs_Data& prefs) {
  if (engine::PlayerPrefs::GetInt("TryCarGarage", 0) == 1) {
    engine::PlayerPrefs::SetInt("TryCarGarage", 0);
    if (MenuChoices::GarageUnlocked_curVehicleIndex >= 0) {
      SetUnlocked(prefs, MenuChoices::GarageUnlocked_curVehicleIndex, false);
      if (MenuChoices::GaragePrevious_curVehicleIndex >= 0)
        prefs.lastSelectedVehicle = MenuChoices::GaragePrevious_curVehicleIndex;
    }
  }
  // Runs after the garage block, so when both trials are open the selection stored here wins.
  if (engine::PlayerPrefs::GetInt("TryCar", 0) == 1) {
    engine::PlayerPrefs::SetInt("TryCar", 0);
    if (HaveRecord()) {
      SetUnlocked(prefs, RandomLockedCar, false);
      if (Previois_curVehicleIndex >= 0) prefs.lastSelectedVehicle = Previois_curVehicleIndex;
    }
    Forget();
  }
}

void TrialRecord::Forget() {
  RandomLockedCar = -1;
  Previois_curVehicleIndex = -1;
  std::error_code ec;
  // The error_code overload does not throw, and a file that is already gone is no error.
  std::filesystem::remove(RecordPath(), ec);
}
