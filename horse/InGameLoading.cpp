/*
 * Drives one fill bar for two separate jobs. While loading is set, Update runs the bar to full,
 * then empties it and hides the holder's LoadingPanel. The two button methods instead start a
 * coroutine that fills the bar alongside an asynchronous scene load. The image's own fill amount
 * is the only record of progress, so both jobs share it.
 */
#include "horse/InGameLoading.h"

#include <fmt/format.h>

#include <algorithm>

#include "horse/GamePlayHolderScript.h"
#include "horse/HorseScene.h"
#include "platform/Engine.h"
#include "platform/Log.h"

InGameLoading::InGameLoading() {
  Expose("loadButton", &InGameLoading::loadButton);
  Expose("loadButtonFreeMode", &InGameLoading::loadButtonFreeMode);
}

void InGameLoading::Start() {
  instance = this;
  loading = false;
}

float InGameLoading::Fill() const {
  return loadingSlider ? static_cast<float>(loadingSlider->fillAmount) : 0.0f;
}

void InGameLoading::SetFill(float f) {
  if (loadingSlider) loadingSlider->fillAmount = std::clamp(f, 0.0f, 1.0f);
}

void InGameLoading::Update() {
  if (!loading) return;
  // Each frame adds its share of kResumeSeconds: a frame of 0.02 s adds 0.02 / 5 = 0.004, about
  // 250 frames for a full bar.
  SetFill(Fill() + engine::Time::deltaTime() / kResumeSeconds);
  if (Fill() < 1) return;
  SetFill(0);
  if (GamePlayHolderScript* holder = GamePlayHolderScript::instance.get())
    if (holder->LoadingPanel) holder->LoadingPanel->SetActive(false);
  loading = false;
}

void InGameLoading::loadButton() {
  StartCoroutine(ProgressLoad(kHorseSceneName, kHorseSceneSpeed));
}

void InGameLoading::loadButtonFreeMode() {
  StartCoroutine(ProgressLoad("Menu", kMenuSpeed));
}

engine::Coroutine InGameLoading::ProgressLoad(std::string scene, float speed) {
  co_await engine::NextFrame();
  auto load = engine::SceneManager::LoadSceneAsync(scene);
  if (load) load->allowSceneActivation = false;
  engine::Log::Info("Pro :" + fmt::format("{}", load ? load->progress() : 0.0f));
  // Never shows the new scene before the bar is full; a scene that does not exist only fills the bar.
  while (!load || !load->isDone()) {
    co_await engine::NextFrame();
    SetFill(Fill() + engine::Time::deltaTime() * speed);
    if (loadingText) loadingText->text = fmt::format("{:.0f}", Fill() * 100);
    if (!load && Fill() >= 1) co_return;
    // The exact test against 1 works because SetFill clamps the bar there.
    if (load && load->progress() >= 0.9f && Fill() == 1) load->allowSceneActivation = true;
  }
}
