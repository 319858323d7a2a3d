#pragma once
// The HUD's step-by-step tutorial panel: one step at a time with its heading, body and voice-over; at the
// end the level timer starts.
#include <string>
#include <vector>

#include "core/Screen.h"

namespace engine {
class Text;
struct AudioClip;
}  // namespace engine

class TutorialListner : public Screen {
 public:
  TutorialListner();

  std::vector<engine::GameObject*> steps;
  std::vector<std::string> stepDescriptionHeadingVal;
  std::vector<std::string> stepDescriptionBodyVal;
  std::vector<const engine::AudioClip*> stepVoiceover;
  engine::GameObject* descriptionObj = nullptr;  // not used
  engine::Text* descriptionHeadingTxt = nullptr;
  engine::Text* descriptionBodyTxt = nullptr;
  int curIndex = 0;

  void Start() override;
  void OnPress_Okay();

 private:
  void ShowStep(int i);
  void End();
};
