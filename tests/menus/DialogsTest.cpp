// The small dialogs: settings, quit, rate-us, privacy consent and its withdrawal, language panel.
#include "menus/RateUsListner.h"
#include "menus/SettingsListner.h"
#include "support/GameHarness.h"

// Works each small dialog through the operations bound to its controls and checks what that leaves
// behind: preferences, volumes, opened links, log lines and the screens still present. A test
// boots the harness, has GM() create a dialog, runs a frame and then presses, slides or switches
// by operation name. What the harness records (sounds, links, saves, log) piles up during a test,
// so it is cleared just before a step whose effect is counted alone.
class DialogsTest : public GameHarness {
 protected:
  // Finds the slider by its bound operation, so the wiring is tested along with the handler.
  // Exactly one match is required, and a failed ASSERT leaves only this helper while the calling
  // test goes on.
  void Slide(const std::string& op, float v) {
    auto sliders = engine::UI::SlidersBoundTo(op);
    ASSERT_EQ(sliders.size(), 1u);
    sliders[0]->SetValue(v);
  }
  void Switch(const std::string& op, bool on) {
    auto toggles = engine::UI::TogglesBoundTo(op);
    ASSERT_EQ(toggles.size(), 1u);
    toggles[0]->SetIsOn(on);
  }
};

TEST_F(DialogsTest, SettingsShowTheOutputsAndTheVersionAndTheSlidersStoreTheirValue) {
  Boot();
  SM().Set_SoundVolume(0.6f);
  GM().InstantiateUI_Settings();
  Frames(1);
  auto* s = engine::FindObjectOfType<SettingsListner>();
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->soundSlider->value(), 0.6f);
  EXPECT_FLOAT_EQ(s->musicSlider->value(), 0.4f);
  EXPECT_EQ(s->versionTxt->text, "V" + engine::Application::version());
  // The record still holds 1 although the output is at 0.6, so Set_SoundVolume changes the output
  // without touching the preferences.
  EXPECT_FLOAT_EQ(Prefs().soundVolume, 1);  // showing the values stores nothing

  Slide("OnSoundSliderValueChange", 0);
  EXPECT_EQ(SM().soundSource->volume(), 0.0f);
  EXPECT_EQ(Prefs().soundVolume, 0.0f);
  Slide("OnMusicSliderValueChange", 0.8f);
  EXPECT_FLOAT_EQ(SM().musicSource->volume(), 0.8f);
  EXPECT_FLOAT_EQ(Prefs().musicVolume, 0.8f);

  // The switches act on the outputs and the record, not on the sliders.
  Switch("OnPress_Music", false);
  EXPECT_EQ(SM().musicSource->volume(), 0.0f);
  EXPECT_FALSE(Prefs().gameAudio);
  EXPECT_FLOAT_EQ(s->musicSlider->value(), 0.8f);
  // The sound slider was left at 0 above, so off and on again must give 0, neither the 0.6 set at
  // the start nor full volume.
  Switch("OnPress_Sound", false);
  Switch("OnPress_Sound", true);
  EXPECT_EQ(SM().soundSource->volume(), 0.0f);  // back at the slider's level
  EXPECT_FLOAT_EQ(s->soundSlider->value(), 0);

  sounds.clear();
  Press("OnPress_PrivacyPolicy");
  EXPECT_EQ(links, std::vector<std::string>{GameLinks::Get().privacyPolicy});
  Press("OnPress_RestorePurchase");
  Press("OnPress_Close");
  // One click each for the privacy link, the restore and the close, counted from the clear above.
  EXPECT_EQ(SoundCount("SoundSource:buttonPress"), 3);
  Frames(1);
  EXPECT_EQ(Count("UI/Settings"), 0);
}

