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

// Cleared before the load, whose save then holds the answer and the cleared flag together: a
// crash after it never asks again.
void PrivacyPolicyListner::Close() {
  if (DB* db = Toolbox::DB()) db->prefs.firstRun = false;
  if (GameManager* gm = Toolbox::GameManager()) gm->Load_MenuScene(false);
  engine::Destroy(&gameObject());
}
