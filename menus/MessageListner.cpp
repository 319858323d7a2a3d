/*
 * Fills the shared message box's two labels and answers its buttons, which find their methods by
 * name through the table bound in the constructor.
 */
#include "menus/MessageListner.h"

#include "core/SoundsManager.h"
#include "menus/Garage.h"
#include "platform/ui/UI.h"

namespace {
const ScreenOperations<MessageListner> kOperations = {
    SCREEN_OPERATION(MessageListner, OnPress_Okay),
    SCREEN_OPERATION(MessageListner, OnPress_PlayWithTryCar),
};
}  // namespace

MessageListner::MessageListner() {
  BindOperations(kOperations);
}

void MessageListner::UpdateTxt(const std::string& text, const std::string& heading) {
  // Either label may be null and is then skipped.
  if (messageTxt) messageTxt->text = text;
  if (HeaderTxt) HeaderTxt->text = heading;
}

void MessageListner::OnPress_Okay() {
  ClickAndClose();
}

// The box stays: the garage's play loads the level.
void MessageListner::OnPress_PlayWithTryCar() {
  SoundsManager::PlayButtonPress();
  // Without a garage only the click is heard.
  if (auto* garage = engine::FindObjectOfType<Garage>()) garage->OnPress_Play();
}
