#include "menus/PrivacyPolicyListner.h"

#include "core/GameLinks.h"
#include "core/GameManager.h"
#include "core/Toolbox.h"
#include "save/DB.h"

PrivacyPolicyListner::PrivacyPolicyListner() {
  Expose("OnPress_Yes", &PrivacyPolicyListner::OnPress_Yes);
  Expose("OnPress_No", &PrivacyPolicyListner::OnPress_No);
  Expose("OnPress_PrivacyLink", &PrivacyPolicyListner::OnPress_PrivacyLink);
  Expose("Close", &PrivacyPolicyListner::Close);
}

void PrivacyPolicyListner::OnEnable() {
  if (GameManager* gm = Toolbox::GameManager()) gm->Add_ActiveUI(&gameObject());
}

void PrivacyPolicyListner::OnDisable() {
  if (GameManager* gm = Toolbox::GameManager()) gm->Remove_ActiveUI(&gameObject());
}

void PrivacyPolicyListner::OnPress_Yes() {
  if (DB* db = Toolbox::DB()) db->prefs.userConsent = true;
  Close();
}

void PrivacyPolicyListner::OnPress_No() {
  if (DB* db = Toolbox::DB()) db->prefs.userConsent = false;
  Close();
}

void PrivacyPolicyListner::OnPress_PrivacyLink() {
  GameLinks::Open(GameLinks::Get().privacyPolicy, "the privacy policy");
}

// The load saves at once, so the cleared first-run flag reaches the file only at the next save.
void PrivacyPolicyListner::Close() {
  if (GameManager* gm = Toolbox::GameManager()) gm->Load_MenuScene(false);
  if (DB* db = Toolbox::DB()) db->prefs.firstRun = false;
  engine::Destroy(&gameObject());
}
