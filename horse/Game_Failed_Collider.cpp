/*
 * Turns contact with the volume into a failed level: the camera stops following at once, and the
 * fail reaches the scene's holder after the delay.
 */
#include "horse/Game_Failed_Collider.h"

#include "horse/GamePlayHolderScript.h"
#include "platform/Log.h"
#include "platform/rider/RiderCamera.h"

Game_Failed_Collider::Game_Failed_Collider() {
  // Invoke names Fail by this string, so the two must match.
  Expose("Fail", &Game_Failed_Collider::Fail);
}

void Game_Failed_Collider::OnTriggerEnter(engine::Collider&) {
  if (GamePlayHolderScript* holder = GamePlayHolderScript::instance.get())
    if (holder->maincam)
      if (auto* follow = holder->maincam->GetComponent<engine::RiderCamera>()) follow->SetEnabled(false);
  engine::Log::Info("player");
  Invoke("Fail", kFailDelay);
}

void Game_Failed_Collider::Fail() {
  if (GamePlayHolderScript* holder = GamePlayHolderScript::instance.get()) holder->On_GameFailed();
}
