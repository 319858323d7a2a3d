#include "app/App.h"

#ifdef STUNTDRIVE_HAS_FRONTEND
#include "frontend/Desktop.h"
#endif

int main(int argc, char** argv) {
#ifdef STUNTDRIVE_HAS_FRONTEND
  const app::DesktopHost desktop{frontend::DisplayAvailable, [](const app::DesktopRequest& r) {
                                   frontend::DesktopOptions options;
                                   options.fullscreen = r.fullscreen;
                                   options.width = r.width;
                                   options.height = r.height;
                                   options.screenshotPath = r.screenshotPath;
                                   options.frames = r.frames;
                                   return frontend::RunDesktop(options);
                                 }};
  return app::Main(argc, argv, &desktop);
#else
  return app::Main(argc, argv);
#endif
}
