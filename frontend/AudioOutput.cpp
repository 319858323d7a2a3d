/*
 * Keeps a short queue of mixed stereo sound ahead of an SDL device. Each Frame gathers the voices
 * of the active sources, hands them to the mixer, then mixes just enough to refill the queue.
 * Sound is pushed from Frame, not pulled by a callback, so a long gap between frames lets the
 * queue run dry. With no device, Frame and SetFocus do nothing.
 */
#include "frontend/AudioOutput.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/audio/Audio.h"

namespace frontend {

namespace {
constexpr double kQueueSeconds = 0.06;  // how far ahead of the speakers the mix runs
constexpr double kMaxMixSeconds = 0.25;

std::shared_ptr<const Samples> LoadClip(const engine::AudioClip& clip) {
  const std::filesystem::path file = engine::Files::ContentFolder() / clip.file;
  const auto bytes = engine::Files::ReadAll(file, 64u << 20);
  std::string error = bytes.error();
  std::optional<Samples> s = bytes ? DecodeSound(*bytes, &error) : std::nullopt;
  if (!s) {
    engine::Log::Warning(fmt::format("sound \"{}\": {}: {}; it plays silently", clip.name, file.string(), error));
    return nullptr;
  }
  return std::make_shared<const Samples>(std::move(*s));
}
}  // namespace

AudioOutput::AudioOutput() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::Log::Warning(fmt::format("sound: no audio ({}); the game plays silently", SDL_GetError()));
    return;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  // Only the rate may differ from the request; SDL converts the rest, so the mix can count on
  // float stereo.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) {
    engine::Log::Warning(fmt::format("sound: no sound device ({}); the game plays silently", SDL_GetError()));
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  rate_ = have.freq;
  mixer_ = std::make_unique<Mixer>(rate_, LoadClip);
  // A newly opened SDL device is paused and plays nothing until this call.
  SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
  if (device_) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void AudioOutput::SetFocus(bool focused) {
  if (!device_ || focused == focused_) return;
  focused_ = focused;
  if (!focused) {
    SDL_PauseAudioDevice(device_, 1);
    // Drops sound mixed before the focus was lost, which would otherwise play on return.
    SDL_ClearQueuedAudio(device_);
  } else {
    mixer_->Resync();
    SDL_PauseAudioDevice(device_, 0);
  }
}

void AudioOutput::Frame(double dt) {
  if (!device_) return;
  std::vector<ModelVoice> voices;
  for (const engine::AudioSource* s : engine::Audio::ActiveSources())
    for (const engine::AudioSource::Voice& v : s->voices())
      voices.push_back({s, v.clip, v.position, engine::Audio::VoiceVolume(*s, v), s->pitch, s->loop && !v.oneShot,
                        s->isPaused(), v.oneShot});
  // Comes before the silence check, so the mixer keeps up with the voices while nothing is queued.
  mixer_->Sync(voices, dt);
  if (!focused_ || engine::AudioListener::pause()) return;  // silence: nothing queued

  // A stereo float frame is 8 bytes. At 48000 Hz the target is 2880 frames (0.06 s), so with 1920
  // still queued 960 are mixed.
  const auto queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / (2 * sizeof(float)));
  const int target = static_cast<int>(rate_ * kQueueSeconds);
  const int frames = std::min(target - queued, static_cast<int>(rate_ * kMaxMixSeconds));
  if (frames <= 0) return;
  buffer_.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
  mixer_->Mix(buffer_.data(), frames);
  // Overlapping voices can add up to more than full scale.
  for (float& x : buffer_) x = std::clamp(x, -1.0f, 1.0f);
  SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

}  // namespace frontend
