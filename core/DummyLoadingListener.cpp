#include "core/DummyLoadingListener.h"

#include "core/GameLinks.h"
#include "core/SoundsManager.h"
#include "platform/audio/Audio.h"

DummyLoadingListener::DummyLoadingListener() {
  Expose("QuitLoading", &DummyLoadingListener::QuitLoading);
  Expose("OnPress_CP1", &DummyLoadingListener::OnPress_CP1);
  Expose("OnPress_CP2", &DummyLoadingListener::OnPress_CP2);
}

void DummyLoadingListener::OnEnable() {
  engine::AudioListener::SetVolume(0);
}

void DummyLoadingListener::QuitLoading() {
  gameObject().SetActive(false);
}

void DummyLoadingListener::OnPress_CP1() {
  SoundsManager::PlayButtonPress();
  GameLinks::Open(GameLinks::Get().OtherGame(0), "the first other game");
}

void DummyLoadingListener::OnPress_CP2() {
  SoundsManager::PlayButtonPress();
  GameLinks::Open(GameLinks::Get().OtherGame(1), "the second other game");
}
