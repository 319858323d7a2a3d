/*
 * Models which sounds are playing and how far along they are, without producing any sound itself.
 * Clips come from a process-wide catalogue, loaded at the first lookup. Each source holds a list
 * of voices, started by Play or PlayOneShot and announced to the observers. Once a frame
 * AudioSystem moves the voices of active sources forward, and finished ones are removed. Listener
 * volume and pause are kept per engine and apply to every source.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>

#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Observers.h"
#include "platform/Resources.h"

namespace engine {

namespace {

// Sources of this engine instance and the listener.
class AudioSystem : public System {
 public:
  void EndOfFrame() override {
    if (paused) return;
    // Unscaled time keeps sounds at their own speed when game time is slowed or stopped; only the
    // listener's pause halts them all.
    const double dt = Engine::Get().unscaledDeltaTime();
    // Advance only moves a source's own voices (no observers, no scene changes), so the list cannot
    // change under the loop and needs no copy.
    for (AudioSource* s : sources)
      if (s->isActiveAndEnabled()) s->Advance(dt);
  }

  // Pointers not owned here: OnAttach adds a source and OnDetach removes it, so none is left
  // behind after detaching.
  std::vector<AudioSource*> sources;
  float volume = 1;
  bool paused = false;
};

AudioSystem& Sys() {
  return Engine::Get().GetOrCreateSystem<AudioSystem>();
}

Observers<const AudioSource&, const AudioClip&, bool>& VoiceObservers() {
  static Observers<const AudioSource&, const AudioClip&, bool> observers;
  return observers;
}

void Notify(const AudioSource& s, const AudioClip& c, bool oneShot) {
  VoiceObservers().Notify(s, c, oneShot);
}

float Clamp01(float v) {
  // NaN is handled first because std::clamp would return it unchanged.
  return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

// Clips by name; the map holds them by pointer so every address handed out stays valid.
struct Catalogue {
  std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
  // Set even when loading fails, so a missing catalogue is read and reported once and not at every
  // lookup.
  bool loadTried = false;
};

Catalogue& Clips() {
  static Catalogue c;
  return c;
}

constexpr const char* kCatalogue = "sounds/clips.json";

// Builds the number byte by byte, so it does not depend on the machine's byte order or on
// alignment. The bytes 44 AC 00 00 (hex) give 44100.
std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A catalogue file name must stay inside the sounds folder.
bool SafeRelative(const std::string& f) {
  if (f.empty() || f.front() == '/' || f.find('\\') != std::string::npos) return false;
  // Whole path parts are compared, so "a/../b.wav" is refused while "a..b.wav" passes.
  for (const auto& part : std::filesystem::path(f))
    if (part == "..") return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- clips

namespace AudioClips {

const AudioClip* Get(std::string_view name) {
  Catalogue& c = Clips();
  // A clip registered before the first lookup is overwritten here if the catalogue has an entry of
  // the same name.
  if (!c.loadTried) LoadCatalogue();
  auto it = c.clips.find(name);
  return it == c.clips.end() ? nullptr : it->second.get();
}

void Register(AudioClip clip) {
  auto& slot = Clips().clips[clip.name];
  // An existing clip is overwritten in place, so sources and voices already pointing to it see the
  // new data.
  if (slot)
    *slot = std::move(clip);
  else
    slot = std::make_unique<AudioClip>(std::move(clip));
}

// Does not load the catalogue: before the first Get or LoadCatalogue it lists only clips
// registered by hand. Names come out sorted, as the map keeps them.
std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (auto& [name, clip] : Clips().clips) out.push_back(name);
  return out;
}

// Gets the length in seconds from the headers alone, as data size over byte rate: 176400 bytes at
// 88200 per second give 2. An unreadable file, or one whose data chunk comes before its format
// chunk, gives 0.
float WavLength(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[12];
  if (!in.read(reinterpret_cast<char*>(head), 12)) return 0;
  if (std::string_view(reinterpret_cast<char*>(head), 4) != "RIFF" ||
      std::string_view(reinterpret_cast<char*>(head) + 8, 4) != "WAVE")
    return 0;
  std::uint32_t byteRate = 0;
  // The limit bounds the work on a file made of many small chunks.
  for (int guard = 0; guard < 64; ++guard) {
    unsigned char chunk[8];
    if (!in.read(reinterpret_cast<char*>(chunk), 8)) return 0;
    const std::string_view id(reinterpret_cast<char*>(chunk), 4);
    const std::uint32_t size = Le32(chunk + 4);
    if (id == "fmt ") {
      if (size < 16) return 0;
      unsigned char fmt[16];
      if (!in.read(reinterpret_cast<char*>(fmt), 16)) return 0;
      byteRate = Le32(fmt + 8);
      // Skips the rest of a longer format chunk and the pad byte that follows an odd size: a size
      // of 18 skips 2 more bytes.
      in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
    } else if (id == "data") {
      return byteRate ? static_cast<float>(static_cast<double>(size) / byteRate) : 0.0f;
    } else {
      in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
    }
  }
  return 0;
}

// Good entries are registered even when others are damaged; the result is true only if the file
// opened, held a list and had no bad entry.
bool LoadCatalogue() {
  Clips().loadTried = true;
  auto file = ContentFile::Open(kCatalogue);
  if (!file) {
    Log::Warning("sounds: no clips (" + file.error().Message() + ")");
    return false;
  }
  const nlohmann::json& root = file->root();
  if (!root.is_array()) {
    Log::Error("sounds: " + ContentError{kCatalogue, "/", "expected a list of clips"}.Message());
    return false;
  }
  std::optional<ContentError> firstBad;
  int bad = 0;
  for (std::size_t i = 0; i < root.size(); ++i) {
    ContentReader r(root[i], kCatalogue, "/" + std::to_string(i));
    AudioClip clip;
    clip.name = r.String("name");
    const std::string rel = r.String("file");
    const bool hasLength = r.Has("length");
    const float length = r.Float("length", 0, 3600, 0);
    // These checks run only while the reader has no error, so the first problem of an entry is the
    // one reported.
    if (r.ok() && clip.name.empty()) r.Fail("/" + std::to_string(i) + "/name", "must not be empty");
    if (r.ok() && !SafeRelative(rel)) r.Fail("/" + std::to_string(i) + "/file", "must be a file inside sounds/");
    if (!r.ok()) {
      if (!firstBad) firstBad = r.error();
      ++bad;
      continue;
    }
    clip.file = "sounds/" + rel;
    // A length given in the catalogue wins, even 0; the sound file is read only when the field is
    // absent.
    clip.length = hasLength ? length : WavLength((Files::ContentFolder() / clip.file).string());
    Register(std::move(clip));
  }
  if (firstBad) {
    Log::Error("sounds: skipped " + std::to_string(bad) + " damaged clip entr" + (bad == 1 ? "y" : "ies") + " (" +
               firstBad->Message() + ")");
  }
  return !firstBad;
}

}  // namespace AudioClips

// ---------------------------------------------------------------- sources

void AudioSource::SetVolume(float v) {
  volume_ = Clamp01(v);
}

// The main voice sits at the front of the list and one-shots are appended behind it. Playing again
// replaces the main voice from position 0 and leaves running one-shots alone. Without a clip, or
// on an inactive source, nothing changes, not even a pause.
void AudioSource::Play() {
  if (!clip || !isActiveAndEnabled()) return;
  if (HasMainVoice()) voices_.erase(voices_.begin());
  voices_.insert(voices_.begin(), Voice{clip, 0, 1, false});
  paused_ = false;
  Notify(*this, *clip, false);
}

// A paused source stays paused when stopped: only UnPause, or Play starting it anew, ends a pause.
void AudioSource::Stop() {
  // Ends one-shots as well as the main voice.
  voices_.clear();
}

void AudioSource::Pause() {
  paused_ = true;
}

void AudioSource::UnPause() {
  paused_ = false;
}

// One-shots count too, and the listener's pause is not considered.
bool AudioSource::isPlaying() const {
  return !voices_.empty() && !paused_;
}

float AudioSource::time() const {
  return HasMainVoice() ? static_cast<float>(voices_.front().position) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
  // Negative times become 0. A time past the end is settled by the next Advance, which wraps or
  // removes the voice.
  if (HasMainVoice()) voices_.front().position = std::max(0.0f, seconds);
}

void AudioSource::PlayOneShot(const AudioClip* oneShotClip, float volumeScale) {
  // A one-shot on a paused output is dropped: kept, it would burst out with every other one on resume.
  if (!oneShotClip || !isActiveAndEnabled() || paused_ || AudioListener::pause()) return;
  // The scale has no upper limit, so a one-shot may be louder than its source; NaN becomes
  // silence.
  voices_.push_back(Voice{oneShotClip, 0, std::isnan(volumeScale) ? 0.0f : std::max(0.0f, volumeScale), true});
  Notify(*this, *oneShotClip, true);
}

void AudioSource::Advance(double seconds) {
  if (paused_ || voices_.empty()) return;
  // A negative pitch counts as 0: voices then hold their position and do not run backwards.
  const double step = seconds * std::max(0.0f, pitch);
  for (auto it = voices_.begin(); it != voices_.end();) {
    it->position += step;
    const double length = it->clip ? it->clip->length : 0;
    if (it->position < length) {
      ++it;
    } else if (!it->oneShot && loop && length > 0) {
      // Keeps the overshoot so the loop stays in time: at 1.9 of a 2-second clip, a step of 0.3
      // gives 2.2 and wraps to 0.2. A clip of length 0 never gets here, as fmod by zero would give
      // NaN; its voice is removed even when looping.
      it->position = std::fmod(it->position, length);
      ++it;
    } else {
      it = voices_.erase(it);
    }
  }
}

void AudioSource::OnEnable() {
  // Runs at every enabling, so a source switched off and on again starts its clip from the
  // beginning.
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnAttach() {
  Sys().sources.push_back(this);
}

void AudioSource::OnDetach() {
  std::erase(Sys().sources, this);
}

// ---------------------------------------------------------------- listener

namespace AudioListener {
float volume() {
  return Sys().volume;
}
void SetVolume(float v) {
  Sys().volume = Clamp01(v);
}
bool pause() {
  return Sys().paused;
}
void SetPause(bool paused) {
  Sys().paused = paused;
}
}  // namespace AudioListener

namespace Audio {

int AddObserver(Observer observer) {
  return VoiceObservers().Add(std::move(observer));
}
void RemoveObserver(int id) {
  VoiceObservers().Remove(id);
}
void RemoveAllObservers() {
  VoiceObservers().Clear();
}

// A paused source is included as long as it still has voices.
std::vector<AudioSource*> ActiveSources() {
  std::vector<AudioSource*> out;
  for (AudioSource* s : Sys().sources)
    if (s->isActiveAndEnabled() && !s->voices().empty()) out.push_back(s);
  return out;
}

// Multiplies the three levels: listener 0.5, source 0.8 and scale 0.5 give 0.2. The source's own
// pause is not looked at, so a caller must test it separately.
float VoiceVolume(const AudioSource& source, const AudioSource::Voice& voice) {
  if (source.mute || AudioListener::pause()) return 0;
  return AudioListener::volume() * source.volume() * voice.volumeScale;
}

}  // namespace Audio
}  // namespace engine
