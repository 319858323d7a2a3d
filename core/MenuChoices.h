#pragma once
// The process-wide choices the menus make and the gameplay scene and the result screens read:
// free drive, country, environment and the garage's one-level try. They live in core because the
// folders that read them may not include menus/; the menu screens expose them under their own
// names (ModeSelectionListner::freeMode, CountrySelectionListner::count_no, ...). Never saved; every
// run starts at the values below.
struct MenuChoices {
  static inline bool freeMode = false;
  static inline int count_no = 0;  // 0-19, the flag of FlagChangeHandler
  static inline int envir_no = 0;  // 0-4, the gameplay scene's sky
  static inline int GaragePrevious_curVehicleIndex = 0;
  static inline int GarageUnlocked_curVehicleIndex = 0;
};
