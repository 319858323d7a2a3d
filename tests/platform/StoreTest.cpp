// The key-value store and crash-safe writes.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/PlayerPrefs.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using namespace engine;

class StoreTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A clock that moves only when told to makes the time stamps in the names of set-aside files
    // predictable.
    Clock::SetSource(std::make_unique<ManualClock>(DateTime::FromParts(2026, 12, 24, 7, 15, 0, DateTimeKind::Local)));
    dir = fs::temp_directory_path() / ("sd-store-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "prefs.json";
    // The file does not exist yet, so each test begins with an empty store bound to this path.
    PlayerPrefs::Load(file);
  }
  void TearDown() override {
    fs::remove_all(dir);
    // The clock source is global; the system clock goes back so that later tests do not run on the
    // stopped one.
    Clock::SetSource(std::make_unique<SystemClock>());
    EngineTest::TearDown();
  }
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  int CountLogged(const std::string& part) const {
    int n = 0;
    // Adds 0 or 1 per log line, so a line that holds the text twice counts once.
    for (const auto& line : log) n += line.find(part) != std::string::npos;
    return n;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // A directory iterator has no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir, file;
};

// A pid that no process has any more.
pid_t DeadPid() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and stream flushes the child inherited from the test program.
  // The parent then waits for it, because an unreaped child would keep its pid in use.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST_F(StoreTest, ValuesSurviveARestartAndUnsetKeysReadTheirDefault) {
  PlayerPrefs::SetInt("FirstTime", 1);
  PlayerPrefs::SetInt("Level", -3);
  // No save call comes before this, so each SetInt must have reached the file by itself.
  PlayerPrefs::Load(file);  // a new run reads the file
  EXPECT_EQ(PlayerPrefs::GetInt("FirstTime"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), -3);
  EXPECT_EQ(PlayerPrefs::GetInt("Tutorial"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("Tutorial", 7), 7);
  // Reading a default must not create the key.
  EXPECT_FALSE(PlayerPrefs::HasKey("Tutorial"));
}

TEST_F(StoreTest, ATornTemporaryFileDoesNotHurtTheStore) {
  PlayerPrefs::SetInt("unlocked", 4);
  // A crash in the middle of the next write leaves only a partial temporary file behind.
  std::ofstream(dir / ".prefs.json.tmp999") << "{\"unlocked\": 5, \"Lev";
  PlayerPrefs::Load(file);
  EXPECT_EQ(PlayerPrefs::GetInt("unlocked"), 4);
}

