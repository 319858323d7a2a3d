/*
 * Turns the entry of the object tagged "Player" into a finish: the celebration starts at once, and
 * a delayed call to wait reports the win to the holder.
 */
#include "horse/LevelComplete.h"

#include "horse/GamePlayHolderScript.h"
#include "platform/Log.h"
#include "platform/rider/HorseController.h"

LevelComplete::LevelComplete() {
  Expose("wait", &LevelComplete::wait);
}

void LevelComplete::OnTriggerEnter(engine::Collider& other) {
  // The other side is the horse's body when one of its boxes touched.
  engine::GameObject& who = other.attachedRigidbody() ? other.attachedRigidbody()->gameObject() : other.gameObject();
  engine::Log::Info("complete" + who.tag);
  if (who.tag != "Player") return;
  engine::Log::Info("complete");
  if (auto* horse = who.GetComponent<engine::HorseController>()) horse->PlayAnimation("Neigh");
  if (GamePlayHolderScript* holder = GamePlayHolderScript::instance.get()) holder->On_GameComplete_before();
  if (dummyCamera) dummyCamera->SetActive(true);
  for (auto& p : particales)
    if (p) p->SetActive(true);
  // The win is left to the timer so that the finish camera and particles have their time first.
  Invoke("wait", kWinDelay);
}

void LevelComplete::wait() {
  engine::Log::Info("win");
  if (GamePlayHolderScript* holder = GamePlayHolderScript::instance.get()) holder->On_GameComplete();
  // Static, so it is set even without a holder, and here only after On_GameComplete has returned.
  GamePlayHolderScript::gamewin = true;
}
