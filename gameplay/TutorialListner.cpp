/*
 * Walks the player through a list of steps, showing one at a time with its texts and voice clip.
 * Start quiets the level and switches on the tutorial camera before showing step 0. Each press of
 * the okay button hides the current step and asks for the next, and once the index passes the last
 * step, End restores the sound, camera and time scale and hides this object.
 */
#include "gameplay/TutorialListner.h"

#include "core/GameManager.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "gameplay/GameplayController.h"
#include "gameplay/HUDListner.h"
#include "platform/Engine.h"
#include "platform/audio/Audio.h"
#include "platform/ui/UI.h"
#include "save/DB.h"

namespace {
const ScreenOperations<TutorialListner> kOperations = {
    SCREEN_OPERATION(TutorialListner, OnPress_Okay),
};

// The text and voice lists may be shorter than steps: with two headings and three steps, step 2
// gets the fallback, an empty heading.
template <class T>
T At(const std::vector<T>& list, int i, T fallback) {
  return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : fallback;
}
}  // namespace

TutorialListner::TutorialListner() {
  BindOperations(kOperations);
}

void TutorialListner::Start() {
  if (steps.empty()) {
    End();
    return;
  }
  GameplayController* game = Toolbox::GameplayController();
  if (engine::AudioSource* ambient = game ? game->Level3DAudioSource() : nullptr) ambient->SetEnabled(false);
  if (engine::GameObject* cam = game ? game->TutorialCamera() : nullptr) cam->SetActive(true);
  if (SoundsManager* sm = Toolbox::Soundmanager(); sm && sm->musicSource)
    sm->musicSource->SetVolume(sm->musicSource->volume() - 0.5f);
  curIndex = 0;
  ShowStep(0);
}

void TutorialListner::ShowStep(int i) {
  if (i >= static_cast<int>(steps.size())) {
    End();
    return;
  }
  if (engine::GameObject* step = steps[static_cast<std::size_t>(i)]) step->SetActive(true);
  if (descriptionHeadingTxt) descriptionHeadingTxt->text = At(stepDescriptionHeadingVal, i, std::string());
  if (descriptionBodyTxt) descriptionBodyTxt->text = At(stepDescriptionBodyVal, i, std::string());
  if (SoundsManager* sm = Toolbox::Soundmanager())
    sm->PlaySoundAfterStop(At<const engine::AudioClip*>(stepVoiceover, i, nullptr));
}

void TutorialListner::OnPress_Okay() {
  SoundsManager* sm = Toolbox::Soundmanager();
  if (sm && sm->soundSource) sm->soundSource->PlayOneShot(sm->buttonPress);
  if (GameManager* gm = Toolbox::GameManager()) gm->FBAnalytic_EventDesign("Tutorial_Press_Okay");
  if (engine::GameObject* step = At<engine::GameObject*>(steps, curIndex, nullptr)) step->SetActive(false);
  // On the last step this makes curIndex equal steps.size(), which ShowStep takes as the end: with
  // three steps, the third press moves it from 2 to 3.
  ++curIndex;
  ShowStep(curIndex);
}

// Start also comes here directly when there are no steps, so nothing may rely on its preparations.
// The volumes are set from the saved preferences, not by adding back what Start took off.
void TutorialListner::End() {
  const DB* db = Toolbox::DB();
  if (SoundsManager* sm = Toolbox::Soundmanager(); sm && db) {
    if (sm->soundSource) sm->soundSource->SetVolume(db->prefs.soundVolume);
    if (sm->musicSource) sm->musicSource->SetVolume(db->prefs.musicVolume);
  }
  GameplayController* game = Toolbox::GameplayController();
  if (engine::AudioSource* ambient = game ? game->Level3DAudioSource() : nullptr) ambient->SetEnabled(true);
  if (engine::GameObject* cam = game ? game->TutorialCamera() : nullptr) cam->SetActive(false);
  if (HUDListner* hud = Toolbox::HUDListner()) hud->StartTimer_Status(true);
  gameObject().SetActive(false);
  engine::Time::SetTimeScale(1);
}
