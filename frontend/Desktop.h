#pragma once
// The desktop game: an SDL2 window with an OpenGL 3.3 renderer, the UI drawn with Dear ImGui, keyboard,
// mouse, touch and gamepad input, and the audio model mixed to the sound device.
#include <memory>
#include <string>

#include "frontend/DesktopSettings.h"

namespace frontend {

struct DesktopOptions {
  bool fullscreen = false;
  int width = 1280, height = 720;
  std::string screenshotPath;  // write the last frame here as a PNG
  int frames = 0;              // 0: run until quit
};

// A window can be opened: DISPLAY or WAYLAND_DISPLAY is set, or SDL_VIDEODRIVER names a driver. (A
// screenshot needs none of them: RunDesktop draws it with SDL's offscreen driver.)
bool DisplayAvailable();

// The game has been booted by the caller (scenes registered, scene 0 loaded). Runs the window loop:
// input -> Engine::Tick(real dt) -> draw; returns the exit code (0, or 1 when the window or the
// screenshot cannot be made).
int RunDesktop(const DesktopOptions& options);

// One open game window, for programs that run the frames themselves (the renderer's benchmark).
class DesktopSession {
 public:
  explicit DesktopSession(const DesktopOptions& options);  // reads the settings, opens the window
  ~DesktopSession();
  bool ok() const;

  // Events and input, the engine's frame of `dt` real seconds, sound, then drawing (not shown yet).
  // False once the game quits.
  bool Frame(double dt);
  void Draw();                               // draws what the engine holds now, without a frame
  void Present();                            // shows what was drawn
  void WaitForGpu();                         // until the drawing is done
  bool Screenshot(const std::string& path);  // what was drawn, as a PNG
  struct DrawCounts {
    int drawCalls = 0, triangles = 0, shadowTriangles = 0;
  };
  DrawCounts lastDrawCounts() const;  // of the last Draw
  const DesktopSettings& settings() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace frontend
