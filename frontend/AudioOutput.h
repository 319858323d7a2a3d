#pragma once
// The sound device: the engine's audio model, mixed each frame and queued to SDL. With no sound
// device (or SDL_AUDIODRIVER=dummy) the game goes on; what would have played is simply not heard.
#include <memory>

#include "frontend/Mixer.h"

namespace frontend {

class AudioOutput {
 public:
  AudioOutput();  // SDL's audio subsystem is started here, and stopped again by the destructor
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  bool open() const { return device_ != 0; }
  // The window lost or got focus: sound stops while the game is in the background.
  void SetFocus(bool focused);
  // After the engine's frame: follows the model's voices and keeps the device's queue filled.
  void Frame(double dt);

 private:
  unsigned device_ = 0;
  int rate_ = 48000;
  bool focused_ = true;
  std::unique_ptr<Mixer> mixer_;
  std::vector<float> buffer_;
};

}  // namespace frontend
