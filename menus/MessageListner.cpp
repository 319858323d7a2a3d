#include "menus/MessageListner.h"

#include "core/GameManager.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "platform/ui/UI.h"

// The garage comes with its own Part; without it there is no garage to play from.
#if __has_include("menus/VehicleSelectionListner.h")
#include "menus/VehicleSelectionListner.h"
#endif

MessageListner::MessageListner() {
  Expose("OnPress_Okay", &MessageListner::OnPress_Okay);
  Expose("OnPress_PlayWithTryCar", &MessageListner::OnPress_PlayWithTryCar);
}

void MessageListner::OnEnable() {
  if (GameManager* gm = Toolbox::GameManager()) gm->Add_ActiveUI(&gameObject());
}

void MessageListner::OnDisable() {
  if (GameManager* gm = Toolbox::GameManager()) gm->Remove_ActiveUI(&gameObject());
}

void MessageListner::UpdateTxt(const std::string& text, const std::string& heading) {
  if (messageTxt) messageTxt->text = text;
  if (HeaderTxt) HeaderTxt->text = heading;
}

void MessageListner::OnPress_Okay() {
  SoundsManager::PlayButtonPress();
  engine::Destroy(&gameObject());
}

void MessageListner::OnPress_PlayWithTryCar() {
  SoundsManager::PlayButtonPress();
#if __has_include("menus/VehicleSelectionListner.h")
  if (auto* garage = engine::FindObjectOfType<VehicleSelectionListner>()) garage->OnPress_Play();
#endif
}
