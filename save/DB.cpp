/*
 * Holds the save record in memory and moves it between there and one binary file. The constructor
 * fills the record with defaults, so a load that fails at any point leaves a usable record in
 * place. Loading decodes into a copy, compares its array sizes with the defaults and takes it over
 * either as it is or resized. A refused file sets a flag that makes the next save move that file
 * aside before writing.
 */
#include "save/DB.h"

#include <filesystem>

#include "platform/Files.h"
#include "platform/Log.h"
#include "save/DefaultRecord.h"
#include "save/PrefsRecord.h"

namespace {
// The loaded array sized like the current one: shared entries kept, new ones false or 0.
template <class T>
std::vector<T> Resized(const std::vector<T>& current, const std::vector<T>& loaded) {
  // With 27 current and 20 loaded entries, the result has the 20 loaded ones and 7 of T{}; with 20
  // current and 27 loaded, the last 7 are dropped.
  std::vector<T> out(current.size(), T{});
  for (std::size_t i = 0; i < out.size() && i < loaded.size(); ++i) out[i] = loaded[i];
  return out;
}
}  // namespace

DB::DB() : prefs(MakeDefaultRecord()) {
  Prefs_Data::contentLengths = Prefs_Data::LengthsOf(prefs);
}

void DB::Awake() {
  Load_Binary_Prefs();
}

std::string DB::GetFilePath() const {
  return engine::Files::DataFolder().string() + "/data";
}

void DB::Load_Binary_Prefs() {
  const std::string path = GetFilePath();
  // Left by saves that were killed half-way; the file itself is whole (it is replaced by a rename).
  if (const int removed = engine::Files::RemoveStaleTemporaries(path))
    engine::Log::Info("Removed " + std::to_string(removed) + " unfinished save file(s) beside " + path);
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  // A path that could not be examined sets `ec` and goes on to the read below, so that only a file
  // known to be absent is replaced by defaults.
  if (!exists && !ec) {
    Save_Binary_Prefs();
    return;
  }
  try {
    auto bytes = engine::Files::ReadAll(path, PrefsRecord::kLimits.maxBytes);
    std::string error = bytes.error();
    // Members the file lacks keep the default record's values.
    Prefs_Data loaded = prefs;
    std::vector<std::string> missing;
    // Decode fills the copy, so a file that fails half-way does not touch `prefs`.
    if (!bytes || !PrefsRecord::Decode(*bytes, loaded, &error, &missing)) {
      keepRefusedFile_ = true;
      engine::Log::Error("Save file " + path + " could not be read (" + error +
                         "); using the default record, and the file is kept aside at the next save");
      return;
    }
    for (const std::string& name : missing)
      engine::Log::Warning("Save file " + path + " has no member '" + name + "'; it takes its initial value");
    if (IsDefaultFileStructureDifferentFromSavedOne(loaded))
      HandleChanges(std::move(loaded));
    else
      prefs = std::move(loaded);
  } catch (const std::exception& e) {
    keepRefusedFile_ = true;
    engine::Log::Error("Save file " + path + " could not be read (" + e.what() +
                       "); using the default record, and the file is kept aside at the next save");
  }
}

void DB::Save_Binary_Prefs() {
  const std::string path = GetFilePath();
  try {
    if (keepRefusedFile_) {
      std::error_code ec;
      // symlink_status looks at the link itself, so a link whose target is gone still counts as
      // something to keep.
      if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        const auto aside = engine::Files::MoveAside(path);
        if (!aside) {
          // Writing now would destroy the only copy; the next save tries again.
          engine::Log::Error("Save file " + path + " not written: the unreadable file could not be kept (" +
                             aside.error() + ")");
          return;
        }
        engine::Log::Warning("The unreadable save file was kept as " + aside->string());
      }
      // Reached only once the old file is aside or nothing was there, so later saves replace the
      // file directly.
      keepRefusedFile_ = false;
    }
    // Written in full beside the old file and renamed over it: a crash or a full disk never
    // leaves a torn save.
    if (auto written = engine::Files::WriteAtomically(path, PrefsRecord::Encode(prefs)); !written)
      engine::Log::Error("Save file " + path + " not written: " + written.error());
  } catch (const std::exception& e) {
    engine::Log::Error("Save file " + path + " not written: " + e.what());
  }
}

// Only an array shorter in the file counts as different. With 20 vehicles in the content and 27 in
// the file the answer is false, and the loaded record keeps its 27.
bool DB::IsDefaultFileStructureDifferentFromSavedOne(const Prefs_Data& _loadedPrefs) {
  const bool different = prefs.levelsUnlocked_Mode1.size() > _loadedPrefs.levelsUnlocked_Mode1.size() ||
                         prefs.levelsUnlocked_Mode2.size() > _loadedPrefs.levelsUnlocked_Mode2.size() ||
                         prefs.levelsStars_Mode1.size() > _loadedPrefs.levelsStars_Mode1.size() ||
                         prefs.levelsStars_Mode2.size() > _loadedPrefs.levelsStars_Mode2.size() ||
                         prefs.vehiclesUnlocked.size() > _loadedPrefs.vehiclesUnlocked.size();
  // Calling an empty std::function would throw, hence the test.
  if (noteLine) noteLine(different ? "Different File Structure" : "Same File Structure");
  return different;
}

// Resizes all five arrays even if only one was short, so a longer one is cut to the current length
// here. The other members stay as loaded.
void DB::HandleChanges(Prefs_Data loadedPrefs) {
  loadedPrefs.levelsUnlocked_Mode1 = Resized(prefs.levelsUnlocked_Mode1, loadedPrefs.levelsUnlocked_Mode1);
  loadedPrefs.levelsUnlocked_Mode2 = Resized(prefs.levelsUnlocked_Mode2, loadedPrefs.levelsUnlocked_Mode2);
  loadedPrefs.levelsStars_Mode1 = Resized(prefs.levelsStars_Mode1, loadedPrefs.levelsStars_Mode1);
  loadedPrefs.levelsStars_Mode2 = Resized(prefs.levelsStars_Mode2, loadedPrefs.levelsStars_Mode2);
  loadedPrefs.vehiclesUnlocked = Resized(prefs.vehiclesUnlocked, loadedPrefs.vehiclesUnlocked);
  prefs = std::move(loadedPrefs);
}
