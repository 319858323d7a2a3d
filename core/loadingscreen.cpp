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
  StartCoroutine(QuitLater());
}

// Real time: opened while the game is frozen (time scale 0) it must still go, and unmute the app.
engine::Coroutine loadingscreen::QuitLater() {
  co_await engine::WaitRealtime(kLifetime);
  QuitFL();
}

void loadingscreen::QuitFL() {
  Close();
}

void loadingscreen::OnPress_CP1() {
  GameLinks::Open(GameLinks::Get().developerPage, "the developer page");
}
