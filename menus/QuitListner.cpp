#include "menus/QuitListner.h"

#include "core/GameLinks.h"
#include "core/GameManager.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "platform/Application.h"

QuitListner::QuitListner() {
  Expose("OnPress_Yes", &QuitListner::OnPress_Yes);
  Expose("OnPress_No", &QuitListner::OnPress_No);
  Expose("OnPress_CP1", &QuitListner::OnPress_CP1);
}

void QuitListner::OnEnable() {
  if (GameManager* gm = Toolbox::GameManager()) gm->Add_ActiveUI(&gameObject());
}

void QuitListner::OnDisable() {
  if (GameManager* gm = Toolbox::GameManager()) gm->Remove_ActiveUI(&gameObject());
}

// The engine sends OnApplicationQuit, whose save the game manager does, and the host loop ends.
void QuitListner::OnPress_Yes() {
  SoundsManager::PlayButtonPress();
  engine::Application::Quit();
}

void QuitListner::OnPress_No() {
  SoundsManager::PlayButtonPress();
  engine::Destroy(&gameObject());
}

void QuitListner::OnPress_CP1() {
  SoundsManager::PlayButtonPress();
  GameLinks::Open(GameLinks::Get().developerPage, "the developer page");
}
