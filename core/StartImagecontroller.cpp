/*
 * Plays the opening as a chain of timed callbacks: each step sets an animator trigger and
 * schedules the next through Invoke. Invoke names the step by a string, so the names exposed in
 * the constructor and those given to Invoke must match. With consent stored, the first Awake
 * enters the chain at once; otherwise the chain waits for On_AgreeButton, which stores the consent
 * first. The last step hands over to the menu load.
 */
#include "core/StartImagecontroller.h"

#include "core/GameLinks.h"
#include "core/GameManager.h"
#include "core/Toolbox.h"
#include "platform/Engine.h"
#include "platform/PlayerPrefs.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

StartImagecontroller::StartImagecontroller() {
  Expose("On_AgreeButton", &StartImagecontroller::On_AgreeButton);
  Expose("On_PrivacyButton", &StartImagecontroller::On_PrivacyButton);
  Expose("companyimagefadein", &StartImagecontroller::companyimagefadein);
  Expose("load_gameimage", &StartImagecontroller::load_gameimage);
  Expose("gameimagefadein", &StartImagecontroller::gameimagefadein);
}

void StartImagecontroller::Awake() {
  // The count is static and outlives the scene, so a second Awake in the same run goes straight to
  // the menu.
  if (firstcount != 0) {
    LoadMenu();
    return;
  }
  firstcount = 1;
  if (engine::PlayerPrefs::GetInt("GDPRConsentAd") == 1) ShowPictures();
}

void StartImagecontroller::On_AgreeButton() {
  engine::PlayerPrefs::SetInt("GDPRConsentAd", 1);
  ShowPictures();
}

void StartImagecontroller::On_PrivacyButton() {
  GameLinks::Open(GameLinks::Get().privacyPolicy, "the privacy policy");
}

void StartImagecontroller::ShowPictures() {
  if (PrivacyObj) PrivacyObj->SetActive(false);
  if (startimage) startimage->SetActive(true);
  Trigger("fadeout");
  // Counted from here, the steps fall at 5 s, 6 s (5 + 1) and 11 s (6 + 5), when the menu load
  // begins.
  Invoke("companyimagefadein", kFirstPictureSeconds);
}

void StartImagecontroller::companyimagefadein() {
  Trigger("fadein");
  Invoke("load_gameimage", kSwapSeconds);
}

void StartImagecontroller::load_gameimage() {
  if (startimage)
    if (auto* image = startimage->GetComponent<engine::Image>()) image->sprite = GameImg;
  Trigger("fadeout");
  Invoke("gameimagefadein", kSecondPictureSeconds);
}

void StartImagecontroller::gameimagefadein() {
  Trigger("fadein");
  LoadMenu();
}

void StartImagecontroller::Trigger(const char* name) {
  if (!startimage) return;
  if (auto* animator = startimage->GetComponent<engine::Animator>()) animator->SetTrigger(name);
}

// Through the game manager, as every menu load: loading screen, load, save.
void StartImagecontroller::LoadMenu() {
  if (GameManager* gm = Toolbox::GameManager())
    gm->LoadLevel(1, true);
  else
    engine::Engine::Get().LoadScene(1);
}
