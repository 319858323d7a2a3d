#pragma once
// The process-wide choices of the menus that the level run and the result screens read: the free-drive
// flag (ModeSelectionListner.freeMode), the environment and country numbers
// (EnvironmentSelectionListner.envir_no, CountrySelectionListner.count_no), the main menu's "back to menu"
// flag (MainMenuListner.backtoMenu) and the garage's trial record
// (VehicleSelectionListner.GaragePrevious_curVehicleIndex, GarageUnlocked_curVehicleIndex). They live here so
// that the menus and the level run share one storage without including each other; the menu screens alias
// them (`static inline bool& freeMode = RunSelection::freeMode;`).
struct RunSelection {
  static inline bool freeMode = false;
  static inline int envir_no = 0;
  static inline int count_no = 0;
  static inline bool backtoMenu = false;
  static inline int GaragePrevious_curVehicleIndex = -1;  // -1: no garage trial recorded in this process
  static inline int GarageUnlocked_curVehicleIndex = -1;
};
