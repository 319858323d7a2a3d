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
  Invoke("QuitFL", kLifetime);
}

void loadingscreen::QuitFL() {
  engine::Destroy(&gameObject());
}

void loadingscreen::OnPress_CP1() {
  GameLinks::Open(GameLinks::Get().developerPage, "the developer page");
}
