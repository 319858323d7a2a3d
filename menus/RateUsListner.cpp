#include "menus/RateUsListner.h"

#include "core/GameLinks.h"
#include "core/GameManager.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "save/DB.h"

RateUsListner::RateUsListner() {
  Expose("RateStar", &RateUsListner::RateStar);
  Expose("initStar", &RateUsListner::initStar);
  Expose("OnPress_Rate", &RateUsListner::OnPress_Rate);
  Expose("OnPress_Close", &RateUsListner::OnPress_Close);
  Expose("BeckFromFB", &RateUsListner::BeckFromFB);
  Expose("Close", &RateUsListner::Close);
}

void RateUsListner::OnEnable() {
  if (GameManager* gm = Toolbox::GameManager()) gm->Add_ActiveUI(&gameObject());
}

void RateUsListner::OnDisable() {
  if (GameManager* gm = Toolbox::GameManager()) gm->Remove_ActiveUI(&gameObject());
}

void RateUsListner::RateStar(int starCount) {
  SoundsManager::PlayButtonPress();
  if (DB* db = Toolbox::DB()) db->prefs.appRated = true;
  if (starCount < 1 || starCount > 5) return;
  starcheck = starCount;
  initStar(starCount);
}

void RateUsListner::initStar(int totalStar) {
  for (engine::GameObject* star : FillStars)
    if (star) star->SetActive(false);
  for (int i = 0; i < totalStar && i < static_cast<int>(FillStars.size()); ++i)
    if (FillStars[static_cast<size_t>(i)]) FillStars[static_cast<size_t>(i)]->SetActive(true);
}

void RateUsListner::OnPress_Rate() {
  SoundsManager::PlayButtonPress();
  if (starcheck >= 1 && starcheck <= 3) {
    if (feedBackBG) feedBackBG->SetActive(true);
  } else if (starcheck >= 4) {
    if (GameManager* gm = Toolbox::GameManager())
      GameLinks::Open(GameLinks::Get().RateUsAddress(gm->Get_RateUsLink()), "rating the game");
    Close();
  }
}

void RateUsListner::OnPress_Close() {
  SoundsManager::PlayButtonPress();
  Close();
}

void RateUsListner::BeckFromFB() {
  SoundsManager::PlayButtonPress();
  Close();
}

void RateUsListner::Close() {
  if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_LevelComplete();
  engine::Destroy(&gameObject());
}
