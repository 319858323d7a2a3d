#pragma once
// The message box: a heading, a text and an okay button. "UI/Message", "UI/Message2",
// "UI/ModeLockedMessage" and "UI/SufficeintMessage" share it.
#include <string>

#include "core/Screen.h"

namespace engine {
class Text;
}

class MessageListner : public Screen, public ScreenTexts {
 public:
  MessageListner();

  engine::Text* messageTxt = nullptr;
  engine::Text* HeaderTxt = nullptr;

  void UpdateTxt(const std::string& text, const std::string& heading) override;
  void OnPress_Okay();
  void OnPress_PlayWithTryCar();
};
