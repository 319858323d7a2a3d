#pragma once
// The menu scene's first panel: coins, the daily reward when due, the mega offer once per run, and the
// way on to the modes, the garage, the store, the settings and the quit dialog.
#include "core/MenuChoices.h"
#include "core/Screen.h"
#include "platform/Coroutine.h"

namespace engine {
class Text;
}

class MainMenuListner : public Screen {
 public:
  MainMenuListner();

  // Set by the level-result screens' home buttons; nothing reads it.
  static inline bool& backtoMenu = MenuChoices::backtoMenu;
  // The cross-promotion's full-screen picture has been shown in this run (it shows once).
  static inline bool fullScreenPromotionShown = false;

  engine::Text* coinsTxt = nullptr;
  engine::GameObject* MegaOfferButton = nullptr;
  engine::GameObject* vehicleSelMenu = nullptr;

  void Start() override;

  void UpdateTxts();
  void MegaPurchaseHandling();
  void OnPress_Mode();
  void OnPress_backFromMode();
  void OnPress_Next();
  void OnPress_Settings();
  void OnPress_Quit();
  void OnPress_Store();
  void OnPress_RateUs();
  void OnPress_MoreGames();
  void OnPress_PrivacyPolicy();
  void OnPress_AdsScene();
  void OnPress_MegaOfferButton();
  void OnPress_GetCoins();
  void OnPress_WatchVideo();
  void Reward_Coins();
  void OnPress_languagePanel();
  void OnPress_FB();
  void ShowBannner();
  void DisableVehicleSelection();

 protected:
  void OnShown() override;

 private:
  engine::Coroutine FullScreenPromotionAfterMegaOffer();
};
