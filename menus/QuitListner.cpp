#include "menus/QuitListner.h"

#include "core/GameLinks.h"
#include "core/SoundsManager.h"
#include "platform/Application.h"

namespace {
const ScreenOperations<QuitListner> kOperations = {
    SCREEN_OPERATION(QuitListner, OnPress_Yes),
    SCREEN_OPERATION(QuitListner, OnPress_No),
    SCREEN_OPERATION(QuitListner, OnPress_CP1),
};
}  // namespace

QuitListner::QuitListner() {
  BindOperations(kOperations);
}

// The engine sends OnApplicationQuit, whose save the game manager does, and the host loop ends.
void QuitListner::OnPress_Yes() {
  SoundsManager::PlayButtonPress();
  engine::Application::Quit();
}

void QuitListner::OnPress_No() {
  ClickAndClose();
}

void QuitListner::OnPress_CP1() {
  SoundsManager::PlayButtonPress();
  GameLinks::Open(GameLinks::Get().developerPage, "the developer page");
}
