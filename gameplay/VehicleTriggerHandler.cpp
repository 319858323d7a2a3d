/*
 * Turns the vehicle's contacts with trigger volumes into game effects. On entry the trigger's tag
 * is looked up in a table of member functions and the match is called; staying and leaving compare
 * a few tags directly. The effects reach the level run, HUD, sounds and save record through global
 * lookups and test the results for null, so a missing one skips its part of the effect. Effects
 * that end later use either Invoke with a method name or the HideLater coroutine.
 */
#include "gameplay/VehicleTriggerHandler.h"

#include <string>
#include <unordered_map>

#include "core/GameManager.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "gameplay/HUDListner.h"
#include "gameplay/RunQueries.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/vehicle/FollowCamera.h"
#include "save/DB.h"

using namespace RunQueries;

namespace {

// Bit values that SetConstraints casts to RigidbodyConstraints.
constexpr int kConstraintsNone = 0;
constexpr int kFreezeRotationY = 32;
constexpr int kFreezeRotationZ = 64;
constexpr float kCinematicSeconds = 1.4f;
constexpr float kFlashSeconds = 0.8f;

HUDListner* Hud() {
  return Toolbox::HUDListner();
}
LevelRun* Game() {
  return Toolbox::LevelRun();
}
void Log(const std::string& text) {
  engine::Log::Info(text);
}
engine::FollowCamera* VehicleCamera() {
  LevelRun* game = Game();
  return game ? game->CameraController() : nullptr;
}
// Without a save record the coins are dropped silently.
void AddCoins(int amount) {
  if (Prefs_Data* p = Record()) p->SetGoldCoins(p->GoldCoins() + amount);
}
// Also false when there is no save record, so the flip effects then do nothing.
bool IsVehicleZero() {
  const Prefs_Data* p = Record();
  return p && p->lastSelectedVehicle == 0;
}

}  // namespace

// The strings passed to Invoke further down must match the names registered here, so renaming
// ClearTriggered, FlipCar or FlipCarVertical means changing both places.
VehicleTriggerHandler::VehicleTriggerHandler() {
  Expose("ClearTriggered", &VehicleTriggerHandler::ClearTriggered);
  Expose("FlipCar", &VehicleTriggerHandler::FlipCar);
  Expose("FlipCarVertical", &VehicleTriggerHandler::FlipCarVertical);
  Expose("NosOn", &VehicleTriggerHandler::NosOn);
  Expose("NosOff", &VehicleTriggerHandler::NosOff);
}

// The table is built on the first call and shared by all instances. Its string_view keys point at
// literals, which live as long as the program. Matching is exact, including case, and an unknown
// tag gives null, which OnTriggerEnter takes as no effect.
VehicleTriggerHandler::Effect VehicleTriggerHandler::EntryEffect(std::string_view tag) {
  using V = VehicleTriggerHandler;
  static const std::unordered_map<std::string_view, Effect> kEffects = {
      {"LevelComplete", &V::OnLevelComplete},
      {"LevelFail", &V::OnLevelFail},
      {"CinematicCameraSwitch", &V::OnCinematicCameraSwitch},
      {"CarStop", &V::OnCarStop},
      {"Checkpoint", &V::OnCheckpoint},
      {"Coin", &V::OnCoin},
      {"GameCoins", &V::OnGameCoins},
      {"card1", &V::OnCard1},
      {"card2", &V::OnCard2},
      {"card3", &V::OnCard3},
      {"RampIn", &V::OnRampIn},
      {"Boost", &V::OnBoost},
      {"FreeModeBoost", &V::OnFreeModeBoost},
      {"FreezePositionZ", &V::OnFreezePositionZ},
      {"FreezeRotationY", &V::OnFreezeRotationY},
      {"UnFreeze", &V::OnUnFreeze},
      {"UnFreezeAll", &V::OnUnFreezeAll},
      {"Block", &V::OnBlock},
      {"BoostPointer", &V::OnBoostPointer},
      {"Flip", &V::OnFlip},
      {"FlipVertical", &V::OnFlipVertical},
  };
  auto it = kEffects.find(tag);
  return it == kEffects.end() ? nullptr : it->second;
}

