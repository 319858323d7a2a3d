/*
 * Fills the try-car box's two labels and leads both of its buttons into the garage's play, with
 * the difference that Okay also closes the box.
 */
#include "menus/MessageTryCarListner.h"

#include "core/SoundsManager.h"
#include "menus/Garage.h"
#include "platform/ui/UI.h"

namespace {
const ScreenOperations<MessageTryCarListner> kOperations = {
    SCREEN_OPERATION(MessageTryCarListner, OnPress_Okay),
    SCREEN_OPERATION(MessageTryCarListner, OnPress_PlayWithTryCar),
};
}  // namespace

MessageTryCarListner::MessageTryCarListner() {
  BindOperations(kOperations);
}

void MessageTryCarListner::UpdateTxt(const std::string& text, const std::string& heading) {
  if (messageTxt) messageTxt->text = text;
  if (HeaderTxt) HeaderTxt->text = heading;
}

// Without a garage the box stays.
void MessageTryCarListner::OnPress_Okay() {
  SoundsManager::PlayButtonPress();
  auto* garage = engine::FindObjectOfType<Garage>();
  if (!garage) return;
  // Play comes before Close, so the box is still open while the garage handles the press.
  garage->OnPress_Play();
  Close();
}

void MessageTryCarListner::OnPress_PlayWithTryCar() {
  SoundsManager::PlayButtonPress();
  if (auto* garage = engine::FindObjectOfType<Garage>()) garage->OnPress_Play();
}
