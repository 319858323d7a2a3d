#include "app/Soak.h"

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <fstream>
#include <ostream>
#include <string>

#include "app/Boot.h"
#include "core/MenuChoices.h"
#include "core/Toolbox.h"
#include "gameplay/Autopilot.h"
#include "gameplay/GameplayController.h"
#include "gameplay/LevelContent.h"
#include "platform/Engine.h"
#include "platform/ads/HouseAdNetwork.h"
#include "save/DB.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace app {

namespace {

constexpr double kAllowedGrowth = 0.05;
// A level the autopilot has not ended in this much game time is left for the next (60 frames a second).
constexpr long kLevelFrames = 240 * 60;
// Frames after a level ends, so its result screen opens, counts and pays.
constexpr long kResultFrames = 5 * 60;
// The longest a full-screen ad runs before it can be closed (the rewarded one), and a second more.
constexpr long kAdFrames = static_cast<long>((engine::ads::HouseAdNetwork::kRewardedSeconds + 1) * 60);

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the resident memory also holds the quarantine of freed blocks, which grows by
// design; the bytes the game holds are what must stay flat.
constexpr const char* kMeasured = "heap in use";
long MeasuredBytes() {
  return static_cast<long>(__sanitizer_get_current_allocated_bytes());
}
#else
constexpr const char* kMeasured = "resident";
// Resident memory in bytes, from /proc (0 where there is none).
long MeasuredBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * sysconf(_SC_PAGESIZE);
}
#endif

double Megabytes(long bytes) {
  return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

class Soak {
 public:
  Soak(double minutes, const std::function<void()>& frame, std::ostream& out)
      : minutes_(minutes), frame_(frame), out_(out), start_(std::chrono::steady_clock::now()) {}

  int Run() {
    Autopilot::SetOn(true);
    int loop = 0;
    long baseline = 0;
    bool grew = false;
    while (loop < 2 || Elapsed() < minutes_ * 60) {
      ++loop;
      const Played played = PlayEveryLevel(loop);
      const long measured = MeasuredBytes();
      out_ << "soak: loop " << loop << " done: " << played.levels << " levels, " << played.completed << " completed, "
           << kMeasured << " " << Megabytes(measured) << " MB\n";
      if (loop == 1) {
        baseline = measured;
      } else if (measured > baseline * (1 + kAllowedGrowth)) {
        out_ << "soak: " << kMeasured << " grew from " << Megabytes(baseline) << " MB after the first loop to "
             << Megabytes(measured) << " MB after loop " << loop << "\n";
        grew = true;
        break;
      }
    }
    out_ << "soak: " << loop << " loops in " << static_cast<long>(Elapsed()) << " s, " << kMeasured
         << " after the first loop " << Megabytes(baseline) << " MB, at the end " << Megabytes(MeasuredBytes())
         << " MB\n";
    Autopilot::SetOn(false);
    return grew ? kExitSoakGrew : 0;
  }

 private:
  struct Played {
    int levels = 0;
    int completed = 0;
  };

  double Elapsed() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

  void Frame() {
    frame_();
    const long minute = static_cast<long>(Elapsed() / 60);
    if (minute > reportedMinute_) {
      reportedMinute_ = minute;
      out_ << "soak: minute " << minute << ", " << kMeasured << " " << Megabytes(MeasuredBytes()) << " MB\n"
           << std::flush;
    }
  }

  Played PlayEveryLevel(int loop) {
    Played played;
    for (const int mode : {0, 1}) {
      const int levels = static_cast<int>(LevelContent::LevelFiles(mode).size());
      for (int index = 0; index < levels; ++index) {
        if (!Start(mode, index, loop == 1 && played.levels == 0)) continue;
        ++played.levels;
        GameplayController* game = nullptr;
        for (long f = 0; f < kLevelFrames; ++f) {
          Frame();
          game = Toolbox::GameplayController();
          if (game && (game->LevelComplete() || game->LevelFail())) break;
        }
        if (game && game->LevelComplete()) ++played.completed;
        for (long f = 0; f < kResultFrames; ++f) Frame();
        CloseAd();
      }
    }
    return played;
  }

  // A full-screen ad after a level waits for the player: watched to the end, as one who waits would.
  void CloseAd() {
    auto& network = engine::ads::HouseAdNetwork::Get();
    for (long f = 0; network.showing() && f < kAdFrames; ++f) Frame();
    if (network.showing()) network.EndShowing(true);
    Frame();
  }

  // The level as the menus would choose it; the first time through the start-up sequence is stopped,
  // as --scene does.
  bool Start(int mode, int index, bool first) {
    DB* db = Toolbox::DB();
    if (!db) return false;
    db->prefs.SetLastSelectedGameMode(mode);
    db->prefs.Set_LastSelectedLevelOfCurrentGameMode(index);
    MenuChoices::freeMode = false;
    if (first) {
      if (!OpenScene("2", [this] { Frame(); })) return false;
    } else {
      engine::Engine::Get().LoadScene(2);
    }
    Frame();  // the scene opens at the end of this frame
    return true;
  }

  double minutes_;
  const std::function<void()>& frame_;
  std::ostream& out_;
  std::chrono::steady_clock::time_point start_;
  long reportedMinute_ = 0;
};

}  // namespace

int RunSoak(double minutes, const std::function<void()>& frame, std::ostream& out) {
  Soak soak(minutes, frame, out);
  return soak.Run();
}

}  // namespace app
