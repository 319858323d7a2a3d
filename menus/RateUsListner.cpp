/*
 * Collects a star rating and chooses what follows from it. A tap on a star stores the count in
 * starcheck and redraws the row, and the Rate button later reads that count. Closing asks the game
 * manager for the level-complete screen before this dialog goes.
 */
#include "menus/RateUsListner.h"

#include "core/GameLinks.h"
#include "core/GameManager.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "save/DB.h"

namespace {
const ScreenOperations<RateUsListner> kOperations = {
    SCREEN_OPERATION(RateUsListner, RateStar),     SCREEN_OPERATION(RateUsListner, initStar),
    SCREEN_OPERATION(RateUsListner, OnPress_Rate), SCREEN_OPERATION(RateUsListner, OnPress_Close),
    SCREEN_OPERATION(RateUsListner, BeckFromFB),   SCREEN_OPERATION(RateUsListner, Close),
};
}  // namespace

RateUsListner::RateUsListner() {
  BindOperations(kOperations);
}

void RateUsListner::RateStar(int starCount) {
  SoundsManager::PlayButtonPress();
  if (DB* db = Toolbox::DB()) db->prefs.appRated = true;
  if (starCount < 1 || starCount > 5) return;
  starcheck = starCount;
  initStar(starCount);
}

// Clears the whole row first, so a lower second choice also puts stars out: 5 then 2 leaves
// indexes 0 and 1 lit.
void RateUsListner::initStar(int totalStar) {
  for (engine::GameObject* star : FillStars)
    if (star) star->SetActive(false);
  for (int i = 0; i < totalStar && i < static_cast<int>(FillStars.size()); ++i)
    if (FillStars[static_cast<size_t>(i)]) FillStars[static_cast<size_t>(i)]->SetActive(true);
}

void RateUsListner::OnPress_Rate() {
  SoundsManager::PlayButtonPress();
  // With starcheck still 0, neither branch runs and the dialog stays open after the click sound.
  if (starcheck >= 1 && starcheck <= 3) {
    if (feedBackBG) feedBackBG->SetActive(true);
  } else if (starcheck >= 4) {
    if (GameManager* gm = Toolbox::GameManager())
      GameLinks::Open(GameLinks::Get().RateUsAddress(gm->Get_RateUsLink()), "rating the game");
    Close();
  }
}

void RateUsListner::OnPress_Close() {
  ClickAndClose();
}

void RateUsListner::BeckFromFB() {
  ClickAndClose();
}

void RateUsListner::Close() {
  if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_LevelComplete();
  Screen::Close();
}
