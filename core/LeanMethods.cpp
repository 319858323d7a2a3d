/*
 * Fires a list of bound actions a set time after the start, and passes scene loads from buttons on
 * to the game manager; without a manager a load does nothing.
 */
#include "core/LeanMethods.h"

#include "core/GameManager.h"
#include "core/Toolbox.h"

LeanMethods::LeanMethods() {
  Expose("FireOnStart", &LeanMethods::FireOnStart);
  Expose("LoadLevelWithLoading", &LeanMethods::LoadLevelWithLoading);
  Expose("LoadLevelWithoutLoading", &LeanMethods::LoadLevelWithoutLoading);
}

void LeanMethods::Start() {
  // Invoked by name, so the string must match the one exposed in the constructor.
  Invoke("FireOnStart", runAfterTime);
}

void LeanMethods::FireOnStart() {
  for (const engine::Binding& b : OnStart) b.Fire();
}

void LeanMethods::LoadLevelWithLoading(int _index) {
  if (GameManager* gm = Toolbox::GameManager()) gm->LoadLevel(_index, true);
}

void LeanMethods::LoadLevelWithoutLoading(int _index) {
  if (GameManager* gm = Toolbox::GameManager()) gm->LoadLevel(_index, false);
}
