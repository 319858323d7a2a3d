#pragma once
// Starting the game, the same for the desktop and the runner: services, every scene and prefab,
// then scene 0.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/DateTime.h"
#include "platform/Result.h"

namespace app {

struct BootOptions {
  std::string dataDir;  // empty: the default data folder
  std::optional<uint64_t> seed;
  std::optional<engine::DateTime> clock;  // a manual clock from this local time
  bool desktop = false;                   // without --clock: the system clock (else a manual one from now)
  bool dev = false;                       // development keys
  bool autopilot = false;                 // the autopilot drives from the start (--autopilot)
};

// Sets the data folder, seed, clock and key-value store, registers every scene, prefab and the
// sound catalogue (RegisterGame), and loads scene 0. Fails with a one-line error when the game cannot
// start (e.g. the data folder cannot be made).
engine::Result<void> Boot(const BootOptions& options);

// Registers every scene and prefab of the game with the engine and loads the sound catalogue.
void RegisterGame();

// `--scene X`: with scene 0 booted, runs one frame (runFrame) so the start-up object is in place, stops its
// start-up sequence and asks for scene X (a build index or a name), which opens at the end of the
// next frame. An unknown scene fails with a one-line error and changes nothing.
engine::Result<void> OpenScene(const std::string& scene, const std::function<void()>& runFrame);

}  // namespace app
