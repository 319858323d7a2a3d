/*
 * Plays the game's sounds and music through two audio sources, one for effects and one for looping
 * music. Awake finds or makes the sources and looks up the clips; Start then loads the saved
 * levels and switches. A level and an on/off switch are kept apart for each output, and ApplySound
 * and ApplyMusic combine them into the volume the source gets. Missing sources, clips or a missing
 * database are skipped over, so callers need no checks of their own.
 */
#include "core/SoundsManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Toolbox.h"
#include "platform/audio/Audio.h"
#include "save/DB.h"

using engine::AudioClips::Get;

namespace {
// Levels are kept as the outputs would clamp them, so the accelerator's steps stop at 0.
float Level(float v) {
  // NaN is tested first because std::clamp would hand it back unchanged. Otherwise 1.4 becomes 1
  // and -0.1 becomes 0.
  return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

SoundsManager::SoundsManager() {
  Expose("PlayMusic_Menu", &SoundsManager::PlayMusic_Menu);
  Expose("PlayMusic_Game", &SoundsManager::PlayMusic_Game);
  Expose("Stop_PlayingSound", &SoundsManager::Stop_PlayingSound);
  Expose("Pause", &SoundsManager::Pause);
  Expose("UnPause", &SoundsManager::UnPause);
  Expose("Set_MusicStatus", &SoundsManager::Set_MusicStatus);
  Expose("Set_SoundStatus", &SoundsManager::Set_SoundStatus);
  Expose("Set_SoundVolume", &SoundsManager::Set_SoundVolume);
  Expose("Set_MusicVolume", &SoundsManager::Set_MusicVolume);
  Expose("HudAccelHandingStatus", &SoundsManager::HudAccelHandingStatus);
  // Bindings can pass a name but no clip pointer, so this wrapper looks the clip up first; a name
  // without a clip gives null, which PlaySound ignores.
  Expose("PlaySound",
         std::function<void(const std::string&)>([this](const std::string& name) { PlaySound(Get(name)); }));
}

SoundsManager* SoundsManager::AddTo(engine::GameObject& startupObject) {
  // Awake makes the two outputs when the object has none, inside a scene build or outside one.
  return startupObject.AddComponent<SoundsManager>();
}

namespace {
// Reuses the named child only when it carries an audio source, and then leaves that source's loop
// setting alone; `loop` applies to a newly made one.
engine::AudioSource* Output(engine::Transform& owner, const char* name, bool loop) {
  if (engine::Transform* t = owner.Find(name))
    if (auto* source = t->gameObject().GetComponent<engine::AudioSource>()) return source;
  engine::GameObject* child = engine::CreateGameObject(name, &owner);
  auto* source = child->AddComponent<engine::AudioSource>();
  source->loop = loop;
  return source;
}
}  // namespace

void SoundsManager::FindOutputs() {
  // A source that is already assigned is kept.
  if (!soundSource) soundSource = Output(transform(), "SoundSource", false);
  if (!musicSource) musicSource = Output(transform(), "MusicSource", true);
}

void SoundsManager::FindClips() {
  menuBG = Get("menuBG");
  gameBG = Get("gameBG");
  buttonPress = Get("buttonPress");
  levelComplete = Get("levelComplete");
  levelFail = Get("levelFail");
  countdownTimer3 = Get("countdownTimer3");
  countdownTimer2 = Get("countdownTimer2");
  countdownTimer1 = Get("countdownTimer1");
  countdownTimerEnd = Get("countdownTimerEnd");
  countdownBg = Get("countdownBg");
  CheckPoint = Get("CheckPoint");
  Back_From_Menu = Get("Back_From_Menu");
  Scroll = Get("Scroll");
  Car_select = Get("Car_select");
  Menu_Enter = Get("Menu_Enter");
  Menu_Option = Get("Menu_Option");
  Start_Race_Sound = Get("Start_Race_Sound");
  coinEffect = Get("coinEffect");
  singleCoinsSound = Get("singleCoinsSound");
  goodJobVocal = Get("goodJobVocal");
  tryAgainVocal = Get("tryAgainVocal");
  dailyrewardVocalSoundEffect = Get("dailyrewardVocalSoundEffect");
  AreYouReady = Get("AreYouReady");
  // The numbered lists run until the first missing number.
  AppSounds.clear();
  // The lookup is also the loop's condition: with AppSounds0, AppSounds1 and AppSounds3 the list
  // gets two entries, and number 3 is not reached. Numbers must therefore run without gaps from 0.
  for (int i = 0; const engine::AudioClip* c = Get("AppSounds" + std::to_string(i)); ++i) AppSounds.push_back(c);
  startAnimationSound.clear();
  for (int i = 0; const engine::AudioClip* c = Get("startAnimationSound" + std::to_string(i)); ++i)
    startAnimationSound.push_back(c);
}

void SoundsManager::Awake() {
  // The sources have to exist by Start, whose Apply calls would otherwise have nothing to set a
  // volume on.
  FindOutputs();
  FindClips();
}

void SoundsManager::Start() {
  DB* db = Toolbox::DB();
  // Levels are set before the switches below, because Set_SoundStatus and Set_MusicStatus apply
  // them at once. Without a database the default volumes count.
  soundLevel_ = Level(db ? db->prefs.soundVolume : defaultSoundSourceVolume);
  musicLevel_ = Level(db ? db->prefs.musicVolume : defaultMusicSourceVolume);
  if (!db) {
    ApplySound();
    ApplyMusic();
    return;
  }
  // The switches write their saved states back unchanged and gate the saved levels.
  Set_MusicStatus(db->prefs.gameAudio);
  Set_SoundStatus(db->prefs.gameSound);
}

void SoundsManager::PlaySound(const engine::AudioClip* _clip) {
  if (_clip && soundSource) soundSource->PlayOneShot(_clip);
}

void SoundsManager::PlaySoundAfterStop(const engine::AudioClip* _clip) {
  if (!soundSource) return;
  // Stops first even when the clip is null, so a missing clip still silences what was playing.
  soundSource->Stop();
  if (_clip) soundSource->PlayOneShot(_clip);
}

void SoundsManager::Stop_PlayingSound() {
  if (soundSource) soundSource->Stop();
}

void SoundsManager::PlayMusic_Menu() {
  if (!musicSource) return;
  // Play starts whatever clip the source holds, so the clip is assigned first. With music switched
  // off the track still runs, at volume 0, and is heard once the switch goes back on.
  musicSource->clip = menuBG;
  musicSource->Play();
}

void SoundsManager::PlayMusic_Game() {
  if (!musicSource) return;
  musicSource->clip = gameBG;
  musicSource->Play();
}

void SoundsManager::Pause() {
  if (soundSource) soundSource->Pause();
  if (musicSource) musicSource->Pause();
}

void SoundsManager::UnPause() {
  if (soundSource) soundSource->UnPause();
  if (musicSource) musicSource->UnPause();
}

// Turning music off leaves musicLevel_ as it is, so turning it on again brings back the same
// volume. The new state is also written to the preferences.
void SoundsManager::Set_MusicStatus(bool _val) {
  musicOn_ = _val;
  ApplyMusic();
  if (DB* db = Toolbox::DB()) db->prefs.gameAudio = _val;
}

void SoundsManager::Set_SoundStatus(bool _val) {
  soundOn_ = _val;
  ApplySound();
  if (DB* db = Toolbox::DB()) db->prefs.gameSound = _val;
}

// Unlike the switches, the volume setters leave the preferences alone, so a caller that wants the
// level kept must store it there itself.
void SoundsManager::Set_SoundVolume(float _val) {
  soundLevel_ = Level(_val);
  ApplySound();
}

void SoundsManager::Set_MusicVolume(float _val) {
  musicLevel_ = Level(_val);
  ApplyMusic();
}

void SoundsManager::HudAccelHandingStatus(bool _pressed) {
  if (_pressed) {
    // Lowers the music under the engine: from 0.7 a press gives 0.5, and a second press without a
    // release gives 0.3.
    Set_MusicVolume(musicLevel_ - 0.2f);
  } else if (DB* db = Toolbox::DB()) {
    // Release goes back to the saved volume instead of adding 0.2. From a saved 0.1 a press stops
    // at 0, and adding would then end at 0.2.
    Set_MusicVolume(db->prefs.musicVolume);
  }
}

void SoundsManager::ApplySound() {
  // The switch acts only here, on the output; soundLevel_ itself is never zeroed by it.
  if (soundSource) soundSource->SetVolume(soundOn_ ? soundLevel_ : 0.0f);
}

void SoundsManager::ApplyMusic() {
  if (musicSource) musicSource->SetVolume(musicOn_ ? musicLevel_ : 0.0f);
}

// Static, so screens can call it without looking up the manager; with none running the click is
// simply not heard.
void SoundsManager::PlayButtonPress() {
  if (SoundsManager* sm = Toolbox::Soundmanager()) sm->PlaySound(sm->buttonPress);
}
