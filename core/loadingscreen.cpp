#include "core/loadingscreen.h"

#include "core/GameLinks.h"
#include "platform/Log.h"
#include "platform/audio/Audio.h"

namespace {
const ScreenOperations<loadingscreen> kOperations = {
    SCREEN_OPERATION(loadingscreen, QuitFL),
    SCREEN_OPERATION(loadingscreen, OnPress_CP1),
};
}  // namespace

loadingscreen::loadingscreen() : Screen(Listing::Unlisted) {
  BindOperations(kOperations);
}

void loadingscreen::OnShown() {
  engine::Log::Info("KV >> Player_InFake_Loading");
  engine::AudioListener::SetVolume(0);
}

void loadingscreen::OnHidden() {
  engine::AudioListener::SetVolume(1);
}

void loadingscreen::Start() {
  Invoke("QuitFL", kLifetime);
}

void loadingscreen::QuitFL() {
  Close();
}

void loadingscreen::OnPress_CP1() {
  GameLinks::Open(GameLinks::Get().developerPage, "the developer page");
}
