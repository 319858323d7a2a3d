#pragma once
// The stuntdrive executable: command line, the desktop game, the headless runner and the tools.
#include <functional>
#include <string>

namespace app {

// What the desktop game is asked for. Mirrors the front end's options, so that this library
// does not depend on the front end (it is optional in the build).
struct DesktopRequest {
  bool fullscreen = false;
  int width = 1280;
  int height = 720;
  std::string screenshotPath;
  int frames = 0;
};

// The front end, handed in by main() when the executable is built with it.
struct DesktopHost {
  std::function<bool()> displayAvailable;
  std::function<int(const DesktopRequest&)> run;  // the window's frame loop; returns the exit code
  // Draws what the engine holds now in a window of its own and saves it as a PNG (a script's screenshot).
  std::function<bool(const std::string& path)> shoot;
};

// `stuntdrive [options]`, `stuntdrive --headless [options]`, `stuntdrive save ...`.
// `desktop` is null when there is no front end.
int Main(int argc, char** argv, const DesktopHost* desktop = nullptr);

}  // namespace app
