#pragma once
// The waiting box: shows its texts and closes itself 2 seconds after it appears.
#include <string>

#include "platform/Object.h"

namespace engine {
class Text;
}

class WaitingListener : public engine::Behaviour {
 public:
  WaitingListener();

  static constexpr double kShowSeconds = 2;

  engine::Text* messageTxt = nullptr;
  engine::Text* HeaderTxt = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void UpdateTxt(const std::string& text, const std::string& heading);
  void Revome();

 private:
  engine::Coroutine RemoveLater();
};
