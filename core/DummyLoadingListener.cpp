/*
 * Runs a loading panel whose operations are bound by name in the constructor. Showing it sets the
 * listener's volume to 0; QuitLoading only deactivates the object, so it neither destroys the
 * panel nor brings the sound back.
 */
#include "core/DummyLoadingListener.h"

#include "core/GameLinks.h"
#include "core/SoundsManager.h"
#include "platform/audio/Audio.h"

namespace {
const ScreenOperations<DummyLoadingListener> kOperations = {
    SCREEN_OPERATION(DummyLoadingListener, QuitLoading),
    SCREEN_OPERATION(DummyLoadingListener, OnPress_CP1),
    SCREEN_OPERATION(DummyLoadingListener, OnPress_CP2),
};
}  // namespace

DummyLoadingListener::DummyLoadingListener() : Screen(Listing::Unlisted) {
  BindOperations(kOperations);
}

void DummyLoadingListener::OnShown() {
  engine::AudioListener::SetVolume(0);
}

void DummyLoadingListener::QuitLoading() {
  gameObject().SetActive(false);
}

void DummyLoadingListener::OnPress_CP1() {
  SoundsManager::PlayButtonPress();
  // If the links hold no such entry, OtherGame gives an empty text, which Open logs instead of
  // opening.
  GameLinks::Open(GameLinks::Get().OtherGame(0), "the first other game");
}

void DummyLoadingListener::OnPress_CP2() {
  SoundsManager::PlayButtonPress();
  GameLinks::Open(GameLinks::Get().OtherGame(1), "the second other game");
}
