#include "app/App.h"

#ifdef STUNTDRIVE_HAS_FRONTEND
#include <cstdlib>

#include "frontend/Desktop.h"

namespace {

// A script's screenshot: a window opened for it, the game as it stands drawn twice (the first draw
// builds the meshes and pictures) and saved. Without a display, SDL's offscreen driver draws it.
bool DrawScreenshot(const std::string& path) {
  if (!frontend::DisplayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  frontend::DesktopOptions options;
  options.screenshotPath = path;
  frontend::DesktopSession session(options);
  if (!session.ok()) return false;
  session.Draw();
  session.Draw();
  return session.Screenshot(path);
}

}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef STUNTDRIVE_HAS_FRONTEND
  const app::DesktopHost desktop{frontend::DisplayAvailable,
                                 [](const app::DesktopRequest& r) {
                                   frontend::DesktopOptions options;
                                   options.fullscreen = r.fullscreen;
                                   options.width = r.width;
                                   options.height = r.height;
                                   options.screenshotPath = r.screenshotPath;
                                   options.frames = r.frames;
                                   return frontend::RunDesktop(options);
                                 },
                                 DrawScreenshot};
  return app::Main(argc, argv, &desktop);
#else
  return app::Main(argc, argv);
#endif
}
