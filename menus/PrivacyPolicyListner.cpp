#include "menus/PrivacyPolicyListner.h"

#include "core/GameLinks.h"
#include "core/GameManager.h"
#include "core/Toolbox.h"
#include "save/DB.h"

namespace {
const ScreenOperations<PrivacyPolicyListner> kOperations = {
    SCREEN_OPERATION(PrivacyPolicyListner, OnPress_Yes),
    SCREEN_OPERATION(PrivacyPolicyListner, OnPress_No),
    SCREEN_OPERATION(PrivacyPolicyListner, OnPress_PrivacyLink),
    SCREEN_OPERATION(PrivacyPolicyListner, Close),
};
}  // namespace

PrivacyPolicyListner::PrivacyPolicyListner() {
  BindOperations(kOperations);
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
  Screen::Close();
}