void VehicleTriggerHandler::OnTriggerEnter(engine::Collider& other) {
  if (triggered && lastCollider.get() == &other) return;  // the same trigger again within a second
  // Recorded before the effect runs, because some effects destroy the trigger's object. Only the
  // latest collider is remembered, so a different one passes the test above at once.
  lastCollider = &other;
  if (Effect effect = EntryEffect(other.gameObject().tag)) (this->*effect)(other);
  triggered = true;
  Invoke("ClearTriggered", kRearmSeconds);
}

void VehicleTriggerHandler::ClearTriggered() {
  triggered = false;
}

// Not held back by `triggered`: the forces below are applied again on every call while the contact
// lasts.
void VehicleTriggerHandler::OnTriggerStay(engine::Collider& other) {
  const std::string& tag = other.gameObject().tag;
  if (tag == "Boost") {
    Log("Boost");
  } else if (tag == "waterPool") {
    Log("waterPool");
  } else if (tag == "test") {
    Log("test");
    if (LevelRun* game = Game())
      if (engine::Rigidbody* rb = game->VehicleBody()) rb->AddRelativeForce({0, 0, 500});
  } else if (tag == "FreezeRotationY") {
    Log("FreezeRotitionY");
    SetConstraints(kFreezeRotationY);
    if (LevelRun* game = Game())
      if (engine::Rigidbody* rb = game->VehicleBody())
        rb->AddForce(other.transform().forward() * 1200.0f, engine::ForceMode::Impulse);
  }
}

// Ends what an entry effect began: "RampOut" releases the vehicle from the ramp OnRampIn attached
// it to, and leaving either kind of boost trigger releases the boost. Only "FreeModeBoost" also
// clears the constraints, since only its entry effect set them.
void VehicleTriggerHandler::OnTriggerExit(engine::Collider& other) {
  const std::string& tag = other.gameObject().tag;
  if (tag == "RampOut") {
    transform().SetParent(nullptr);
  } else if (tag == "waterPool") {
    Log("waterPool");
  } else if (tag == "Boost") {
    Log("Boost");
    if (HUDListner* hud = Hud()) hud->OnRelease_NOS();
  } else if (tag == "FreeModeBoost") {
    Log("Boost");
    if (HUDListner* hud = Hud()) hud->OnRelease_NOS();
    SetConstraints(kConstraintsNone);
  }
}

engine::Rigidbody* VehicleTriggerHandler::Body() const {
  return GetComponentInParent<engine::Rigidbody>();
}

// Replaces the whole set of constraints instead of adding to it: freezing Y after Z leaves only Y
// frozen, and kConstraintsNone frees everything.
void VehicleTriggerHandler::SetConstraints(int flags) const {
  if (engine::Rigidbody* rb = Body()) rb->constraints = static_cast<engine::RigidbodyConstraints>(flags);
}

// The image is held through a Ref because it may be destroyed during the wait; the check
// afterwards then skips it.
engine::Coroutine VehicleTriggerHandler::HideLater(engine::GameObject* image, float seconds) {
  engine::Ref<engine::GameObject> ref(image);
  co_await engine::Wait(seconds);
  if (engine::GameObject* o = ref.get()) o->SetActive(false);
}

// ---------------------------------------------------------------- entry effects, one per tag

void VehicleTriggerHandler::OnLevelComplete(engine::Collider&) {
  // Completion is reported first and in every mode; the finales below run only in game mode 1.
  if (LevelRun* game = Game()) game->LevelCompleteHandling();
  const Prefs_Data* p = Record();
  if (!p || p->lastSelectedGameMode != 1) return;
  const int level = p->Get_LastSelectedLevelOfCurrentGameMode();
  // The finales of the first two TALSORN levels act on the scenery that is there.
  if (level == 0) {
    if (engine::Behaviour* plane = SceneryWith("AnimateAirplane")) {
      Log("AnimationAirepllane entered...........");
      plane->CallOperation("AnimateAirplane");
    }
    // The finale model is child 3, so at least four children are needed.
    if (IsVehicleZero() && flipCar && flipCar->transform().childCount() > 3)
      flipCar->transform().GetChild(3)->gameObject().SetActive(true);
  } else if (level == 1) {
    if (engine::Behaviour* heli = SceneryWith("AnimateHelicaptor")) {
      heli->CallOperation("AnimateHelicaptor");
      heli->CallOperation("CloseGate");
    }
    // The vehicle goes whether or not the helicopter was found.
    engine::Destroy(&gameObject());
  }
}

