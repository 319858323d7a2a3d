#include "app/App.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/Boot.h"
#include "app/Options.h"
#include "app/Runner.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/LogFile.h"
#include "promotion/PromoTool.h"
#include "save/SaveTool.h"

namespace app {

namespace {

// Where the lines of this run's log go: all of them to the log file (in the state folder, or in the
// --data-dir folder so that a run with its own folder leaves nothing elsewhere); warnings and errors
// to the terminal for the desktop game, every line with --verbose. A headless run shows nothing on
// the terminal unless --verbose: its events carry every line.
class RunLogs {
 public:
  RunLogs(const Options& o, bool desktop) {
    if (desktop || o.verbose)
      terminal_ = engine::Log::AddSink([verbose = o.verbose](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Info && !verbose) return;
        std::cerr << (level == engine::LogLevel::Error     ? "error: "
                      : level == engine::LogLevel::Warning ? "warning: "
                                                           : "")
                  << text << "\n";
      });
    const std::filesystem::path folder =
        o.dataDir.empty() ? engine::Files::StateFolder() : std::filesystem::path(o.dataDir);
    if (auto file = engine::LogFile::Open(folder))
      file_ = *file;
    else
      engine::Log::Warning("no log file for this run: " + file.error());
  }
  ~RunLogs() {
    engine::Log::RemoveSink(file_);
    engine::Log::RemoveSink(terminal_);
  }
  RunLogs(const RunLogs&) = delete;
  RunLogs& operator=(const RunLogs&) = delete;

 private:
  int terminal_ = 0;
  int file_ = 0;
};

int Desktop(const Options& o, const DesktopHost& host) {
  BootOptions boot{o.dataDir, o.seed, o.clock, true, o.dev, o.autopilot};
  if (auto booted = Boot(boot); !booted) {
    std::cerr << "stuntdrive: " << booted.error() << "\n";
    return kExitScriptError;
  }
  if (!o.scene.empty())
    if (auto opened = OpenScene(o.scene, [] { engine::Engine::Get().Tick(1.0 / 60); }); !opened) {
      std::cerr << "stuntdrive: " << opened.error() << "\n";
      return kExitScriptError;
    }
  DesktopRequest request;
  request.fullscreen = o.fullscreen;
  request.width = o.width;
  request.height = o.height;
  request.screenshotPath = o.screenshotPath;
  request.frames = o.frames;
  return host.run(request);
}

}  // namespace

int Main(int argc, char** argv, const DesktopHost* desktop) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // Tools are subcommands; their arguments are theirs to read.
  if (!args.empty() && args[0] == "save") return RunSaveTool(argc - 1, argv + 1);
  if (!args.empty() && args[0] == "promo") return RunPromoTool(argc - 1, argv + 1);

  std::string error;
  auto options = ParseOptions(args, &error);
  if (!options) {
    std::cerr << "stuntdrive: " << error << "\n";
    return kExitScriptError;
  }
  const Options& o = *options;
  if (o.help) {
    std::cout << UsageText();
    return kExitOk;
  }
  if (o.version) {
    std::cout << VersionText();
    return kExitOk;
  }
  if (!o.headless) {
    const bool haveDesktop = desktop && desktop->run;
    // A screenshot needs no display: the front end can draw it off screen.
    const bool canOpen =
        !desktop || !desktop->displayAvailable || desktop->displayAvailable() || !o.screenshotPath.empty();
    if (haveDesktop && canOpen) {
      const RunLogs logs(o, true);
      return Desktop(o, *desktop);
    }
    const bool desktopOnly = o.fullscreen || !o.screenshotPath.empty() || o.frames > 0;
    if (desktopOnly) {
      std::cerr << "stuntdrive: --fullscreen, --screenshot and --frames need a window, and "
                << (haveDesktop ? "there is no display" : "this build has no desktop front end") << "\n";
      return kExitScriptError;
    }
    // No window to open: the same game, headless, for a few frames.
  }
  RunnerOptions runner;
  runner.boot = {o.dataDir, o.seed, o.clock, false, o.dev, o.autopilot};
  runner.scene = o.scene;
  runner.script = o.script;
  runner.events = o.events;
  runner.monkey = o.monkey;
  runner.soak = o.soak;
  runner.screenshot = o.screenshotPath;
  if (desktop) runner.shoot = desktop->shoot;
  if (!o.screenshotPath.empty() && !runner.shoot) {
    std::cerr << "stuntdrive: --screenshot needs the desktop front end, which this build has not\n";
    return kExitScriptError;
  }
  // The monkey replays by seed: with no --clock it starts at a fixed time, and its events go nowhere
  // unless asked for.
  if (o.monkey && !o.clock) runner.boot.clock = ParseWallClock("2026-01-01T12:00:00");
  if ((o.monkey || o.soak) && o.events.empty()) runner.events = "/dev/null";
  const RunLogs logs(o, false);
  return RunHeadless(runner, std::cerr);
}

}  // namespace app
