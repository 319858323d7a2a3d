#pragma once
// The horse scene's loading bar: the progress-bar loads of the horse scene (again) and of the menu, and
// the 5 s bar after a resume. These loads go straight to the engine: no save, no "UI/Loading".
#include <string>

#include "platform/Coroutine.h"
#include "platform/Object.h"
#include "platform/ui/UI.h"

class InGameLoading : public engine::Behaviour {
 public:
  static inline engine::Ref<InGameLoading> instance;

  static constexpr float kHorseSceneSpeed = 0.4f;  // bar per second of frame time
  static constexpr float kMenuSpeed = 0.8f;
  static constexpr float kResumeSeconds = 5;

  InGameLoading();

  engine::Ref<engine::Image> loadingSlider;
  engine::Ref<engine::Text> loadingText;
  bool loading = false;  // the resume bar is running

  void Start() override;
  void Update() override;

  void loadButton();
  void loadButtonFreeMode();

 private:
  engine::Coroutine ProgressLoad(std::string scene, float speed);
  float Fill() const;
  void SetFill(float f);
};
