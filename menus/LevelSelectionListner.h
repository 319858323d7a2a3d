#pragma once
// The level screen: the current mode's levels as a horizontal strip with locks and stars; choosing one
// stores it and moves on (to the gameplay scene after the last panel).
#include <string>
#include <vector>

#include "core/Screen.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

class LevelSelectionListner : public Screen {
 public:
  LevelSelectionListner();

  engine::GameObject* content = nullptr;  // child i: the button of level i
  engine::Text* coinsTxt = nullptr;
  engine::Image* mainImg = nullptr;
  std::vector<std::string> mainImgSprites;  // by mode value: 0 KORVEX, 1 TALSORN
  engine::Text* mainImgText = nullptr;
  engine::GameObject* unlockAllLevelsBtn = nullptr;
  engine::GameObject* nextLevelVideoBtn = nullptr;  // shown while a level of the mode is locked
  int tileWidth = 300;
  int tileSpacing = 20;
  // How far the strip may scroll to the left: the width of the levels beyond the first screenful.
  float scrollLimit = 0;
  // Canvas units per second at a full axis (keys, stick, drag).
  float scrollSpeed = 1600;

  void Start() override;
  void Update() override;

  void UpdateTxts();
  void InitLevelButtonsState();
  void RefreshView();
  void OnPress_LevelButton(engine::GameObject* pressed);
  void OnPress_Back();
  void OnPress_UnlockAllLevels();
  void UnlockAllLevelsHandling();
  void Reward_NextLevelUnlocked();
  void UnlockNextLevel_WatchVideo();
  void Reward_Coins();
  void OnPress_GetCoins();
  void OnPress_Shop();
  void OnPress_DailyReward();
  void OnPress_Settings();
  void OnPress_RateUs();
  void OnPress_MoreGames();
  // The strip's arrows: one tile to either side.
  void OnPress_ScrollLeft();
  void OnPress_ScrollRight();

 protected:
  void OnShown() override;

 private:
  void ScrollTo(float x);
};
