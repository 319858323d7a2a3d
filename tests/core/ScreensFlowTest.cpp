// Start-up flows with the real screens: the first run's consent dialog, the menu behind the loading
// screen, and the silence while that screen is up.
#include "menus/PrivacyPolicyListner.h"
#include "support/GameHarness.h"

class ScreensFlowTest : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    keepStartupSequence = true;
  }
};

TEST_F(ScreensFlowTest, FirstRunShowsTheConsentDialogAfterFifteenSecondsAndNoMenuUntilAnswered) {
  Boot(/*firstRun=*/true);
  RunFor(14.9);
  EXPECT_EQ(Count("UI/PrivacyPolicy"), 0);
  RunFor(0.2);
  EXPECT_EQ(Count("UI/PrivacyPolicy"), 1);
  EXPECT_EQ(Screens(), std::vector<std::string>{"UI/PrivacyPolicy"});
  RunFor(60);
  EXPECT_EQ(ActiveScene(), 0);
  EXPECT_EQ(Count("UI/Loading"), 0);

  // The answer: the loading screen comes up silent over the old scene, the menu replaces both.
  created.clear();
  engine::FindObjectOfType<PrivacyPolicyListner>()->OnPress_Yes();
  EXPECT_EQ(created, std::vector<std::string>{"UI/Loading"});
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
  EXPECT_EQ(ActiveScene(), 0);
  Frames(1);
  EXPECT_EQ(ActiveScene(), 1);
  EXPECT_EQ(Count("UI/Loading"), 0);
  EXPECT_EQ(Count("UI/PrivacyPolicy"), 0);
  EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
  EXPECT_TRUE(Screens().empty());
  EXPECT_TRUE(Prefs().userConsent);
  EXPECT_FALSE(Prefs().firstRun);
}

TEST_F(ScreensFlowTest, LaterRunLoadsTheMenuBehindTheLoadingScreenAfterFifteenSeconds) {
  Boot(/*firstRun=*/false);
  RunFor(14.9);
  EXPECT_EQ(ActiveScene(), 0);
  RunFor(0.2);
  EXPECT_EQ(ActiveScene(), 1);
  EXPECT_EQ(std::count(created.begin(), created.end(), "UI/Loading"), 1);
  EXPECT_EQ(Count("UI/PrivacyPolicy"), 0);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
}