void VehicleTriggerHandler::OnLevelFail(engine::Collider&) {
  if (LevelRun* game = Game()) game->LevelFailHandling();
}

void VehicleTriggerHandler::OnCinematicCameraSwitch(engine::Collider&) {
  if (GameManager* gm = Toolbox::GameManager()) gm->Log("CINEMATIC EFFECT");
  if (engine::FollowCamera* cam = VehicleCamera()) cam->SetCinematic(true, kCinematicSeconds);
  // An empty list has no sound to pick, so it is ruled out before the random index is drawn.
  if (SoundsManager* sm = Toolbox::Soundmanager(); sm && !sm->AppSounds.empty())
    sm->PlaySound(sm->AppSounds[engine::Random::Range(0, static_cast<int>(sm->AppSounds.size()))]);
}

// The checkpoint is set whether or not `skipped` is on; only the timed start depends on it. The
// gas input is shared static state and is zeroed here so that a held pedal does not carry over.
// Deactivating the trigger's object keeps this stop from firing again.
void VehicleTriggerHandler::OnCarStop(engine::Collider& trigger) {
  LevelRun* game = Game();
  if (game) game->SetCheckpoint(&trigger.transform());
  if (game && !HUDListner::skipped) game->LevelStartWithTimer_Handling();
  HUDListner::gasInput = 0;
  trigger.gameObject().SetActive(false);
}

void VehicleTriggerHandler::OnCheckpoint(engine::Collider& trigger) {
  PlaySound(&SoundsManager::CheckPoint);
  HUDListner* hud = Hud();
  if (hud && hud->checkPointImage) hud->checkPointImage->SetActive(true);
  if (LevelRun* game = Game()) game->SetCheckpoint(&trigger.transform());
  // Only the collider is switched off. The object itself stays, since its transform has just been
  // handed to SetCheckpoint.
  trigger.SetEnabled(false);  // each checkpoint counts once
  if (hud && hud->checkPointImage) StartCoroutine(HideLater(hud->checkPointImage, kFlashSeconds));
}

// Worth 20 coins, against 5 for OnGameCoins, which also asks the GameManager for its coin effect.
void VehicleTriggerHandler::OnCoin(engine::Collider& trigger) {
  PlaySound(&SoundsManager::singleCoinsSound);
  HUDListner* hud = Hud();
  if (hud && hud->CoinEffectImage) hud->CoinEffectImage->SetActive(true);
  AddCoins(20);
  engine::Destroy(&trigger.gameObject());
  // The coroutine is started on this handler and not on the coin, so destroying the coin does not
  // stop the image from being hidden.
  if (hud && hud->CoinEffectImage) StartCoroutine(HideLater(hud->CoinEffectImage, kFlashSeconds));
}

void VehicleTriggerHandler::OnGameCoins(engine::Collider& trigger) {
  PlaySound(&SoundsManager::singleCoinsSound);
  HUDListner* hud = Hud();
  if (hud && hud->CoinEffectImage) hud->CoinEffectImage->SetActive(true);
  if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_CoinEffect();
  AddCoins(5);
  engine::Destroy(&trigger.gameObject());
  if (hud && hud->CoinEffectImage) StartCoroutine(HideLater(hud->CoinEffectImage, kFlashSeconds));
}

// The named scene object carries an animator that is switched on here to play the card's
// animation. If the object or its animator is missing, the card is still removed.
void VehicleTriggerHandler::PlayingCard(engine::Collider& trigger, const char* animationObject) {
  if (engine::GameObject* o = engine::Find(animationObject))
    if (auto* animator = o->GetComponent<engine::Animator>()) animator->SetEnabled(true);
  engine::Destroy(&trigger.gameObject());
}
void VehicleTriggerHandler::OnCard1(engine::Collider& trigger) {
  PlayingCard(trigger, "PlayingCardAnimation1");
}
void VehicleTriggerHandler::OnCard2(engine::Collider& trigger) {
  PlayingCard(trigger, "PlayingCardAnimation2");
}
void VehicleTriggerHandler::OnCard3(engine::Collider& trigger) {
  PlayingCard(trigger, "PlayingCardAnimation3");
}

