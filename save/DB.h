#pragma once
// The save store on the start-up object: owns the save record in use, loads it at creation, brings
// an older file up to the current structure, and writes the whole record on request.
#include <functional>
#include <string>

#include "platform/Object.h"
#include "save/Prefs_Data.h"

class DB : public engine::Behaviour {
 public:
  // Starts with the default record, so the record is in place before the first load; its array
  // lengths are the content's (Prefs_Data::contentLengths).
  DB();

  Prefs_Data prefs;
  Prefs_Data& Prefs() { return prefs; }

  // Where the store's notes on the file's structure go: the game manager's log, which sets it. A
  // store running alone notes nothing.
  static inline std::function<void(const std::string&)> noteLine;

  void Awake() override;

  // A file that cannot be read is left as it is until the first save moves it aside.
  void Load_Binary_Prefs();
  // Replaces the save file with the record in use; a failure is logged and changes nothing else.
  void Save_Binary_Prefs();
  std::string GetFilePath() const;
  bool IsDefaultFileStructureDifferentFromSavedOne(const Prefs_Data& _loadedPrefs);
  void HandleChanges(Prefs_Data loadedPrefs);

 private:
  // The file on disk was refused at load: keep it as data.bad-<date> before it is overwritten.
  bool keepRefusedFile_ = false;
};
