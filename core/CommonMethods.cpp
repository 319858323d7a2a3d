/*
 * Offers scene content a set of operations that buttons and animation events call by name, without
 * knowing this class. Start clears the level's skipped-animation flag and schedules FireOnStart,
 * which runs the OnStart bindings. The remaining operations mostly pass the call on to the game
 * manager, the gameplay hooks or the resources, and do nothing when the manager, the hooks or the
 * save record they need is absent.
 */
#include "core/CommonMethods.h"

#include "core/GameManager.h"
#include "core/GameplayHooks.h"
#include "core/Toolbox.h"
#include "platform/Resources.h"
#include "platform/audio/Audio.h"
#include "platform/render/Render.h"
#include "save/DB.h"

CommonMethods::CommonMethods() {
  // Callers know an operation only by this text, the Invoke in Start included, so renaming one
  // breaks them without a compile error.
  Expose("FireOnStart", &CommonMethods::FireOnStart);
  Expose("LoadLevelWithLoading", &CommonMethods::LoadLevelWithLoading);
  Expose("LoadLevelWithoutLoading", &CommonMethods::LoadLevelWithoutLoading);
  Expose("InstantiateFromResources", &CommonMethods::InstantiateFromResources);
  Expose("DestroyCurrentObject", &CommonMethods::DestroyCurrentObject);
  Expose("Blink", &CommonMethods::Blink);
  Expose("MuteAudioSource_IfDefaultIsMute", &CommonMethods::MuteAudioSource_IfDefaultIsMute);
  Expose("ExtrFunction_AssignCameraCinematic", &CommonMethods::ExtrFunction_AssignCameraCinematic);
  Expose("ExtraFunction_GasForCarStartAnimation", &CommonMethods::ExtraFunction_GasForCarStartAnimation);
  Expose("EnableLevelStartAnimation", &CommonMethods::EnableLevelStartAnimation);
  Expose("HUDBUTTONSTATUS_SkipStartAnimation", &CommonMethods::HUDBUTTONSTATUS_SkipStartAnimation);
}

void CommonMethods::Start() {
  // Outside a level there are no hooks and no flag to clear.
  if (Toolbox::HasGameplayHooks()) Toolbox::GameplayHooks()->ClearStartAnimationSkipped();
  Invoke("FireOnStart", runAfterTime);
}

void CommonMethods::FireOnStart() {
  // The list is read when the delay ends, so bindings may still be added until then. A binding
  // must not change OnStart while it runs, as that would invalidate this loop.
  for (const engine::Binding& b : OnStart) b.Fire();
}

void CommonMethods::LoadLevelWithLoading(int _index) {
  // The manager's load also saves, so whatever a button changes in the save record has to be
  // changed before this call.
  if (GameManager* gm = Toolbox::GameManager()) gm->LoadLevel(_index, true);
}

void CommonMethods::LoadLevelWithoutLoading(int _index) {
  if (GameManager* gm = Toolbox::GameManager()) gm->LoadLevel(_index, false);
}

void CommonMethods::InstantiateFromResources(const std::string& _path) {
  engine::Resources::Instantiate(_path);
}

void CommonMethods::DestroyCurrentObject() {
  engine::Destroy(&gameObject());
}

void CommonMethods::Blink() {
  if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_Blink();
}

void CommonMethods::MuteAudioSource_IfDefaultIsMute() {
  const DB* db = Toolbox::DB();
  // Looks at the setting only at the moment of the call: with a volume above 0 the source keeps
  // its own level, and nothing here raises a muted source again when the sound is turned up later.
  if (!db || db->prefs.soundVolume > 0) return;
  if (auto* source = GetComponent<engine::AudioSource>()) source->SetVolume(0);
}

// The start-animation hooks are bound only in a level's intro animations, where the gameplay scene
// has registered its hooks; anywhere else the Toolbox reports the fault.
void CommonMethods::ExtrFunction_AssignCameraCinematic(engine::GameObject* _obj) {
  if (GameplayHooks* hooks = Toolbox::GameplayHooks()) hooks->AssignStartCinematicCamera(_obj);
}

void CommonMethods::ExtraFunction_GasForCarStartAnimation() {
  if (GameplayHooks* hooks = Toolbox::GameplayHooks()) hooks->GasForCarStartAnimation();
}

void CommonMethods::EnableLevelStartAnimation() {
  GameplayHooks* hooks = Toolbox::GameplayHooks();
  // The animator is searched from the vehicle's spawn point upwards, not from this object, so the
  // operation works wherever the component sits. A missing spawn point or animator leaves
  // everything as it is.
  engine::Transform* spawn = hooks ? hooks->VehicleSpawnPoint() : nullptr;
  if (!spawn) return;
  if (auto* animator = spawn->gameObject().GetComponentInParent<engine::Animator>()) animator->SetEnabled(true);
}

void CommonMethods::HUDBUTTONSTATUS_SkipStartAnimation(bool /*_val*/) {}
