/*
 * Holds the parts of a level button as pointers that are filled in from outside, plus the setters
 * that the level screen drives.
 */
#pragma once
// One level button of the level strip: name, status ("LEVEL"/"LOCKED"), lock overlay, stars, frame.
#include <string>
#include <vector>

#include "platform/Object.h"

namespace engine {
class Text;
}

class LevelButtonListner : public engine::Behaviour {
 public:
  LevelButtonListner();

  engine::Text* nameTxt = nullptr;
  engine::Text* nameTxtShadow = nullptr;
  engine::Text* levelStatusTxt = nullptr;
  engine::Text* levelStatusTxtShadow = nullptr;
  engine::GameObject* lockObj = nullptr;
  engine::GameObject* starsParent = nullptr;
  // Lit from the front: a count of 2 turns on slots 0 and 1.
  std::vector<engine::GameObject*> stars;
  // Switched by LevelSelectionListner, which lights it for the selected level.
  engine::GameObject* Outline = nullptr;
  engine::GameObject* watchVideoUnlockBtn = nullptr;
  engine::GameObject* buttonObj = nullptr;
  // Awake copies this into nameTxt; a later Set_LevleNameTxt replaces the shown text.
  std::string _val;

  void Awake() override;

  void Lock_Status(bool locked);
  void Stars_Status(bool shown, int count);
  void Set_LevleNameTxt(const std::string& name);
  void Set_LevleStatusTxt(const std::string& status);
  void WatchVideoUnlock_Status(bool shown);
  void OnPress_LevelButton(engine::GameObject* pressed);
  void OnPress_LevelLockButton(engine::GameObject* pressed);
};
