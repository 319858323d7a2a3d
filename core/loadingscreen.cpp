#include "core/loadingscreen.h"

#include "core/GameLinks.h"
#include "platform/Log.h"
#include "platform/audio/Audio.h"

loadingscreen::loadingscreen() {
  Expose("QuitFL", &loadingscreen::QuitFL);
  Expose("OnPress_CP1", &loadingscreen::OnPress_CP1);
}

void loadingscreen::OnEnable() {
  engine::Log::Info("KV >> Player_InFake_Loading");
  engine::AudioListener::SetVolume(0);
}

void loadingscreen::OnDisable() {
  engine::AudioListener::SetVolume(1);
}

void loadingscreen::Start() {
  StartCoroutine(QuitLater());
}

// Real time: opened while the game is frozen (time scale 0) it must still go, and unmute the app.
engine::Coroutine loadingscreen::QuitLater() {
  co_await engine::WaitRealtime(kLifetime);
  QuitFL();
}

void loadingscreen::QuitFL() {
  engine::Destroy(&gameObject());
}

void loadingscreen::OnPress_CP1() {
  GameLinks::Open(GameLinks::Get().developerPage, "the developer page");
}
