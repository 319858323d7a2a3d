/*
 * Shows the saved audio settings and applies each change as it is made. Start fills the controls
 * once, the sliders from the sound manager and the switches from the prefs. After that each
 * control's handler passes its new value on. The other buttons hand over to the links, the
 * purchase controller or the game manager.
 */
#include "menus/SettingsListner.h"

#include "core/GameLinks.h"
#include "core/GameManager.h"
#include "core/PurchaseController.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/audio/Audio.h"
#include "platform/ui/UI.h"
#include "save/DB.h"

namespace {
const ScreenOperations<SettingsListner> kOperations = {
    SCREEN_OPERATION(SettingsListner, OnPress_Music),
    SCREEN_OPERATION(SettingsListner, OnPress_Sound),
    SCREEN_OPERATION(SettingsListner, OnSoundSliderValueChange),
    SCREEN_OPERATION(SettingsListner, OnMusicSliderValueChange),
    SCREEN_OPERATION(SettingsListner, OnPress_Close),
    SCREEN_OPERATION(SettingsListner, OnPress_PrivacyPolicy),
    SCREEN_OPERATION(SettingsListner, OnPress_RestorePurchase),
    SCREEN_OPERATION(SettingsListner, OnPress_Withdraw),
};
}  // namespace

SettingsListner::SettingsListner() {
  BindOperations(kOperations);
}

void SettingsListner::Start() {
  // The sliders show the levels, not the gated outputs: a switched-off output still has its level.
  // Showing them must not write them back, so they are set without notifying.
  if (SoundsManager* sm = Toolbox::Soundmanager()) {
    if (soundSlider) soundSlider->SetValueWithoutNotify(sm->SoundLevel());
    if (musicSlider) musicSlider->SetValueWithoutNotify(sm->MusicLevel());
  }
  // Set without notifying for the same reason as the sliders: showing a saved state must not run
  // the press handlers.
  if (DB* db = Toolbox::DB()) {
    if (musicToggle) musicToggle->SetIsOnWithoutNotify(db->prefs.gameAudio);
    if (soundToggle) soundToggle->SetIsOnWithoutNotify(db->prefs.gameSound);
  }
  if (versionTxt) versionTxt->text = "V" + engine::Application::version();
}

// The switch goes to the sound manager alone; unlike the slider handlers, this one writes nothing
// to the prefs itself.
void SettingsListner::OnPress_Music(bool _val) {
  if (SoundsManager* sm = Toolbox::Soundmanager()) sm->Set_MusicStatus(_val);
}

void SettingsListner::OnPress_Sound(bool _val) {
  if (SoundsManager* sm = Toolbox::Soundmanager()) sm->Set_SoundStatus(_val);
}

// The level is applied at once and also kept in the prefs. The two null checks are independent, so
// either half still works without the other.
void SettingsListner::OnSoundSliderValueChange(float v) {
  if (SoundsManager* sm = Toolbox::Soundmanager()) sm->Set_SoundVolume(v);
  if (DB* db = Toolbox::DB()) db->prefs.soundVolume = v;
}

void SettingsListner::OnMusicSliderValueChange(float v) {
  if (SoundsManager* sm = Toolbox::Soundmanager()) sm->Set_MusicVolume(v);
  if (DB* db = Toolbox::DB()) db->prefs.musicVolume = v;
}

void SettingsListner::OnPress_Close() {
  ClickAndClose();
}

void SettingsListner::OnPress_PrivacyPolicy() {
  SoundsManager::PlayButtonPress();
  GameLinks::Open(GameLinks::Get().privacyPolicy, "the privacy policy");
}

void SettingsListner::OnPress_RestorePurchase() {
  SoundsManager::PlayButtonPress();
  if (PurchaseController* store = PurchaseController::Instance())
    store->RestorePurchases();
  else
    engine::Log::Info("KV >> no purchase controller running; RestorePurchases not started");
}

void SettingsListner::OnPress_Withdraw() {
  SoundsManager::PlayButtonPress();
  // Changes no consent here: it opens the confirmation, whose yes leads to the consent dialog
  // where the answer is stored.
  if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_Sure();
}
