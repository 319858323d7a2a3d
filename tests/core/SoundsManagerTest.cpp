// The sound manager: its outputs and clips, the saved settings at start, the switches that gate the
// levels, the accelerator feedback and the play operations.
#include "support/GameHarness.h"

// Each test writes a record, boots scene 0 from it and then drives the manager. Checks read three
// places that can differ: the volume of the output, the level the manager holds, and the saved
// record. A switched-off output is at 0 while its level and record keep their values.
class SoundsManagerTest : public GameHarness {
 protected:
  // Boots with these saved sound settings.
  void BootWith(bool gameAudio, bool gameSound, float soundVolume, float musicVolume) {
    // The record has to be on disk before scene 0 loads, because the start reads its volumes and
    // switches from there.
    Prefs_Data p = MakeDefaultRecord();
    p.firstRun = false;
    p.gameAudio = gameAudio;
    p.gameSound = gameSound;
    p.soundVolume = soundVolume;
    p.musicVolume = musicVolume;
    WriteSave(p);
    engine::Engine::Get().LoadSceneImmediately(0);
    Frames(1);
    // Pending delayed calls are dropped so that none fires in a test that runs time forward.
    GM().CancelInvoke();
    // Sounds noted during the boot are forgotten; later checks see only what the test itself
    // caused.
    sounds.clear();
  }
};

TEST_F(SoundsManagerTest, OutputsAreChildrenOfTheStartupObjectAndEveryNamedClipIsFound) {
  BootWith(true, true, 1, 0.4f);
  SoundsManager& sm = SM();
  ASSERT_NE(sm.soundSource, nullptr);
  ASSERT_NE(sm.musicSource, nullptr);
  EXPECT_EQ(sm.soundSource->gameObject().name, "SoundSource");
  EXPECT_EQ(sm.musicSource->gameObject().name, "MusicSource");
  EXPECT_EQ(sm.soundSource->transform().parent(), &sm.transform());
  EXPECT_TRUE(sm.musicSource->loop);
  EXPECT_FALSE(sm.soundSource->loop);
  // Pairing each field with its expected name also catches a field that holds another field's
  // clip, which a null check alone would miss.
  const std::pair<const engine::AudioClip*, const char*> clips[] = {
      {sm.menuBG, "menuBG"},
      {sm.gameBG, "gameBG"},
      {sm.buttonPress, "buttonPress"},
      {sm.levelComplete, "levelComplete"},
      {sm.levelFail, "levelFail"},
      {sm.countdownTimer3, "countdownTimer3"},
      {sm.countdownTimer2, "countdownTimer2"},
      {sm.countdownTimer1, "countdownTimer1"},
      {sm.countdownTimerEnd, "countdownTimerEnd"},
      {sm.countdownBg, "countdownBg"},
      {sm.CheckPoint, "CheckPoint"},
      {sm.Back_From_Menu, "Back_From_Menu"},
      {sm.Scroll, "Scroll"},
      {sm.Car_select, "Car_select"},
      {sm.Menu_Enter, "Menu_Enter"},
      {sm.Menu_Option, "Menu_Option"},
      {sm.Start_Race_Sound, "Start_Race_Sound"},
      {sm.coinEffect, "coinEffect"},
      {sm.singleCoinsSound, "singleCoinsSound"},
      {sm.goodJobVocal, "goodJobVocal"},
      {sm.tryAgainVocal, "tryAgainVocal"},
      {sm.dailyrewardVocalSoundEffect, "dailyrewardVocalSoundEffect"},
      {sm.AreYouReady, "AreYouReady"},
  };
  for (auto [clip, name] : clips) {
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->name, name);
  }
  // The size is asserted first because the next check indexes the last entry; a shorter list must
  // end the test there.
  ASSERT_EQ(sm.AppSounds.size(), 5u);
  EXPECT_EQ(sm.AppSounds[4]->name, "AppSounds4");
  ASSERT_EQ(sm.startAnimationSound.size(), 3u);
  EXPECT_EQ(sm.startAnimationSound[0]->name, "startAnimationSound0");
}

