#pragma once
// The process-wide choices the menus make and the gameplay scene and the result screens read:
// free drive, country, environment, the home buttons' "back to menu" flag and the garage's one-level
// try. They live in core because the folders that read them may not include menus/; the menu screens
// expose them under their own names (`static inline bool& freeMode = MenuChoices::freeMode;`). Never
// saved; every run starts at the values below.
struct MenuChoices {
  static inline bool freeMode = false;
  static inline int count_no = 0;         // 0-19, the flag of FlagChangeHandler
  static inline int envir_no = 0;         // 0-4, the gameplay scene's sky
  static inline bool backtoMenu = false;  // set by the result screens' home buttons; nothing reads it
  // The garage's trial record; -1: no garage trial recorded in this process (after a restart the
  // "TryCarGarage" flag alone then locks nothing).
  static inline int GaragePrevious_curVehicleIndex = -1;
  static inline int GarageUnlocked_curVehicleIndex = -1;
};
