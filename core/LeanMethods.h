#pragma once
// A delayed start event and scene loads for buttons.
#include <vector>

#include "platform/Object.h"
#include "platform/ui/UI.h"

class LeanMethods : public engine::Behaviour {
 public:
  LeanMethods();

  float runAfterTime = 0;
  std::vector<engine::Binding> OnStart;

  void Start() override;

  void LoadLevelWithLoading(int _index);
  void LoadLevelWithoutLoading(int _index);

 private:
  void FireOnStart();
};
