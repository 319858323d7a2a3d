/*
 * Polls the timeline every frame and, once it is no longer playing, shows the HUD and hides the
 * timeline's parent, a single time.
 */
#include "gameplay/CutSceneManager.h"

#include "core/Toolbox.h"
#include "gameplay/HUDListner.h"
#include "platform/render/Render.h"

void CutSceneManager::Update() {
  if (on_complete_timeline || !timeline || timeline->isPlaying()) return;
  on_complete_timeline = true;
  if (HUDListner* hud = Toolbox::HUDListner()) hud->gameObject().SetActive(true);
  if (engine::Transform* parent = timeline->transform().parent()) parent->gameObject().SetActive(false);
}
