/*
 * Draws one level button and passes its press upwards. LevelSelectionListner calls the lock and
 * star setters from saved progress; a press goes back to that screen, which works out the level
 * from the object's place in the strip. The button itself therefore stores neither a lock state
 * nor a level number.
 */
#include "menus/LevelButtonListner.h"

#include "core/SoundsManager.h"
#include "menus/LevelSelectionListner.h"
#include "platform/ui/UI.h"

LevelButtonListner::LevelButtonListner() {
  Expose("OnPress_LevelButton", &LevelButtonListner::OnPress_LevelButton);
  Expose("OnPress_LevelLockButton", &LevelButtonListner::OnPress_LevelLockButton);
  Expose("Lock_Status", &LevelButtonListner::Lock_Status);
  Expose("WatchVideoUnlock_Status", &LevelButtonListner::WatchVideoUnlock_Status);
}

void LevelButtonListner::Awake() {
  if (nameTxt) {
    nameTxt->text = _val;
    nameTxt->color = engine::Color::White();
  }
}

void LevelButtonListner::Lock_Status(bool locked) {
  if (lockObj) lockObj->SetActive(locked);
  // The status text follows the lock, replacing any status set earlier.
  Set_LevleStatusTxt(locked ? "LOCKED" : "LEVEL");
}

// Stars after the first `count` are left as they are.
void LevelButtonListner::Stars_Status(bool shown, int count) {
  if (starsParent) starsParent->SetActive(shown);
  if (!shown || count <= 0) return;
  // Both limits matter: a count of 5 with three star objects lights three. Null stars are skipped.
  for (int i = 0; i < count && i < static_cast<int>(stars.size()); ++i)
    if (stars[static_cast<std::size_t>(i)]) stars[static_cast<std::size_t>(i)]->SetActive(true);
}

void LevelButtonListner::Set_LevleNameTxt(const std::string& name) {
  if (nameTxt) {
    nameTxt->text = name;
    nameTxt->color = engine::Color::White();
  }
  // The shadow receives the same text but keeps its own colour.
  if (nameTxtShadow) nameTxtShadow->text = name;
}

void LevelButtonListner::Set_LevleStatusTxt(const std::string& status) {
  if (levelStatusTxt) levelStatusTxt->text = status;
  if (levelStatusTxtShadow) levelStatusTxtShadow->text = status;
}

void LevelButtonListner::WatchVideoUnlock_Status(bool shown) {
  if (watchVideoUnlockBtn) watchVideoUnlockBtn->SetActive(shown);
}

void LevelButtonListner::OnPress_LevelButton(engine::GameObject* pressed) {
  SoundsManager::PlayButtonPress();
  // The screen is looked up at each press; a button outside such a screen only clicks.
  if (auto* screen = GetComponentInParent<LevelSelectionListner>()) screen->OnPress_LevelButton(pressed);
}

void LevelButtonListner::OnPress_LevelLockButton(engine::GameObject*) {
  SoundsManager::PlayButtonPress();
}
