#pragma once
// Mixes the engine's audio model into stereo samples. The model says which voices play and where they
// are; the mixer keeps its own play position for each voice (it runs ahead of the model by what is
// queued at the device), so it follows voices from frame to frame, and it lets a sound that ends
// naturally play out its last samples instead of cutting them off.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
struct AudioClip;
}

namespace frontend {

struct Samples {
  int rate = 22050;
  int channels = 1;
  std::vector<float> data;  // interleaved, -1..1
  double seconds() const { return channels > 0 && rate > 0 ? static_cast<double>(data.size()) / channels / rate : 0.0; }
};

// PCM WAV (8, 16, 24 or 32-bit integer, or 32-bit float; mono or stereo).
std::optional<Samples> DecodeWav(const std::string& bytes, std::string* error);
// WAV or Ogg Vorbis, by content.
std::optional<Samples> DecodeSound(const std::string& bytes, std::string* error);

// One voice as the model has it this frame.
struct ModelVoice {
  const void* source = nullptr;
  const engine::AudioClip* clip = nullptr;
  double position = 0;  // seconds
  float volume = 1;     // listener x source x voice scale
  float pitch = 1;
  bool loop = false;
  bool paused = false;
  bool oneShot = false;
};

class Mixer {
 public:
  using Loader = std::function<std::shared_ptr<const Samples>(const engine::AudioClip&)>;
  Mixer(int deviceRate, Loader loader);

  // Takes this frame's voices; `dt` is the real time since the previous call.
  void Sync(const std::vector<ModelVoice>& voices, double dt);
  // Adds `frames` stereo frames (interleaved L R) into `out`, which the caller has cleared.
  void Mix(float* out, int frames);
  // Puts every play position back on the model's (after the output was paused).
  void Resync();

  std::size_t voiceCount() const { return voices_.size(); }

 private:
  struct Track {
    const void* source;
    const engine::AudioClip* clip;
    std::shared_ptr<const Samples> samples;
    bool oneShot, loop, paused, draining;
    double cursor;        // seconds into the clip that the next mixed sample plays
    double modelPos;      // where the model had it at the last Sync
    float volume, heard;  // target volume and the volume last mixed (ramped to avoid clicks)
    float pitch;
  };
  std::shared_ptr<const Samples> SamplesOf(const engine::AudioClip* clip);

  int rate_;
  Loader loader_;
  std::vector<Track> voices_;
  std::map<const engine::AudioClip*, std::shared_ptr<const Samples>> cache_;
};

}  // namespace frontend
