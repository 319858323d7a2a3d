/*
 * Reports either answer as an analytics event and closes; yes first opens the privacy dialog.
 * Consent itself is not touched here, so it stays as it was until that dialog is answered.
 */
#include "menus/SureListner.h"

#include "core/GameManager.h"
#include "core/Toolbox.h"

namespace {
const ScreenOperations<SureListner> kOperations = {
    SCREEN_OPERATION(SureListner, OnPress_Yes),
    SCREEN_OPERATION(SureListner, OnPress_No),
};
}  // namespace

SureListner::SureListner() {
  BindOperations(kOperations);
}

void SureListner::OnPress_Yes() {
  if (GameManager* gm = Toolbox::GameManager()) {
    gm->FBAnalytic_EventDesign("Sure_Press_Yes");
    gm->InstantiateUI_PrivacyPolicy();
  }
  Close();
}

void SureListner::OnPress_No() {
  if (GameManager* gm = Toolbox::GameManager()) gm->FBAnalytic_EventDesign("Sure_Press_No");
  Close();
}
