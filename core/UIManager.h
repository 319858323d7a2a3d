#pragma once
// The menu scene's panel sequencer: shows one panel of its fixed list at a time; moving forward past
// the last panel starts the level.
#include <vector>

#include "platform/Object.h"

class UIManager : public engine::Behaviour {
 public:
  UIManager();

  static constexpr float kHorseModeWait = 8;

  int curUiIndex = 0;
  engine::Ref<engine::GameObject> curUIObj;  // absent before the first panel is shown
  std::vector<engine::GameObject*> uiList;
  engine::GameObject* HorseLevels = nullptr;
  int shopIndex = 2;

  bool DirectShowingShop() const { return directShowingShop; }
  void SetDirectShowingShop(bool v) { directShowingShop = v; }

  void Start() override;

  void ShowUI(int _index);
  void ShowNextUI();
  void ShowPrevUI();
  void DirectShowShop();
  void DirectShowShopAfterLevelComplete();
  void DirectShowMain();
  void HorseMode();
  void Onclick(const std::string& sound);  // a clip name

 private:
  engine::Coroutine HorseModeAfterWait(engine::Ref<engine::GameObject> fakeLoading);
  bool directShowingShop = false;
};
