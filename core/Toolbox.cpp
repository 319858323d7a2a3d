/*
 * Fills the static references from components on its own object and keeps one reported flag per
 * slot. ReportMissing logs a gap while its flag is clear, then sets the flag. Found clears it
 * again when a reference is set anew.
 */
#include "core/Toolbox.h"

#include "core/AdIconHandler.h"
#include "core/GameManager.h"
#include "core/GameplayHooks.h"
#include "core/SoundsManager.h"
#include "platform/Log.h"
#include "save/DB.h"

namespace {
// Indexed by Slot, so the order must follow the enum.
constexpr const char* kSlotNames[] = {"GameManager", "SoundsManager", "DB", "AdIconHandler", "GameplayHooks"};
}  // namespace

void Toolbox::Awake() {
  gameManager = GetComponent<::GameManager>();
  soundManager = GetComponent<SoundsManager>();
  db = GetComponent<::DB>();
  adIconHandler = GetComponent<::AdIconHandler>();
  // Clears the flag even for a component that was not found, so the next request for it is logged.
  for (Slot s : {Slot::GameManager, Slot::Soundmanager, Slot::DB, Slot::AdIconHandler}) Found(s);
  engine::DontDestroyOnLoad(&gameObject());
}

void Toolbox::Set_GameplayHooks(::GameplayHooks* hooks) {
  gameplayHooks = hooks;
  Found(Slot::GameplayHooks);
}

void Toolbox::ReportMissing(Slot slot) {
  bool& done = reported[static_cast<int>(slot)];
  if (done) return;
  done = true;
  engine::Log::Error(std::string("fault: no ") + kSlotNames[static_cast<int>(slot)] + " in the Toolbox");
}

void Toolbox::Found(Slot slot) {
  reported[static_cast<int>(slot)] = false;
}

void Toolbox::ResetForTests() {
  gameManager = {};
  soundManager = {};
  db = {};
  adIconHandler = {};
  gameplayController = {};
  levelRun = {};
  hudListner = {};
  gameplayHooks = {};
  for (bool& r : reported) r = false;
}