TEST_F(SoundsManagerTest, StartPlaysTheSavedVolumesThroughTheSavedSwitches) {
  struct Case {
    bool gameAudio, gameSound;
    float soundVolume, musicVolume;
  };
  // The four cases cover each combination of the two switches. In the second, music is off with
  // 0.4 saved: its output must read 0 while MusicLevel still gives 0.4, and the sound output plays
  // at 0.7.
  const Case cases[] = {
      {true, true, 1, 0.4f}, {false, true, 0.7f, 0.4f}, {true, false, 0.3f, 0.9f}, {false, false, 0.5f, 0.6f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.gameAudio << c.gameSound << " " << c.soundVolume << " " << c.musicVolume);
    BootWith(c.gameAudio, c.gameSound, c.soundVolume, c.musicVolume);
    // A switched-off output stays silent at every start; its level is still the saved one.
    EXPECT_FLOAT_EQ(SM().soundSource->volume(), c.gameSound ? c.soundVolume : 0);
    EXPECT_FLOAT_EQ(SM().musicSource->volume(), c.gameAudio ? c.musicVolume : 0);
    EXPECT_FLOAT_EQ(SM().SoundLevel(), c.soundVolume);
    EXPECT_FLOAT_EQ(SM().MusicLevel(), c.musicVolume);
    EXPECT_EQ(Prefs().gameAudio, c.gameAudio);
    EXPECT_EQ(Prefs().gameSound, c.gameSound);
    // The next case boots from nothing, so engine and toolbox are reset and the scenes set up
    // again before BootWith loads scene 0.
    engine::Engine::Reset();
    Toolbox::ResetForTests();
    SetUpScenes();
  }
}

TEST_F(SoundsManagerTest, AcceleratorLowersTheMusicAndReleaseReturnsToTheSavedVolume) {
  BootWith(true, true, 1, 0.4f);
  SM().HudAccelHandingStatus(true);
  // From the saved 0.4 one press leads to 0.2 and the next to 0. These two checks allow for float
  // rounding; the third press must give exactly 0, not a negative volume.
  EXPECT_NEAR(SM().musicSource->volume(), 0.2f, 1e-6);
  SM().HudAccelHandingStatus(true);  // a second press goes lower still
  EXPECT_NEAR(SM().musicSource->volume(), 0.0f, 1e-6);
  SM().HudAccelHandingStatus(true);  // clamped at 0
  EXPECT_EQ(SM().musicSource->volume(), 0.0f);
  SM().HudAccelHandingStatus(false);
  EXPECT_FLOAT_EQ(SM().musicSource->volume(), 0.4f);
  // Release goes to the saved volume even when the output was elsewhere.
  SM().Set_MusicVolume(0.9f);
  // The output goes from 0.9 straight to 0.4. Release therefore reads the saved volume and does
  // not add back what a press took off.
  SM().HudAccelHandingStatus(false);
  EXPECT_FLOAT_EQ(SM().musicSource->volume(), 0.4f);
}

TEST_F(SoundsManagerTest, AcceleratorNeverBringsSwitchedOffMusicBack) {
  BootWith(false, true, 1, 0.4f);
  SM().HudAccelHandingStatus(true);
  SM().HudAccelHandingStatus(false);
  EXPECT_EQ(SM().musicSource->volume(), 0.0f);
  // Neither the press nor the release before this leaves a trace: switching the music on gives the
  // saved 0.4.
  SM().Set_MusicStatus(true);
  EXPECT_FLOAT_EQ(SM().musicSource->volume(), 0.4f);
}

