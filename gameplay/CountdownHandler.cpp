/*
 * Steps through a list of entries on a repeating timer, with index as the state carried between
 * calls. A step hides the previous entry and scales the next one up from nothing; the digit steps
 * also play a sound and switch a camera. The last entry starts the run: controls, timer or
 * tutorial, engine sound and the follow camera.
 */
#include "gameplay/CountdownHandler.h"

#include "core/GameManager.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "gameplay/GameplayController.h"
#include "gameplay/HUDListner.h"
#include "gameplay/RunQueries.h"
#include "platform/tween/Tween.h"
#include "save/DB.h"

using namespace RunQueries;

namespace {

// The camera of each digit: children 0, 1 and 2 of "CDCamera321", one on for entries 0 to 2.
void ShowDigitCamera(int which) {
  engine::GameObject* cams = engine::Find("CDCamera321");
  if (!cams) return;
  for (int i = 0; i < cams->transform().childCount() && i < 3; ++i)
    cams->transform().GetChild(i)->gameObject().SetActive(i == which);
}

}  // namespace

CountdownHandler::CountdownHandler() {
  Expose("EnableCountdownObj", &CountdownHandler::EnableCountdownObj);
  Expose("CountdownFinishHandling", &CountdownHandler::CountdownFinishHandling);
}

void CountdownHandler::Start() {
  // The controls stay off until CountdownFinishHandling turns them on again.
  if (HUDListner* hud = Toolbox::HUDListner()) hud->Set_CarControls(false);
  index = 0;
  // Entries + 1 calls: the last one hides the last entry and removes the countdown, which ends the calls.
  InvokeRepeating("EnableCountdownObj", 0, countdownShowDelay);
}

void CountdownHandler::EnableCountdownObj() {
  const int entries = static_cast<int>(countdownObj.size());
  if (index >= 1 && index - 1 < entries && countdownObj[index - 1]) countdownObj[index - 1]->SetActive(false);
  if (index >= entries) {
    CancelInvoke();
    engine::Destroy(&gameObject());
    return;
  }
  // Tested before the digits, so the last entry is the finish whatever its index. With four
  // entries, calls 0 to 2 show digits, call 3 starts the run and call 4 cleans up.
  if (index >= entries - 1) {
    CountdownFinishHandling();
    // No child has index -1, so this turns all the digit cameras off.
    ShowDigitCamera(-1);
  } else if (index == 0) {
    PlaySound(&SoundsManager::countdownTimer3);
    ShowDigitCamera(0);
  } else if (index == 1) {
    PlaySound(&SoundsManager::countdownTimer2);
    ShowDigitCamera(1);
  } else if (index == 2) {
    PlaySound(&SoundsManager::countdownTimer1);
    ShowDigitCamera(2);
  }
  if (engine::GameObject* entry = countdownObj[index]) {
    // Shrunk before it is switched on, so it does not appear at full size first.
    entry->transform().SetLocalScale({0, 0, 0});
    entry->SetActive(true);
    engine::Tween::Scale(entry, {1, 1, 1}, 0.7f).setEase(engine::Tween::Ease::InOutExpo);
  }
  ++index;
}

void CountdownHandler::CountdownFinishHandling() {
  const DB* db = Toolbox::DB();
  // True for level 0 of mode 1 until the tutorial has been shown; the timer then waits for it.
  const bool tutorialWaits = db && db->prefs.lastSelectedGameMode == 1 &&
                             db->prefs.Get_LastSelectedLevelOfCurrentGameMode() == 0 && !db->prefs.tutorialShowed;
  HUDListner* hud = Toolbox::HUDListner();
  if (hud && !tutorialWaits) hud->StartTimer_Status(true);
  if (hud && tutorialWaits) hud->ShowTutorial();  // its end starts the timer
  if (hud) hud->OnRelease_Handbrake();
  if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_Blink();
  PlaySound(&SoundsManager::countdownBg);
  PlaySound(&SoundsManager::countdownTimerEnd);
  if (hud) hud->Set_CarControls(true);
  GameplayController* game = Toolbox::GameplayController();
  if (!game) return;
  game->CameraController_Status(true);
  game->SetEngineSound(true);
  if (engine::GameObject* cam = game->StartCinematicCamera()) engine::Destroy(cam);
}
