#include "menus/SureListner.h"

#include "core/GameManager.h"
#include "core/Toolbox.h"

SureListner::SureListner() {
  Expose("OnPress_Yes", &SureListner::OnPress_Yes);
  Expose("OnPress_No", &SureListner::OnPress_No);
}

void SureListner::OnEnable() {
  if (GameManager* gm = Toolbox::GameManager()) gm->Add_ActiveUI(&gameObject());
}

void SureListner::OnDisable() {
  if (GameManager* gm = Toolbox::GameManager()) gm->Remove_ActiveUI(&gameObject());
}

void SureListner::OnPress_Yes() {
  if (GameManager* gm = Toolbox::GameManager()) {
    gm->FBAnalytic_EventDesign("Sure_Press_Yes");
    gm->InstantiateUI_PrivacyPolicy();
  }
  engine::Destroy(&gameObject());
}

void SureListner::OnPress_No() {
  if (GameManager* gm = Toolbox::GameManager()) gm->FBAnalytic_EventDesign("Sure_Press_No");
  engine::Destroy(&gameObject());
}
