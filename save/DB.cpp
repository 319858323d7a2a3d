#include "save/DB.h"

#include <filesystem>

#include "core/DevKeys.h"
#include "core/GameManager.h"
#include "core/Toolbox.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "save/DefaultRecord.h"
#include "save/PrefsRecord.h"

namespace {
// A save is a few hundred bytes; anything this big is not one.
constexpr std::size_t kMaxSaveBytes = 1u << 20;

// The loaded array sized like the current one: shared entries kept, new ones false or 0.
template <class T>
std::vector<T> Resized(const std::vector<T>& current, const std::vector<T>& loaded) {
  std::vector<T> out(current.size(), T{});
  for (std::size_t i = 0; i < out.size() && i < loaded.size(); ++i) out[i] = loaded[i];
  return out;
}
}  // namespace

DB::DB() : prefs(MakeDefaultRecord()) {}

void DB::Awake() {
  Load_Binary_Prefs();
}

void DB::Update() {
  if (devKeys) DevKeys::Update(*this);
}

std::string DB::GetFilePath() const {
  return engine::Files::DataFolder().string() + "/data";
}

void DB::Load_Binary_Prefs() {
  const std::string path = GetFilePath();
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  if (!exists && !ec) {
    Save_Binary_Prefs();
    return;
  }
  try {
    auto bytes = engine::Files::ReadAll(path, kMaxSaveBytes);
    std::string error = bytes.error();
    Prefs_Data loaded;
    if (!bytes || !PrefsRecord::Decode(*bytes, loaded, &error)) {
      engine::Log::Error("Save file " + path + " could not be read (" + error + "); using the default record");
      return;
    }
    if (IsDefaultFileStructureDifferentFromSavedOne(loaded))
      HandleChanges(std::move(loaded));
    else
      prefs = std::move(loaded);
  } catch (const std::exception& e) {
    engine::Log::Error("Save file " + path + " could not be read (" + e.what() + "); using the default record");
  }
}

void DB::Save_Binary_Prefs() {
  const std::string path = GetFilePath();
  try {
    // Written in full beside the old file and renamed over it: a crash or a full disk never
    // leaves a torn save.
    if (auto written = engine::Files::WriteAtomically(path, PrefsRecord::Encode(prefs)); !written)
      engine::Log::Error("Save file " + path + " not written: " + written.error());
  } catch (const std::exception& e) {
    engine::Log::Error("Save file " + path + " not written: " + e.what());
  }
}

bool DB::IsDefaultFileStructureDifferentFromSavedOne(const Prefs_Data& _loadedPrefs) {
  const bool different = prefs.levelsUnlocked_Mode1.size() > _loadedPrefs.levelsUnlocked_Mode1.size() ||
                         prefs.levelsUnlocked_Mode2.size() > _loadedPrefs.levelsUnlocked_Mode2.size() ||
                         prefs.levelsStars_Mode1.size() > _loadedPrefs.levelsStars_Mode1.size() ||
                         prefs.levelsStars_Mode2.size() > _loadedPrefs.levelsStars_Mode2.size() ||
                         prefs.vehiclesUnlocked.size() > _loadedPrefs.vehiclesUnlocked.size();
  if (GameManager* gm = Toolbox::GameManager()) gm->Log(different ? "Different File Structure" : "Same File Structure");
  return different;
}

void DB::HandleChanges(Prefs_Data loadedPrefs) {
  loadedPrefs.levelsUnlocked_Mode1 = Resized(prefs.levelsUnlocked_Mode1, loadedPrefs.levelsUnlocked_Mode1);
  loadedPrefs.levelsUnlocked_Mode2 = Resized(prefs.levelsUnlocked_Mode2, loadedPrefs.levelsUnlocked_Mode2);
  loadedPrefs.levelsStars_Mode1 = Resized(prefs.levelsStars_Mode1, loadedPrefs.levelsStars_Mode1);
  loadedPrefs.levelsStars_Mode2 = Resized(prefs.levelsStars_Mode2, loadedPrefs.levelsStars_Mode2);
  loadedPrefs.vehiclesUnlocked = Resized(prefs.vehiclesUnlocked, loadedPrefs.vehiclesUnlocked);
  prefs = std::move(loadedPrefs);
}
