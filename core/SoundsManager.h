#pragma once
// The game-wide sound and music player on the start-up object: an effects output on which short
// clips overlap, a music output with one looping clip, and the game's named clips.
//
// Each output has a switch and a level. The switch gates the output (off: silent); the level is what
// it plays at while on, set by the saved volume at start, the settings sliders and the volume
// operations. Switching on returns to the level, so the slider and the sound always agree.
#include <vector>

#include "platform/Object.h"

namespace engine {
struct AudioClip;
class AudioSource;
}  // namespace engine

class SoundsManager : public engine::Behaviour {
 public:
  SoundsManager();

  // Adds the manager to the start-up object; at Awake it finds or makes its two outputs, the child
  // objects "SoundSource" and "MusicSource" (the music one looping).
  static SoundsManager* AddTo(engine::GameObject& startupObject);

  // The levels when there is no save record to take them from.
  float defaultSoundSourceVolume = 1.0f;
  float defaultMusicSourceVolume = 1.0f;
  engine::AudioSource* soundSource = nullptr;
  engine::AudioSource* musicSource = nullptr;

  // Looked up by name in the clip catalogue at Awake; an absent clip stays null and plays nothing.
  const engine::AudioClip* menuBG = nullptr;
  const engine::AudioClip* gameBG = nullptr;
  const engine::AudioClip* buttonPress = nullptr;
  const engine::AudioClip* levelComplete = nullptr;
  const engine::AudioClip* levelFail = nullptr;
  const engine::AudioClip* countdownTimer3 = nullptr;
  const engine::AudioClip* countdownTimer2 = nullptr;
  const engine::AudioClip* countdownTimer1 = nullptr;
  const engine::AudioClip* countdownTimerEnd = nullptr;
  const engine::AudioClip* countdownBg = nullptr;
  const engine::AudioClip* CheckPoint = nullptr;
  const engine::AudioClip* Back_From_Menu = nullptr;
  const engine::AudioClip* Scroll = nullptr;
  const engine::AudioClip* Car_select = nullptr;
  const engine::AudioClip* Menu_Enter = nullptr;
  const engine::AudioClip* Menu_Option = nullptr;
  const engine::AudioClip* Start_Race_Sound = nullptr;
  const engine::AudioClip* coinEffect = nullptr;
  const engine::AudioClip* singleCoinsSound = nullptr;
  const engine::AudioClip* goodJobVocal = nullptr;
  const engine::AudioClip* tryAgainVocal = nullptr;
  const engine::AudioClip* dailyrewardVocalSoundEffect = nullptr;
  const engine::AudioClip* AreYouReady = nullptr;
  std::vector<const engine::AudioClip*> AppSounds;            // "AppSounds0", "AppSounds1", ...
  std::vector<const engine::AudioClip*> startAnimationSound;  // "startAnimationSound0", ...

  void Awake() override;
  void Start() override;

  void PlaySound(const engine::AudioClip* _clip);
  void PlaySoundAfterStop(const engine::AudioClip* _clip);
  void Stop_PlayingSound();
  void PlayMusic_Menu();
  void PlayMusic_Game();
  void Pause();
  void UnPause();
  void Set_MusicStatus(bool _val);
  void Set_SoundStatus(bool _val);
  void Set_SoundVolume(float _val);
  void Set_MusicVolume(float _val);
  void HudAccelHandingStatus(bool _pressed);

  // The levels the outputs play at while switched on (the settings sliders show these).
  float SoundLevel() const { return soundLevel_; }
  float MusicLevel() const { return musicLevel_; }

  // The click every button plays first: buttonPress on the manager of Toolbox, when there is one.
  static void PlayButtonPress();

 private:
  void FindClips();
  void FindOutputs();
  // Puts an output at its level when its switch is on, at 0 when off.
  void ApplySound();
  void ApplyMusic();

  bool soundOn_ = true;
  bool musicOn_ = true;
  float soundLevel_ = 1.0f;
  float musicLevel_ = 1.0f;
};