TEST_F(DialogsTest, WithdrawingConsentAsksFirstAndAnsweringReloadsTheMenu) {
  Boot();
  GM().InstantiateUI_Settings();
  Frames(1);
  Press("OnPress_Withdraw");
  EXPECT_EQ(Count("UI/Sure"), 1);
  Press("OnPress_No");
  EXPECT_TRUE(Logged("Analytic | Sure_Press_No"));
  Frames(1);
  EXPECT_EQ(Count("UI/Sure"), 0);
  EXPECT_EQ(Count("UI/PrivacyPolicy"), 0);

  Press("OnPress_Withdraw");
  Press("OnPress_Yes");
  EXPECT_TRUE(Logged("Analytic | Sure_Press_Yes"));
  EXPECT_EQ(Count("UI/PrivacyPolicy"), 1);
  Frames(1);
  EXPECT_EQ(Count("UI/Sure"), 0);
  // Set by hand so that the refusal has something to clear; otherwise the check for false could
  // pass without any work done.
  Prefs().userConsent = true;
  saves = 0;
  // The "Sure" box is gone by now, so this "No" is the consent dialog's own.
  Press("OnPress_No");
  EXPECT_FALSE(Prefs().userConsent);
  EXPECT_FALSE(Prefs().firstRun);  // already clear, cleared again
  EXPECT_EQ(saves, 1);
  Frames(1);
  EXPECT_EQ(ActiveScene(), 1);
}

TEST_F(DialogsTest, PrivacyAnswerAndTheClearedFirstRunReachTheSameSave) {
  Boot(/*firstRun=*/true);
  ASSERT_TRUE(Prefs().firstRun);
  GM().InstantiateUI_PrivacyPolicy();
  Frames(1);
  sounds.clear();
  Press("OnPress_PrivacyLink");
  EXPECT_EQ(links, std::vector<std::string>{GameLinks::Get().privacyPolicy});
  Press("OnPress_Yes");
  EXPECT_TRUE(Prefs().userConsent);
  EXPECT_FALSE(Prefs().firstRun);
  EXPECT_TRUE(sounds.empty());  // the consent dialog plays no click
  // Decoded from the written save rather than read from Prefs(), which proves that both changes
  // were made before the save was written.
  Prefs_Data saved;
  ASSERT_TRUE(PrefsRecord::Decode(ReadSave(), saved, nullptr));
  EXPECT_TRUE(saved.userConsent);
  EXPECT_FALSE(saved.firstRun);  // a crash right after the answer does not ask again
}

TEST_F(DialogsTest, RateUsWithNoThreeAndFiveStars) {
  Boot();
  struct Case {
    int stars;  // 0: none chosen
    bool feedbackShown, dialogStays, linkOpened;
  };
  // No star leaves the dialog open and opens nothing; three stars bring up the feedback panel over
  // the open dialog; five close it and open the store link.
  const Case cases[] = {{0, false, true, false}, {3, true, true, false}, {5, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stars);
    // All cases share one Boot, so the rating left by the three-star case would otherwise carry
    // over to the next.
    Prefs().appRated = false;
    links.clear();
    created.clear();
    GM().InstantiateUI_RateUs();
    Frames(1);
    auto* r = engine::FindObjectOfType<RateUsListner>();
    ASSERT_NE(r, nullptr);
    if (c.stars > 0) Press("RateStar", c.stars);
    EXPECT_EQ(Prefs().appRated, c.stars > 0);
    int shown = 0;
    for (engine::GameObject* star : r->FillStars) shown += star->activeSelf();
    EXPECT_EQ(shown, c.stars);
    // Taken before the press because five stars destroy the dialog during it. The Ref can then be
    // tested for a living object, where reading r->feedBackBG would go through a deleted
    // component.
    engine::Ref<engine::GameObject> feedback(r->feedBackBG);
    sounds.clear();
    Press("OnPress_Rate");  // runs the frame that removes a closed dialog
    EXPECT_EQ(SoundCount("SoundSource:buttonPress"), 1);
    EXPECT_EQ(feedback && feedback->activeSelf(), c.feedbackShown);
    EXPECT_EQ(Count("UI/RateUs"), c.dialogStays ? 1 : 0);
    EXPECT_EQ(links,
              c.linkOpened
                  ? std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.example.stuntdrive"}
                  : std::vector<std::string>{});
    // Every way out continues to the level-complete screen.
    const bool toLevelComplete = std::count(created.begin(), created.end(), "UI/LevelComplete") ||
                                 Logged("Missing resource: 'UI/LevelComplete'");
    // At this point only five stars have moved on; the other two cases leave through the buttons
    // below.
    EXPECT_EQ(toLevelComplete, !c.dialogStays);
    if (c.feedbackShown) {
      Press("BeckFromFB");
    } else if (c.dialogStays) {
      Press("OnPress_Close");
    }
    Frames(1);
    EXPECT_EQ(Count("UI/RateUs"), 0);
    // Leaving may log the missing level-complete screen, and the next case would take that old
    // line for its own.
    log.clear();
  }
}

