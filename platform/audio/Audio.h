#pragma once
// The audio model: named clips, sources with one main voice and any number of one-shot voices, and the
// listener. Sound follows real time, not the game's time scale. The front end mixes ActiveSources() to a
// device; the headless runner reports what starts through the observer.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"

namespace engine {

struct AudioClip {
  std::string name;
  std::string file;  // relative to the content folder, e.g. "sounds/buttonPress.wav"
  float length = 0;  // seconds
};

namespace AudioClips {
// The clip of that name, or nullptr (the game plays nothing for an absent clip). Loads the catalogue
// content/sounds/clips.json on first use. Pointers stay valid for the whole run.
const AudioClip* Get(std::string_view name);
// Adds or replaces a clip by name (a replaced clip keeps its address).
void Register(AudioClip clip);
// (Re)reads content/sounds/clips.json: a list of {"name", "file", "length"}; "file" is relative to the
// catalogue's folder; a missing "length" is read from the WAV header. False (one log line) when the
// catalogue is absent or damaged; clips already registered stay.
bool LoadCatalogue();
// Reads the length in seconds of a PCM WAV file; 0 when it is not one.
float WavLength(const std::string& path);
std::vector<std::string> Names();
}  // namespace AudioClips

class AudioSource : public Behaviour {
 public:
  struct Voice {
    const AudioClip* clip = nullptr;
    double position = 0;  // seconds into the clip
    float volumeScale = 1;
    bool oneShot = false;
  };

  const AudioClip* clip = nullptr;
  bool loop = false;
  float pitch = 1;
  bool playOnAwake = false;
  bool mute = false;

  float volume() const { return volume_; }
  void SetVolume(float v);  // clamped to 0..1

  // Starts the main voice with `clip` from 0 (one-shots keep playing). Does nothing on a disabled or
  // inactive source, or without a clip.
  void Play();
  void Stop();  // every voice
  // Pauses the source whether or not anything plays; it stays paused until UnPause or Play.
  void Pause();
  void UnPause();
  bool isPlaying() const;  // the main voice plays (and is not paused)
  bool isPaused() const { return paused_; }
  float time() const;  // position of the main voice
  void SetTime(float seconds);
  // Plays `clip` once on top of whatever plays, at volume() × volumeScale. Dropped while the source
  // or the listener is paused.
  void PlayOneShot(const AudioClip* oneShotClip, float volumeScale = 1);
  // The main voice (if playing) first, then the one-shots.
  const std::vector<Voice>& voices() const { return voices_; }

  // Moves every voice on by `seconds` of real time × pitch and drops finished ones (the audio system
  // calls this at the end of every frame).
  void Advance(double seconds);

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void OnAttach() override;
  void OnDetach() override;

 private:
  bool HasMainVoice() const { return !voices_.empty() && !voices_.front().oneShot; }
  float volume_ = 1;
  bool paused_ = false;
  std::vector<Voice> voices_;
};

namespace AudioListener {
float volume();
void SetVolume(float v);  // clamped to 0..1
bool pause();
void SetPause(bool paused);  // paused: no voice advances and the front end outputs silence
}  // namespace AudioListener

namespace Audio {
// Observers told whenever a voice starts (Play, PlayOneShot, playOnAwake). Process-wide;
// AddObserver returns the id for RemoveObserver.
using Observer = std::function<void(const AudioSource&, const AudioClip&, bool oneShot)>;
int AddObserver(Observer observer);
void RemoveObserver(int id);
void RemoveAllObservers();
// Enabled sources on active objects that have at least one voice, in creation order.
std::vector<AudioSource*> ActiveSources();
// The volume a voice is heard at: listener × source × voice scale (0 when muted).
float VoiceVolume(const AudioSource& source, const AudioSource::Voice& voice);
}  // namespace Audio

}  // namespace engine
