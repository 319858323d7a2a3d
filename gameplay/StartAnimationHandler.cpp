/*
 * Awake collects the level's start animations, activates the one the saved cursor points to and
 * moves the cursor on. Start then switches on an intro camera. The three lists run in parallel, so
 * a single index selects the animation, its spawn point, its camera and its sound.
 */
#include "gameplay/StartAnimationHandler.h"

#include <string>

#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "gameplay/RunQueries.h"
#include "platform/Log.h"
#include "platform/audio/Audio.h"
#include "save/DB.h"

using namespace RunQueries;

namespace {

template <class T>
T At(const std::vector<T>& list, int i) {
  // An index outside the list gives null, which callers must handle; the sign is tested first
  // because a negative int would turn into a huge size_t.
  return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : nullptr;
}

}  // namespace

StartAnimationHandler::StartAnimationHandler() {
  Expose("EnableCurrentIntroCamera", &StartAnimationHandler::EnableCurrentIntroCamera);
  Expose("PlayCurrentSoundEffect", &StartAnimationHandler::PlayCurrentSoundEffect);
}

void StartAnimationHandler::FindParts() {
  if (!animationsObj.empty()) return;
  // Numbering must run from 0 without gaps: with carriers 0, 1 and 3, the search stops after two.
  for (int n = 0;; ++n) {
    engine::GameObject* carrier = FindDescendant(transform(), "StartAnimation" + std::to_string(n));
    if (!carrier) break;
    animationsObj.push_back(carrier);
    engine::GameObject* spawn = FindDescendant(carrier->transform(), "SpawnPoint");
    // A missing spawn point is still stored, as null, to keep the lists aligned.
    spawnPoint.push_back(spawn ? &spawn->transform() : nullptr);
    introCameras.push_back(FindDescendant(carrier->transform(), "IntroCamera"));
  }
  if (!introCameraForLevel1) introCameraForLevel1 = FindDescendant(transform(), "IntroCameraForLevel1");
}

void StartAnimationHandler::Awake() {
  FindParts();
  DB* db = Toolbox::DB();
  const int saved = db ? db->prefs.lastLevelStartAnimation : 0;
  index = saved > 2 ? 1 : saved;
  if (engine::GameObject* shown = At(animationsObj, index)) shown->SetActive(true);
  engine::Log::Info("Index: " + std::to_string(index));
  if (db) {
    const int next = saved + 1;
    // Advances from the saved value, not from index. With three animations, a saved 1 becomes 2,
    // and a saved 2 wraps to 0.
    db->prefs.lastLevelStartAnimation = next >= static_cast<int>(animationsObj.size()) ? 0 : next;
  }
}

void StartAnimationHandler::Start() {
  EnableCurrentIntroCamera();
}

engine::Transform* StartAnimationHandler::GetSpawnPoint() const {
  return At(spawnPoint, index);
}

engine::GameObject* StartAnimationHandler::GetCurrentLevelIntroCamera() const {
  return At(introCameras, index);
}

void StartAnimationHandler::EnableCurrentIntroCamera() {
  const DB* db = Toolbox::DB();
  const int level = db ? db->prefs.Get_LastSelectedLevelOfCurrentGameMode() : 0;
  // Level indexes 0 to 2 share one camera; later levels use the one belonging to the chosen
  // animation.
  engine::GameObject* cam = level <= 2 ? introCameraForLevel1 : At(introCameras, index > 2 ? 1 : index);
  if (cam) cam->SetActive(true);
}

void StartAnimationHandler::PlayCurrentSoundEffect() {
  SoundsManager* sm = Toolbox::Soundmanager();
  if (!sm || !sm->soundSource) return;
  if (const engine::AudioClip* clip = At(sm->startAnimationSound, index)) sm->soundSource->PlayOneShot(clip);
}
