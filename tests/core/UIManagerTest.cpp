// The panel sequencer on a menu scene of plain panels: opening with "FirstTime", moving forward and
// back, the direct jumps, the horse mode's fake loading and the start of the level past the end.
#include "core/UIManager.h"
#include "platform/PlayerPrefs.h"
#include "support/GameHarness.h"

// Builds menu scene 1 in code. Every panel and HorseLevels start switched off, so whatever a test
// finds on was switched on by the UIManager.
class UIManagerTest : public GameHarness {
 protected:
  static constexpr int kPanels = 4;

  void SetUp() override {
    GameHarness::SetUp();
    engine::Engine::Get().RegisterScene(1, "Menu", [] {
      engine::Construct([] {
        engine::GameObject* root = engine::CreateGameObject("UIManager");
        auto* ui = root->AddComponent<UIManager>();
        for (int i = 0; i < kPanels; ++i) {
          engine::GameObject* panel = engine::CreateGameObject("Panel" + std::to_string(i), &root->transform());
          panel->SetActive(false);
          ui->uiList.push_back(panel);
        }
        // HorseLevels stays out of uiList, so Shown() never counts it and the horse test reads its
        // state directly.
        ui->HorseLevels = engine::CreateGameObject("HorseLevels", &root->transform());
        ui->HorseLevels->SetActive(false);
        return root;
      });
    });
  }

  // Each call loads the scene again and looks ui up afresh, since the UIManager of the previous
  // menu goes away with its scene.
  void OpenMenu() {
    GM().Load_MenuScene(false);
    Frames(2);
    ASSERT_EQ(ActiveScene(), 1);
    ui = engine::FindObjectOfType<UIManager>();
    ASSERT_NE(ui, nullptr);
  }
  // The panels switched on, by index.
  std::vector<int> Shown() const {
    std::vector<int> on;
    for (int i = 0; i < kPanels; ++i)
      if (ui->uiList[static_cast<size_t>(i)]->activeSelf()) on.push_back(i);
    return on;
  }

  UIManager* ui = nullptr;
};

TEST_F(UIManagerTest, FirstVisitOpensOnPanelZeroAndEveryLaterVisitOnPanelTwo) {
  Boot();
  // The flag goes from 0 to 1 during the first visit, and that decides between panel 0 and panel
  // 2.
  ASSERT_EQ(engine::PlayerPrefs::GetInt("FirstTime"), 0);
  OpenMenu();
  EXPECT_EQ(Shown(), std::vector<int>{0});
  EXPECT_EQ(ui->curUiIndex, 0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("FirstTime"), 1);
  EXPECT_EQ(SM().musicSource->clip, SM().menuBG);
  EXPECT_TRUE(SM().musicSource->isPlaying());
  // Two more visits show that the choice stays on panel 2 and does not alternate.
  for (int visit = 0; visit < 2; ++visit) {
    OpenMenu();
    EXPECT_EQ(Shown(), std::vector<int>{2});
    EXPECT_EQ(ui->curUiIndex, 2);
  }
}

TEST_F(UIManagerTest, BackAtTheFirstPanelStaysAndForwardAndBackMoveOnePanel) {
  Boot();
  OpenMenu();
  // Back at index 0 neither wraps round to panel 3 nor switches panel 0 off.
  ui->ShowPrevUI();
  EXPECT_EQ(Shown(), std::vector<int>{0});
  EXPECT_EQ(ui->curUiIndex, 0);
  ui->ShowNextUI();
  ui->ShowNextUI();
  EXPECT_EQ(Shown(), std::vector<int>{2});
  ui->ShowPrevUI();
  EXPECT_EQ(Shown(), std::vector<int>{1});
  EXPECT_EQ(ui->curUIObj.get(), ui->uiList[1]);
}

TEST_F(UIManagerTest, ForwardPastTheLastPanelLoadsTheGameBehindTheLoadingScreenAndSaves) {
  Boot();
  OpenMenu();
  ui->ShowUI(kPanels - 1);
  // Cleared after the menu has opened, so the counts below cover the single forward step from
  // index 3.
  saves = 0;
  created.clear();
  ui->ShowNextUI();
  EXPECT_EQ(created, std::vector<std::string>{"UI/Loading"});
  EXPECT_EQ(saves, 1);
  // A Ref can be tested after its object is destroyed. It has to be taken before the frame that
  // unloads the menu, because ui is dangling afterwards.
  engine::Ref<engine::GameObject> menu(&ui->gameObject());
  Frames(1);
  EXPECT_FALSE(menu);
  EXPECT_EQ(ActiveScene(), 2);
  EXPECT_EQ(engine::FindObjectOfType<UIManager>(true), nullptr);
}

TEST_F(UIManagerTest, DirectJumpsSetTheShopFlagAndShowingTheShownPanelKeepsItOn) {
  Boot();
  OpenMenu();
  // The shop jump sets the flag, and the other two jumps clear it even when the panel shown does
  // not change.
  ui->DirectShowShop();
  EXPECT_TRUE(ui->DirectShowingShop());
  EXPECT_EQ(Shown(), std::vector<int>{2});
  ui->DirectShowShopAfterLevelComplete();  // already on the garage
  EXPECT_FALSE(ui->DirectShowingShop());
  EXPECT_EQ(Shown(), std::vector<int>{2});
  ui->DirectShowShop();
  ui->DirectShowMain();
  EXPECT_FALSE(ui->DirectShowingShop());
  EXPECT_EQ(Shown(), std::vector<int>{0});
  ui->ShowUI(kPanels);  // outside the list: refused, nothing changes
  EXPECT_EQ(Shown(), std::vector<int>{0});
  EXPECT_TRUE(Logged("UIManager: no panel 4"));
}

TEST_F(UIManagerTest, HorseModeShowsItsPanelAfterTheEightSecondFakeLoading) {
  Boot();
  OpenMenu();
  sounds.clear();
  ui->HorseMode();
  EXPECT_EQ(SoundCount("SoundSource:buttonPress"), 1);
  EXPECT_EQ(Count("UI/FakeLoading"), 1);
  // 7.9 and then 0.2 more seconds make 8.1, so the two checks lie on either side of the eight
  // second mark.
  RunFor(7.9);
  EXPECT_FALSE(ui->HorseLevels->activeSelf());
  EXPECT_EQ(Count("UI/FakeLoading"), 1);
  RunFor(0.2);
  EXPECT_TRUE(ui->HorseLevels->activeSelf());
  EXPECT_EQ(Count("UI/FakeLoading"), 0);
  EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
}

TEST_F(UIManagerTest, OnclickPlaysTheNamedClip) {
  Boot();
  OpenMenu();
  sounds.clear();
  ui->CallOperation("Onclick", std::string("Menu_Option"));
  // An unknown clip name adds no sound, which leaves exactly one entry in the list.
  ui->CallOperation("Onclick", std::string("NoSuchClip"));
  EXPECT_EQ(sounds, std::vector<std::string>{"SoundSource:Menu_Option"});
}
