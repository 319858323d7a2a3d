#pragma once
// The waiting box: shows its texts and closes itself 2 seconds after it appears.
#include <string>

#include "core/Screen.h"

namespace engine {
class Text;
}

class WaitingListener : public Screen, public ScreenTexts {
 public:
  WaitingListener();

  static constexpr double kShowSeconds = 2;

  engine::Text* messageTxt = nullptr;
  engine::Text* HeaderTxt = nullptr;

  void Start() override;

  void UpdateTxt(const std::string& text, const std::string& heading) override;
  void Revome();

 private:
  engine::Coroutine RemoveLater();
};
