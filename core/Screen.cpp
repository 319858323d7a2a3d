/*
 * Ties a screen's enabling to the active-screen list: a listed screen joins before OnShown and
 * leaves after OnHidden, so both hooks run while it is listed.
 */
#include "core/Screen.h"

#include "core/GameManager.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"

void Screen::OnEnable() {
  if (listed_)
    if (GameManager* gm = Toolbox::GameManager()) gm->Add_ActiveUI(&gameObject());
  OnShown();
}

void Screen::OnDisable() {
  OnHidden();
  if (listed_)
    if (GameManager* gm = Toolbox::GameManager()) gm->Remove_ActiveUI(&gameObject());
}

void Screen::Close() {
  engine::Destroy(&gameObject());
}

void Screen::ClickAndClose() {
  SoundsManager::PlayButtonPress();
  Close();
}
