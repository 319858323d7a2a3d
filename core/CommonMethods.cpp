#include "core/CommonMethods.h"

#include "core/GameManager.h"
#include "core/Toolbox.h"
#include "platform/Resources.h"
#include "platform/audio/Audio.h"
#include "platform/render/Render.h"
#include "save/DB.h"

// The gameplay scene's controller and HUD come with their own Parts; the start-animation hooks
// need them and do nothing in a build without them.
#if __has_include("gameplay/GameplayController.h") && __has_include("gameplay/HUDListner.h")
#include "gameplay/GameplayController.h"
#include "gameplay/HUDListner.h"
#define SD_HAS_GAMEPLAY 1
namespace {
// The controller's references, whether it keeps them as plain pointers or as weak references.
template <class T>
T* Raw(T* p) {
  return p;
}
template <class T>
T* Raw(const engine::Ref<T>& r) {
  return r.get();
}
}  // namespace
#else
#define SD_HAS_GAMEPLAY 0
#endif

CommonMethods::CommonMethods() {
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
#if SD_HAS_GAMEPLAY
  HUDListner::skipped = false;
#endif
  Invoke("FireOnStart", runAfterTime);
}

void CommonMethods::FireOnStart() {
  for (const engine::Binding& b : OnStart) b.Fire();
}

void CommonMethods::LoadLevelWithLoading(int _index) {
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
  if (!db || db->prefs.soundVolume > 0) return;
  if (auto* source = GetComponent<engine::AudioSource>()) source->SetVolume(0);
}

void CommonMethods::ExtrFunction_AssignCameraCinematic(engine::GameObject* _obj) {
#if SD_HAS_GAMEPLAY
  if (GameplayController* gc = Toolbox::GameplayController()) gc->startCinematicCamera = _obj;
#else
  (void)_obj;
#endif
}

void CommonMethods::ExtraFunction_GasForCarStartAnimation() {
#if SD_HAS_GAMEPLAY
  if (HUDListner* hud = Toolbox::HUDListner()) hud->SetStatus_SkipAnimationButton(false);
  HUDListner::gasInput = 0.4f;
  if (GameplayController* gc = Toolbox::GameplayController())
    if (engine::GameObject* vehicle = Raw(gc->spawnedVehicle)) vehicle->transform().SetParent(nullptr, true);
#endif
}

void CommonMethods::EnableLevelStartAnimation() {
#if SD_HAS_GAMEPLAY
  GameplayController* gc = Toolbox::GameplayController();
  engine::Transform* spawn = gc ? Raw(gc->vehicleSpawnPoint) : nullptr;
  if (!spawn) return;
  if (auto* animator = spawn->gameObject().GetComponentInParent<engine::Animator>()) animator->SetEnabled(true);
#endif
}

void CommonMethods::HUDBUTTONSTATUS_SkipStartAnimation(bool /*_val*/) {}
