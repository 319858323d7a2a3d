// What the menus ask of the cross-promotion: its full-screen picture once per run after the mega offer,
// as soon as one is pending, and the places where its icons go.
#include <gtest/gtest.h>

#include "core/AdIconHandler.h"
#include "core/UIManager.h"
#include "menus/MainMenuListner.h"
#include "menus/MenuScene.h"
#include "support/GameHarness.h"

class MenuPromotionTest : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    MainMenuListner::fullScreenPromotionShown = false;
    AdIconHandler::SetFullScreenPromotion([this] {
      ++asked;
      if (!pending) return false;
      ++shown;
      return true;
    });
    RegisterMenuScene();
  }
  void TearDown() override {
    AdIconHandler::SetFullScreenPromotion(nullptr);
    MainMenuListner::fullScreenPromotionShown = false;
    GameHarness::TearDown();
  }
  void OpenMenu() {
    Boot();
    engine::Engine::Get().LoadSceneImmediately(1);
    Frames(3);
  }
  int asked = 0;
  int shown = 0;
  bool pending = false;
};

TEST_F(MenuPromotionTest, TheFullScreenPromotionWaitsForTheMegaOfferAndShowsOncePerRun) {
  OpenMenu();
  ASSERT_EQ(Count("UI/MegaOfferVelcora"), 1);
  RunFor(2);
  EXPECT_EQ(asked, 0) << "not over the mega offer";
  Press("OnPress_Close");  // the mega offer's
  Frames(2);
  EXPECT_EQ(asked, 1);
  RunFor(2.5);
  EXPECT_EQ(asked, 3) << "asked again every second while none is pending";
  EXPECT_EQ(shown, 0);
  pending = true;
  RunFor(1.1);
  EXPECT_EQ(shown, 1);
  RunFor(3);
  EXPECT_EQ(asked, 4);
  // Back on the main menu later in the run: not again.
  auto* ui = engine::FindObjectOfType<UIManager>();
  ui->ShowUI(MenuScene::kModeSelection);
  Frames(1);
  ui->ShowUI(MenuScene::kMainMenu);
  RunFor(3);
  EXPECT_EQ(shown, 1);
}

TEST_F(MenuPromotionTest, TheMainMenuAndTheGarageCarryAnIconSlot) {
  OpenMenu();
  for (const int panel : {MenuScene::kMainMenu, MenuScene::kGarage}) {
    SCOPED_TRACE(MenuScene::kPanelNames[panel]);
    engine::FindObjectOfType<UIManager>()->ShowUI(panel);
    Frames(1);
    engine::GameObject* root = engine::Find(MenuScene::kPanelNames[panel]);
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->transform().Find(kAdIconSlotName));
  }
}