TEST_F(StoreTest, ADamagedFileKeepsEveryEntryItCanAndIsKeptAsideAtTheFirstWrite) {
  struct Case {
    const char* name;
    const char* text;
    std::map<std::string, int> kept;
    int dropped;  // entries logged as dropped
  };
  // An entry counts as dropped only if it is complete but unusable: six values of other types, or
  // three numbers outside the 32-bit range, whose two limits are themselves kept. In a text cut
  // short after 12, the number could have been the start of 123, so it is left out without being
  // counted.
  const Case cases[] = {
      {"cut short in a key", R"({"RemoveAds": 1, "unlocked": 5, "Lev)", {{"RemoveAds", 1}, {"unlocked", 5}}, 0},
      {"cut short in a number that may have lost digits", R"({"RemoveAds": 1, "Level": 12)", {{"RemoveAds", 1}}, 0},
      {"values that are not integers",
       R"({"RemoveAds": 1, "a": "1", "b": 1.5, "c": true, "d": null, "e": [1], "f": {"g": 1}, "Tutorial": 0})",
       {{"RemoveAds", 1}, {"Tutorial", 0}},
       6},
      {"integers beyond 32 bits",
       R"({"RemoveAds": 1, "big": 4294967297, "low": -2147483649, "huge": 1e40, "max": 2147483647, "min": -2147483648})",
       {{"RemoveAds", 1}, {"max", 2147483647}, {"min", -2147483648}},
       3},
      {"not an object", "[1, 2]", {}, 0},
      {"garbage", "\x01\x02 not json", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The clock stands still, so a copy left from the previous case would already hold the name
    // this one expects.
    fs::remove_all(dir);
    fs::create_directories(dir);
    log.clear();
    std::ofstream(file) << c.text;
    PlayerPrefs::Load(file);
    EXPECT_EQ(PlayerPrefs::All(), c.kept);
    EXPECT_EQ(CountLogged("dropped"), c.dropped);
    EXPECT_GE(CountLogged("is damaged"), 1);
    EXPECT_EQ(Slurp(file), c.text);  // nothing written yet

    // The first write moves the damaged file aside byte for byte, then writes the entries that
    // could be kept together with the new one.
    PlayerPrefs::SetInt("FirstTime", 1);
    const fs::path aside = dir / "prefs.json.bad-20261224-071500";
    EXPECT_EQ(Slurp(aside), c.text);
    EXPECT_EQ(CountLogged("was kept as " + aside.string()), 1);
    PlayerPrefs::SetInt("FirstTime", 2);  // only the first write moves it
    EXPECT_EQ(Names(), (std::vector<std::string>{"prefs.json", "prefs.json.bad-20261224-071500"}));
    auto expected = c.kept;
    expected["FirstTime"] = 2;
    // Reads back from disk, to show that the rescued entries were written too and were not just in
    // memory.
    PlayerPrefs::Load(file);
    EXPECT_EQ(PlayerPrefs::All(), expected);
  }
}

TEST_F(StoreTest, AGoodFileIsNotKeptAside) {
  std::ofstream(file) << R"({"RemoveAds": 1, "Level": -3})";
  PlayerPrefs::Load(file);
  PlayerPrefs::SetInt("Level", 4);
  EXPECT_EQ(Names(), std::vector<std::string>{"prefs.json"});
  EXPECT_EQ(CountLogged("damaged"), 0);
}

TEST_F(StoreTest, MoveAsideKeepsTheNewestCopies) {
  // The cast holds because SetUp installed a ManualClock.
  auto& clock = static_cast<ManualClock&>(Clock::Source());
  const fs::path data = dir / "data";
  for (int i = 0; i < 5; ++i) {
    std::ofstream(data) << i;
    const auto aside = Files::MoveAside(data);
    ASSERT_TRUE(aside) << aside.error();
    EXPECT_FALSE(fs::exists(data));
    if (i != 2) clock.Move(TimeSpan::FromSeconds(1));  // copies 2 and 3 in the same second
  }
  // The copies get seconds 00, 01, 02, 02 and 03. The second one in the same second gets the
  // suffix -2, and only the newest three remain, so 00 and 01 are gone.
  EXPECT_EQ(Names(), (std::vector<std::string>{"data.bad-20261224-071502", "data.bad-20261224-071502-2",
                                               "data.bad-20261224-071503"}));
  EXPECT_EQ(Slurp(dir / "data.bad-20261224-071502-2"), "3");
  // The loop moved the last file away, so there is nothing left to move.
  const auto missing = Files::MoveAside(data);
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("cannot move"), std::string::npos);
}

TEST_F(StoreTest, StaleTemporaryFilesOfKilledWritesAreRemovedAtStart) {
  const pid_t dead = DeadPid();
  // The parent process stands for another living writer. Files of the dead process and of this one
  // are removed for prefs.json, while the parent's stays, as does the one whose ending is not a
  // number.
  const std::string mine = std::to_string(::getpid()), gone = std::to_string(dead), alive = std::to_string(::getppid());
  for (const std::string& name : {".prefs.json.tmp" + gone, ".prefs.json.tmp" + mine, ".prefs.json.tmp" + alive,
                                  std::string(".prefs.json.tmpx1"), ".data.tmp" + gone})
    std::ofstream(dir / name) << "{\"torn";
  PlayerPrefs::Load(file);
  // A write of another file, or one still running elsewhere, is not touched.
  EXPECT_EQ(Names(), (std::vector<std::string>{".data.tmp" + gone, ".prefs.json.tmp" + alive, ".prefs.json.tmpx1"}));
  // The result is the number of files removed, so a second call finds none.
  EXPECT_EQ(Files::RemoveStaleTemporaries(dir / "data"), 1);
  EXPECT_EQ(Files::RemoveStaleTemporaries(dir / "data"), 0);
}

TEST_F(StoreTest, WriteAtomicallyReportsAFailureAndKeepsTheOldFile) {
  const fs::path target = dir / "data";
  ASSERT_TRUE(Files::WriteAtomically(target, "old").ok());
  // The folder is missing, so the write cannot even begin; the error must name the path, and the
  // earlier file must keep its content.
  const auto written = Files::WriteAtomically(dir / "missing-folder" / "data", "new");
  ASSERT_FALSE(written.ok());
  EXPECT_NE(written.error().find("missing-folder"), std::string::npos);
  EXPECT_EQ(*Files::ReadAll(target), "old");
}
