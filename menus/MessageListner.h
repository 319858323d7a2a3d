#pragma once
// The message box: a heading, a text and an okay button.
#include <string>

#include "platform/Object.h"

namespace engine {
class Text;
}

class MessageListner : public engine::Behaviour {
 public:
  MessageListner();

  engine::Text* messageTxt = nullptr;
  engine::Text* HeaderTxt = nullptr;

  void OnEnable() override;
  void OnDisable() override;

  void UpdateTxt(const std::string& text, const std::string& heading);
  void OnPress_Okay();
  void OnPress_PlayWithTryCar();
};
