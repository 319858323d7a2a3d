#pragma once
// The horse mode's level list on the menu's horse panel: the levels open up to "unlocked" (and only
// those with content), and choosing one stores it as "Level" and starts the horse scene behind the
// fake loading screen.
#include <vector>

#include "platform/Object.h"

class FG_LevelSelectionManager : public engine::Behaviour {
 public:
  static constexpr float kNextUiWait = 8;

  FG_LevelSelectionManager();

  // One entry a level in level order: child 0 is its button, child 3 its lock overlay.
  std::vector<engine::GameObject*> Levels;
  int UnlockLevelNo = 0;

  void Start() override;
  void Update() override;

  void selectedLevel(int num);
  void NextUI();
  // Hides the panel (back to the mode selection under it).
  void OnPress_Back();

 private:
  engine::Ref<engine::GameObject> fakeLoading_;
};