TEST_F(SoundsManagerTest, SwitchesGateTheLevelsAndVolumeSettersLeaveTheRecord) {
  BootWith(true, true, 1, 0.4f);
  SM().Set_MusicStatus(false);
  SM().Set_SoundStatus(false);
  EXPECT_EQ(SM().musicSource->volume(), 0.0f);
  EXPECT_EQ(SM().soundSource->volume(), 0.0f);
  // The status setters write their switch into the record at once, unlike the volume setters
  // checked further down.
  EXPECT_FALSE(Prefs().gameAudio);
  EXPECT_FALSE(Prefs().gameSound);
  SM().Set_MusicStatus(true);
  EXPECT_FLOAT_EQ(SM().musicSource->volume(), 0.4f);  // the saved level, not full volume
  EXPECT_TRUE(Prefs().gameAudio);

  // A level set while switched off is kept silent and played once switched on.
  SM().Set_SoundVolume(0.25f);
  EXPECT_EQ(SM().soundSource->volume(), 0.0f);
  EXPECT_FLOAT_EQ(SM().SoundLevel(), 0.25f);
  SM().Set_SoundStatus(true);
  EXPECT_FLOAT_EQ(SM().soundSource->volume(), 0.25f);
  // A level above 1 is clamped before it is kept, so both the output and MusicLevel report 1 and
  // not 1.5.
  SM().Set_MusicVolume(1.5f);
  EXPECT_EQ(SM().musicSource->volume(), 1.0f);
  EXPECT_EQ(SM().MusicLevel(), 1.0f);
  // The record still holds 1 and 0.4 although 0.25 and 1.5 were set above: volume setters change
  // only the running levels.
  EXPECT_FLOAT_EQ(Prefs().soundVolume, 1);
  EXPECT_FLOAT_EQ(Prefs().musicVolume, 0.4f);
}

TEST_F(SoundsManagerTest, EffectsOverlapUnlessStoppedFirstAndMusicRestarts) {
  BootWith(true, true, 1, 0.4f);
  SoundsManager& sm = SM();
  sm.PlaySound(sm.levelComplete);
  sm.PlaySound(sm.goodJobVocal);
  EXPECT_EQ(sm.soundSource->voices().size(), 2u);
  // Two voices are sounding here. Exactly one may remain, and it must be the new clip, so the stop
  // comes before the play.
  sm.PlaySoundAfterStop(sm.CheckPoint);
  ASSERT_EQ(sm.soundSource->voices().size(), 1u);
  EXPECT_EQ(sm.soundSource->voices()[0].clip, sm.CheckPoint);
  sm.Stop_PlayingSound();
  EXPECT_TRUE(sm.soundSource->voices().empty());
  sm.PlaySound(nullptr);  // an absent clip plays nothing
  EXPECT_TRUE(sm.soundSource->voices().empty());

  sm.PlayMusic_Game();
  // The second of play moves the position well past 0, without which the restart below could not
  // be told from music that never moved.
  RunFor(1);
  EXPECT_GT(sm.musicSource->time(), 0.5f);
  sm.PlayMusic_Game();
  EXPECT_EQ(sm.musicSource->time(), 0.0f);
  EXPECT_EQ(sm.musicSource->clip, sm.gameBG);
  sm.PlayMusic_Menu();
  EXPECT_EQ(sm.musicSource->clip, sm.menuBG);
  EXPECT_TRUE(sm.musicSource->isPlaying());

  sm.PlaySound(sm.countdownBg);
  sm.Pause();
  EXPECT_TRUE(sm.musicSource->isPaused());
  EXPECT_TRUE(sm.soundSource->isPaused());
  sm.UnPause();
  EXPECT_TRUE(sm.musicSource->isPlaying());
  EXPECT_FALSE(sm.soundSource->isPaused());
}

TEST_F(SoundsManagerTest, PauseTakesWhenNothingPlaysAndEffectsWhilePausedDoNotPileUp) {
  BootWith(true, true, 1, 0.4f);
  SoundsManager& sm = SM();
  sm.Stop_PlayingSound();
  sm.Pause();
  // The outputs are paused at this point, yet a fresh play must sound without an UnPause.
  sm.PlayMusic_Menu();  // starting the music anew is a start, not a resume
  EXPECT_TRUE(sm.musicSource->isPlaying());
  sm.Pause();
  sounds.clear();
  // Effects asked for during a pause are dropped, not queued: no sound is noted now, and no voice
  // turns up after UnPause.
  for (int i = 0; i < 3; ++i) sm.PlaySound(sm.buttonPress);
  EXPECT_TRUE(sounds.empty());
  RunFor(1);
  sm.UnPause();
  EXPECT_TRUE(sm.soundSource->voices().empty());
  // A whole second ran during the pause, so a position still near 0 shows that the music was held;
  // otherwise it would be near 1.
  EXPECT_NEAR(sm.musicSource->time(), 0, 0.02);  // held where it was
  // Dropping effects ends with the pause, and the next one gets its voice.
  sm.PlaySound(sm.buttonPress);
  EXPECT_EQ(sm.soundSource->voices().size(), 1u);
}
