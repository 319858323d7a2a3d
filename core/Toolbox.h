#pragma once
// The service locator: every behaviour reaches the game-wide managers through these six references.
#include "platform/Object.h"

class GameManager;
class SoundsManager;
class DB;
class AdIconHandler;
class GameplayController;
class HUDListner;

class Toolbox : public engine::Behaviour {
 public:
  static ::GameManager* GameManager() { return gameManager; }
  static SoundsManager* Soundmanager() { return soundManager; }
  static ::DB* DB() { return db; }
  static ::AdIconHandler* AdIconHandler() { return adIconHandler; }
  static ::GameplayController* GameplayController() { return gameplayController; }
  static ::HUDListner* HUDListner() { return hudListner; }

  static void Set_GameplayScript(::GameplayController* game) { gameplayController = game; }
  static void Set_HUD(::HUDListner* hud) { hudListner = hud; }

  // Forgets every reference: for tests that boot the game more than once in one process.
  static void ResetForTests();

  void Awake() override;

 private:
  static inline ::GameManager* gameManager = nullptr;
  static inline SoundsManager* soundManager = nullptr;
  static inline ::DB* db = nullptr;
  static inline ::AdIconHandler* adIconHandler = nullptr;
  static inline ::GameplayController* gameplayController = nullptr;
  static inline ::HUDListner* hudListner = nullptr;
};
