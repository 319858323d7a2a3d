#pragma once
// On the player's vehicle: turns each trigger contact into its effect by the trigger's tag. One trigger
// acts at most once a second; a different one acts at once.
#include <string_view>

#include "gameplay/LevelRun.h"
#include "platform/Object.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

class VehicleTriggerHandler : public NosReceiver {
 public:
  VehicleTriggerHandler();

  bool triggered = false;
  engine::Ref<engine::Collider> lastCollider;
  engine::GameObject* NosParticales = nullptr;
  engine::GameObject* flipCar = nullptr;
  engine::GameObject* realCar = nullptr;
  int flipChildLength = 0;

  static constexpr float kRearmSeconds = 1;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  void NosOn() override;
  void NosOff() override;
  void FlipCar();
  void FlipCarVertical();
  void ClearTriggered();

  // One entry effect per tag; a tag without one has no effect.
  using Effect = void (VehicleTriggerHandler::*)(engine::Collider& trigger);

 private:
  static Effect EntryEffect(std::string_view tag);
  engine::Rigidbody* Body() const;
  void SetConstraints(int flags) const;
  void HideFlipModels();
  engine::Coroutine HideLater(engine::GameObject* image, float seconds);

  void OnLevelComplete(engine::Collider& trigger);
  void OnLevelFail(engine::Collider& trigger);
  void OnCinematicCameraSwitch(engine::Collider& trigger);
  void OnCarStop(engine::Collider& trigger);
  void OnCheckpoint(engine::Collider& trigger);
  void OnCoin(engine::Collider& trigger);
  void OnGameCoins(engine::Collider& trigger);
  void OnCard1(engine::Collider& trigger);
  void OnCard2(engine::Collider& trigger);
  void OnCard3(engine::Collider& trigger);
  void OnRampIn(engine::Collider& trigger);
  void OnBoost(engine::Collider& trigger);
  void OnFreeModeBoost(engine::Collider& trigger);
  void OnFreezePositionZ(engine::Collider& trigger);
  void OnFreezeRotationY(engine::Collider& trigger);
  void OnUnFreeze(engine::Collider& trigger);
  void OnUnFreezeAll(engine::Collider& trigger);
  void OnBlock(engine::Collider& trigger);
  void OnBoostPointer(engine::Collider& trigger);
  void OnFlip(engine::Collider& trigger);
  void OnFlipVertical(engine::Collider& trigger);
  void PlayingCard(engine::Collider& trigger, const char* animationObject);
};