TEST_F(DialogsTest, RateStarOutsideOneToFiveOnlyMarksTheGameRated) {
  Boot();
  GM().InstantiateUI_RateUs();
  Frames(1);
  auto* r = engine::FindObjectOfType<RateUsListner>();
  r->RateStar(4);
  r->RateStar(9);
  // The 9 is ignored and the earlier 4 stands, rather than being clamped to 5 or reset to 0.
  EXPECT_EQ(r->StarCheck(), 4);
  r->initStar(7);  // more than five shows all five
  for (engine::GameObject* star : r->FillStars) EXPECT_TRUE(star->activeSelf());
}

TEST_F(DialogsTest, QuitYesSavesAndEndsTheRunNoCloses) {
  Boot();
  GM().InstantiateUI_Quit();
  Frames(1);
  Press("OnPress_CP1");
  EXPECT_EQ(links, std::vector<std::string>{GameLinks::Get().developerPage});
  Press("OnPress_No");
  Frames(1);
  EXPECT_EQ(Count("UI/Quit"), 0);
  EXPECT_FALSE(engine::Engine::Get().quitRequested());

  GM().InstantiateUI_Quit();
  Frames(1);
  // Zeroed after the first dialog, so the one save counted belongs to "Yes".
  saves = 0;
  Press("OnPress_Yes");
  EXPECT_TRUE(engine::Engine::Get().quitRequested());
  EXPECT_EQ(saves, 1);
}

TEST_F(DialogsTest, EachDialogsBackOrCloseIsItsCancelButtonAndTheConsentQuestionHasNone) {
  Boot();
  const std::pair<const char*, const char*> cases[] = {
      {"UI/Settings", "OnPress_Close"},
      {"UI/Quit", "OnPress_No"},
      {"UI/RateUs", "OnPress_Close"},
      {"UI/Sure", "OnPress_No"},
      {"UI/LanguagePanel", "OnPress_Back"},
      {"UI/Message", "OnPress_Okay"},
      {"UI/PrivacyPolicy", ""},
      {"UI/Waiting", ""},
  };
  for (auto [path, cancelOp] : cases) {
    SCOPED_TRACE(path);
    engine::GameObject* screen = engine::Resources::Instantiate(path);
    ASSERT_NE(screen, nullptr);
    std::vector<std::string> cancels;
    for (engine::Button* b : screen->GetComponentsInChildren<engine::Button>(true))
      if (b->cancel)
        for (const engine::Binding& binding : b->onClick) cancels.push_back(binding.operation);
    // Compares the whole list, so a second cancel button, or a second operation bound to the same
    // one, fails as well as a wrong name.
    EXPECT_EQ(cancels, *cancelOp ? std::vector<std::string>{cancelOp} : std::vector<std::string>{});
    engine::Destroy(screen);
    Frames(1);
  }
}

TEST_F(DialogsTest, LanguagePanelGoesBack) {
  Boot();
  GM().InstantiateUI_LanguagePanel();
  Frames(1);
  Press("OnPress_Back");
  // Nothing is cleared beforehand, so this also shows that booting and opening the panel play no
  // button click.
  EXPECT_EQ(SoundCount("SoundSource:buttonPress"), 1);
  Frames(1);
  EXPECT_EQ(Count("UI/LanguagePanel"), 0);
}
