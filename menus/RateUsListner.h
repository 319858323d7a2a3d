#pragma once
// The rate-us dialog after a completed level: pick stars, then rate in the store (4 or 5 stars) or
// see the feedback panel (1 to 3); every way out continues to the level-complete screen.
#include <vector>

#include "core/Screen.h"

class RateUsListner : public Screen {
 public:
  RateUsListner();

  std::vector<engine::GameObject*> FillStars;  // five filled stars, first star first
  engine::GameObject* feedBackBG = nullptr;

  void RateStar(int starCount);
  void initStar(int totalStar);
  void OnPress_Rate();
  void OnPress_Close();
  void BeckFromFB();
  void Close() override;

  int StarCheck() const { return starcheck; }

 private:
  int starcheck = 0;
};
