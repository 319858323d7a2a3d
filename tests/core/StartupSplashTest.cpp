// The start-up splash moves while the start-up sequence waits, so the wait does not look hung.
#include <set>

#include "core/StartupScene.h"
#include "platform/Engine.h"
#include "platform/ui/UI.h"
#include "save/SaveTestSupport.h"

class StartupSplashTest : public SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    RegisterCoreScenes();
  }
};

TEST_F(StartupSplashTest, TheLoadingLightSweepsInsideItsBarEvenAtTimeScaleZero) {
  engine::Engine::Get().LoadSceneImmediately(0);
  engine::Engine::Get().SetTimeScale(0);
  const auto* bar = engine::Find("LoadingBar")->GetComponent<engine::RectTransform>();
  const auto* light = engine::Find("LoadingLight")->GetComponent<engine::RectTransform>();
  std::set<int> places;
  for (int frame = 0; frame < 120; ++frame) {  // two seconds: there and back at least once
    Frames(1);
    const engine::Rect l = light->WorldRect(), b = bar->WorldRect();
    EXPECT_GE(l.x, b.x - 0.5f) << "frame " << frame;
    EXPECT_LE(l.xMax(), b.xMax() + 0.5f) << "frame " << frame;
    places.insert(static_cast<int>(l.x / 10));
  }
  EXPECT_GT(places.size(), 20u) << "the light stood still";
  EXPECT_TRUE(places.count(static_cast<int>(bar->WorldRect().x / 10))) << "it never reached the left end";
}
