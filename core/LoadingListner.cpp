#include "core/LoadingListner.h"

#include "core/GameLinks.h"
#include "core/SoundsManager.h"
#include "platform/Log.h"
#include "platform/audio/Audio.h"

LoadingListner::LoadingListner() {
  Expose("OnPress_CP1", &LoadingListner::OnPress_CP1);
}

void LoadingListner::OnEnable() {
  engine::Log::Info("KV >> Player_In_LoadingListener");
  engine::AudioListener::SetVolume(0);
}

void LoadingListner::OnDisable() {
  engine::AudioListener::SetVolume(1);
}

void LoadingListner::OnPress_CP1() {
  SoundsManager::PlayButtonPress();
  GameLinks::Open(GameLinks::Get().developerPage, "the developer page");
}
