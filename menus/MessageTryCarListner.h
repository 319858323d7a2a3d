#pragma once
// The try-car box ("UI/MessageTryCar"): its buttons lead into the garage's play.
#include <string>

#include "core/Screen.h"

namespace engine {
class Text;
}

class MessageTryCarListner : public Screen, public ScreenTexts {
 public:
  MessageTryCarListner();

  engine::Text* messageTxt = nullptr;
  engine::Text* HeaderTxt = nullptr;

  void UpdateTxt(const std::string& text, const std::string& heading) override;
  void OnPress_Okay();
  void OnPress_PlayWithTryCar();
};
