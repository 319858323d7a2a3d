#pragma once
// Scene utilities that content binds to objects and animation events: a delayed start event, scene
// loads for buttons, and the hooks of the level-start animations.
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/ui/UI.h"

class CommonMethods : public engine::Behaviour {
 public:
  CommonMethods();

  float runAfterTime = 0;
  std::vector<engine::Binding> OnStart;  // called once, in order, runAfterTime seconds after start

  void Start() override;

  void LoadLevelWithLoading(int _index);
  void LoadLevelWithoutLoading(int _index);
  void InstantiateFromResources(const std::string& _path);
  void DestroyCurrentObject();
  void Blink();
  void MuteAudioSource_IfDefaultIsMute();
  void ExtrFunction_AssignCameraCinematic(engine::GameObject* _obj);
  void ExtraFunction_GasForCarStartAnimation();
  void EnableLevelStartAnimation();
  void HUDBUTTONSTATUS_SkipStartAnimation(bool _val);

 private:
  void FireOnStart();
};
