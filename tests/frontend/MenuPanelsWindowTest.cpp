// Each panel of the menu scene drawn in an offscreen window with the default save: a picture that is
// neither blank nor the same as the panel before it, with its labels in white. Runs with the window
// tests (CTest "window.frontend").
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "core/UIManager.h"
#include "frontend/Desktop.h"
#include "frontend/Pictures.h"
#include "menus/MenuScene.h"
#include "support/GameHarness.h"

namespace {
int Differing(const frontend::Picture& a, const frontend::Picture& b) {
  int n = 0;
  for (int y = 0; y < a.height; y += 5)
    for (int x = 0; x < a.width; x += 5) n += a.Pixel(x, y) != b.Pixel(x, y);
  return n;
}
int WhitePixels(const frontend::Picture& p) {
  int n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) n += (p.Pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
  return n;
}
}  // namespace

class MenuWindow : public GameHarness {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    GameHarness::SetUp();
  }
  void TearDown() override {
    GameHarness::TearDown();
    unsetenv("SDL_VIDEODRIVER");
  }
};

TEST_F(MenuWindow, EveryPanelIsDrawnAndDiffersFromTheOneBefore) {
  Boot();
  RegisterMenuScene();
  engine::Engine::Get().LoadSceneImmediately(1);
  Frames(1);
  frontend::DesktopOptions o;
  o.frames = 1;
  frontend::DesktopSession session(o);
  ASSERT_TRUE(session.ok());
  auto* ui = engine::FindObjectOfType<UIManager>();
  ASSERT_NE(ui, nullptr);
  std::optional<frontend::Picture> before;
  for (int panel = 0; panel < MenuScene::kPanelCount; ++panel) {
    SCOPED_TRACE(MenuScene::kPanelNames[panel]);
    ui->ShowUI(panel);
    // The overlays the panels open by themselves (daily reward, mega offer) are not what is tested.
    for (const char* path : {"UI/DailyReward", "UI/MegaOfferVelcora"})
      while (engine::GameObject* overlay = Instance(path)) engine::Destroy(overlay);
    for (int f = 0; f < 3; ++f) ASSERT_TRUE(session.Frame(1.0 / 60));
    const std::string png = (dir / (std::string(MenuScene::kPanelNames[panel]) + ".png")).string();
    ASSERT_TRUE(session.Screenshot(png));
    std::string error;
    auto shot = frontend::LoadPng(png, &error);
    ASSERT_TRUE(shot) << error;
    std::set<std::uint32_t> colours;
    for (int y = 0; y < shot->height; y += 7)
      for (int x = 0; x < shot->width; x += 7) colours.insert(shot->Pixel(x, y));
    EXPECT_GT(colours.size(), 8u) << "a blank picture";
    EXPECT_GT(WhitePixels(*shot), 200) << "no labels";
    if (before) {
      EXPECT_GT(Differing(*before, *shot), 2000) << "the same picture as the panel before";
    }
    before = std::move(shot);
  }
}
