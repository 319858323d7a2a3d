// The game's log as a player meets it: every line in the log file, only warnings and errors on
// the terminal unless --verbose; the runner's events still carry every line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("sd-log-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "script") << "frames 2\n";
  }
  void TearDown() override { fs::remove_all(dir); }
  // A headless run on its own data folder; returns what it wrote on the terminal (stderr).
  std::string Run(const std::string& extra) {
    const std::string command = std::string(STUNTDRIVE_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                                " --script " + (dir / "script").string() + " --events " + (dir / "events").string() +
                                " " + extra + " 2>" + (dir / "stderr").string();
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    return Slurp(dir / "stderr");
  }
  fs::path dir;
};

TEST_F(LogTest, EveryLineGoesToTheLogFileAndTheTerminalOnlyWithVerbose) {
  Run("");  // the first run writes the save; the second logs that it read it
  const std::string line = "Same File Structure";
  EXPECT_EQ(Run("").find(line), std::string::npos) << "an info line reached the terminal";
  EXPECT_NE(Slurp(dir / "data/stuntdrive.log").find("info: <color=green> LOG -> </color>" + line), std::string::npos);
  EXPECT_NE(Slurp(dir / "events").find(line), std::string::npos) << "the events lost a log line";
  EXPECT_NE(Run("--verbose").find(line), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "data/stuntdrive.log.2"));
  EXPECT_FALSE(fs::exists(dir / "data/stuntdrive.log.3"));
}
}  // namespace
