/*
 * Gives save tests a private folder and a fixed world, and a way to make writes fail. SetUp points
 * the engine's global services at that folder, the clock and the seed, and TearDown puts the
 * system clock back and deletes the folder. Tests place and read the save file directly, while a
 * write observer counts what the engine itself writes. FileSizeLimit is separate and works for as
 * long as it is in scope.
 */
#pragma once
// A fresh engine with its own data folder, key-value store, fixed clock and seed; for the save
// store and the start-up tests.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Toolbox.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "save/DB.h"
#include "save/DefaultRecord.h"
#include "save/PrefsJson.h"
#include "save/PrefsRecord.h"
#include "support/EngineFixture.h"

class SaveFolderTest : public EngineTest {
 protected:
  static inline const engine::DateTime kStart =
      engine::DateTime::FromParts(2024, 5, 17, 10, 30, 0, engine::DateTimeKind::Local);

  void SetUp() override {
    EngineTest::SetUp();
    Toolbox::ResetForTests();
    static std::atomic<int> serial{0};
    dir = std::filesystem::temp_directory_path() /
          ("sd-spine-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    // A process id can come round again, so a folder left by an earlier run is cleared first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Files::SetDataFolder(dir);
    engine::Files::SetContentFolder(STUNTDRIVE_SOURCE_DIR "/content");
    engine::PlayerPrefs::Load(dir / "prefs.json");
    engine::Clock::SetSource(std::make_unique<engine::ManualClock>(kStart));
    engine::Random::Seed(7);
    // The observer holds `this`, so TearDown has to remove it before the fixture is destroyed.
    writeObserver_ = engine::Files::AddWriteObserver([this](const std::filesystem::path& p) {
      // Only the final name counts; a temporary file is not a save.
      if (p.filename() == "data") ++saves;
    });
  }
  void TearDown() override {
    engine::Files::RemoveWriteObserver(writeObserver_);
    EngineTest::TearDown();
    Toolbox::ResetForTests();
    engine::Clock::SetSource(std::make_unique<engine::SystemClock>());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  std::filesystem::path SavePath() const { return dir / "data"; }
  std::string ReadSave() const {
    std::ifstream in(SavePath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void WriteSaveBytes(const std::string& bytes) const {
    // This goes around engine::Files, so files placed by a test do not raise `saves`.
    std::ofstream(SavePath(), std::ios::binary | std::ios::trunc) << bytes;
  }
  void WriteSave(const Prefs_Data& prefs) const { WriteSaveBytes(PrefsRecord::Encode(prefs)); }
  bool Logged(const std::string& part) const {
    for (const auto& line : log)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  // Counts lines, not occurrences: a line that has the text twice adds 1.
  int CountLogged(const std::string& part) const {
    int n = 0;
    for (const auto& line : log) n += line.find(part) != std::string::npos;
    return n;
  }

  std::filesystem::path dir;
  int saves = 0;  // save files written since SetUp

 private:
  int writeObserver_ = 0;
};

// Lets writes fail past `bytes` while alive, as on a full disk (root included).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // By default this signal ends the process. Ignored, it lets the write return an error instead.
    old_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limited = saved_;
    // Only the soft limit is lowered, so the destructor can raise it again without special rights.
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, old_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t old_;
};
