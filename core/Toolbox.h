#pragma once
// The service locator: every behaviour reaches the game-wide managers through these references.
// They are weak: each turns null when its object dies, so the gameplay scene's references cannot
// outlive the scene.
//
// The four start-up managers always exist while the game runs; asking for one that is missing is a
// fault of the caller's set-up and is logged once ("fault: ...") until it is set again. The
// gameplay scene's references are absent outside that scene and are returned quietly.
#include <type_traits>

#include "platform/Object.h"

class GameManager;
class SoundsManager;
class DB;
class AdIconHandler;
class GameplayController;
class HUDListner;
class GameplayHooks;
class LevelRun;

class Toolbox : public engine::Behaviour {
 public:
  static ::GameManager* GameManager() { return Required(gameManager, Slot::GameManager); }
  static SoundsManager* Soundmanager() { return Required(soundManager, Slot::Soundmanager); }
  static ::DB* DB() { return Required(db, Slot::DB); }
  static ::AdIconHandler* AdIconHandler() { return Required(adIconHandler, Slot::AdIconHandler); }
  static ::GameplayController* GameplayController() { return gameplayController.get(); }
  // The same controller, as what the HUD, the trigger handler and the levels manager ask of it.
  static ::LevelRun* LevelRun() { return levelRun.get(); }
  static ::HUDListner* HUDListner() { return hudListner.get(); }
  // The start-animation hooks of the running level (core/GameplayHooks.h).
  static ::GameplayHooks* GameplayHooks() { return Required(gameplayHooks, Slot::GameplayHooks); }
  // Whether a level is running and has registered them; asks without reporting a fault.
  static bool HasGameplayHooks() { return gameplayHooks.get() != nullptr; }

  // Templates so that core needs only the declarations: they are compiled in the gameplay scene,
  // where the classes are complete.
  template <class T>
  static void Set_GameplayScript(T* game) {
    static_assert(std::is_same_v<T, ::GameplayController>);
    gameplayController = game;
    levelRun = game;
  }
  template <class T>
  static void Set_HUD(T* hud) {
    static_assert(std::is_same_v<T, ::HUDListner>);
    hudListner = hud;
  }
  static void Set_GameplayHooks(::GameplayHooks* hooks);

  // Forgets every reference: for tests that boot the game more than once in one process.
  static void ResetForTests();

  void Awake() override;

 private:
  enum class Slot { GameManager, Soundmanager, DB, AdIconHandler, GameplayHooks, Count };

  template <class T>
  static T* Required(const engine::Ref<T>& ref, Slot slot) {
    T* p = ref.get();
    if (!p) ReportMissing(slot);
    return p;
  }
  static void ReportMissing(Slot slot);
  static void Found(Slot slot);

  static inline engine::Ref<::GameManager> gameManager;
  static inline engine::Ref<SoundsManager> soundManager;
  static inline engine::Ref<::DB> db;
  static inline engine::Ref<::AdIconHandler> adIconHandler;
  static inline engine::Ref<::GameplayController> gameplayController;
  static inline engine::Ref<::LevelRun> levelRun;
  static inline engine::Ref<::HUDListner> hudListner;
  static inline engine::Ref<::GameplayHooks> gameplayHooks;
  static inline bool reported[static_cast<int>(Slot::Count)] = {};
};