// As a child of the ramp the vehicle is carried along when the ramp moves. The trigger must sit
// under the ramp object, because its parent is what the vehicle is attached to; a trigger without
// a parent changes nothing.
void VehicleTriggerHandler::OnRampIn(engine::Collider& trigger) {
  if (engine::Transform* ramp = trigger.transform().parent()) transform().SetParent(ramp);
}

void VehicleTriggerHandler::OnBoost(engine::Collider&) {
  Log("Boost");
  if (HUDListner* hud = Hud()) hud->OnPress_NOS();
}

// Like OnBoost, but also locks rotation about Y until OnTriggerExit clears the constraints.
void VehicleTriggerHandler::OnFreeModeBoost(engine::Collider&) {
  Log("Boost");
  if (HUDListner* hud = Hud()) hud->OnPress_NOS();
  SetConstraints(kFreezeRotationY);
}

void VehicleTriggerHandler::OnFreezePositionZ(engine::Collider&) {
  Log("FreezeRotitionZ");
  SetConstraints(kFreezeRotationZ);
}

void VehicleTriggerHandler::OnFreezeRotationY(engine::Collider&) {
  Log("FreezeRotitionY");
  SetConstraints(kFreezeRotationY);
}

// Ends the cinematic camera and leaves the body's constraints alone; OnUnFreezeAll is the one that
// clears those.
void VehicleTriggerHandler::OnUnFreeze(engine::Collider&) {
  if (engine::FollowCamera* cam = VehicleCamera()) cam->SetCinematic(false, kCinematicSeconds);
}

void VehicleTriggerHandler::OnUnFreezeAll(engine::Collider&) {
  Log("UnFreezeAll");
  SetConstraints(kConstraintsNone);
}

// The first child starts to show on contact, and the disabled collider keeps it from happening
// twice.
void VehicleTriggerHandler::OnBlock(engine::Collider& trigger) {
  trigger.SetEnabled(false);
  if (trigger.transform().childCount() > 0) trigger.transform().GetChild(0)->gameObject().SetActive(true);
}

void VehicleTriggerHandler::OnBoostPointer(engine::Collider&) {
  HUDListner* hud = Hud();
  if (hud && hud->BoostPointerImage) hud->BoostPointerImage->SetActive(true);
  // Slows game time almost to a standstill: one game second would take 10,000 real ones.
  engine::Time::SetTimeScale(0.0001f);
}

// Also refreshes flipChildLength, so callers run it before they test that count. Without flip
// models it returns early and leaves the count as it was.
void VehicleTriggerHandler::HideFlipModels() {
  if (!flipCar) return;
  flipChildLength = flipCar->transform().childCount();
  for (int i = 0; i < flipChildLength; ++i) flipCar->transform().GetChild(i)->gameObject().SetActive(false);
}

// Swaps the real look for the roll model, child 0, and has FlipCar swap back after 2 seconds. Only
// the look is exchanged: realCar holds the models, while the body and colliders stay on the root
// and keep driving.
void VehicleTriggerHandler::OnFlip(engine::Collider&) {
  if (!IsVehicleZero() || !flipCar) return;
  HideFlipModels();
  if (realCar) realCar->SetActive(false);
  if (flipChildLength > 0) flipCar->transform().GetChild(0)->gameObject().SetActive(true);
  Invoke("FlipCar", 2);
}

// Same swap as OnFlip with child 1, ended by FlipCarVertical.
void VehicleTriggerHandler::OnFlipVertical(engine::Collider&) {
  if (!IsVehicleZero() || !flipCar) return;
  HideFlipModels();
  if (realCar) realCar->SetActive(false);
  if (flipChildLength > 1) flipCar->transform().GetChild(1)->gameObject().SetActive(true);
  Invoke("FlipCarVertical", 2);
}

// Hides all the models, not just the roll, so the real look never comes back on top of one still
// showing.
void VehicleTriggerHandler::FlipCar() {
  engine::Log::Error("Flip invoked");
  HideFlipModels();
  if (realCar) realCar->SetActive(true);
}

void VehicleTriggerHandler::FlipCarVertical() {
  engine::Log::Error("FlipCarVertical invoked");
  HideFlipModels();
  if (realCar) realCar->SetActive(true);
}

void VehicleTriggerHandler::NosOn() {
  if (NosParticales) NosParticales->SetActive(true);
}

void VehicleTriggerHandler::NosOff() {
  if (NosParticales) NosParticales->SetActive(false);
}
