/*
 * Mutes the global audio listener while the loading screen is enabled and offers one button that
 * opens the developer page.
 */
#include "core/LoadingListner.h"

#include "core/GameLinks.h"
#include "core/SoundsManager.h"
#include "platform/Log.h"
#include "platform/audio/Audio.h"

namespace {
const ScreenOperations<LoadingListner> kOperations = {
    SCREEN_OPERATION(LoadingListner, OnPress_CP1),
};
}  // namespace

// Unlisted makes Screen skip the active-screen list on enable and disable.
LoadingListner::LoadingListner() : Screen(Listing::Unlisted) {
  BindOperations(kOperations);
}

void LoadingListner::OnShown() {
  engine::Log::Info("KV >> Player_In_LoadingListener");
  engine::AudioListener::SetVolume(0);
}

void LoadingListner::OnHidden() {
  // Sets full volume, not the value found in OnShown.
  engine::AudioListener::SetVolume(1);
}

void LoadingListner::OnPress_CP1() {
  SoundsManager::PlayButtonPress();
  GameLinks::Open(GameLinks::Get().developerPage, "the developer page");
}
