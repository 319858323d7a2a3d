// The log file of a run: rotation, every line with its level, and the size cap.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Log.h"
#include "platform/LogFile.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {
// A file that cannot be opened reads as an empty string, so a search for expected text in it
// fails.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

class LogFileTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The process id and test name keep tests that run at the same time out of each other's
    // folders. The folder is removed here and not made again, so Open has to create it.
    dir = fs::temp_directory_path() / ("sd-logfile-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    EngineTest::TearDown();
  }
  // One run: opens the log, writes `line`, closes it.
  void Run(const std::string& line) {
    auto sink = LogFile::Open(dir);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(sink.ok()) << sink.error();
    Log::Warning(line);
    Log::RemoveSink(*sink);
  }
  fs::path dir;
};

TEST_F(LogFileTest, KeepsTheLastThreeRunsNewestFirst) {
  // Four runs for three places: run 4 is in the plain file, run 3 in .1, run 2 in .2, and run 1 is
  // gone.
  for (const char* run : {"run 1", "run 2", "run 3", "run 4"}) Run(run);
  EXPECT_NE(Slurp(dir / "stuntdrive.log").find("warning: run 4"), std::string::npos);
  EXPECT_NE(Slurp(dir / "stuntdrive.log.1").find("warning: run 3"), std::string::npos);
  EXPECT_NE(Slurp(dir / "stuntdrive.log.2").find("warning: run 2"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "stuntdrive.log.3"));
}

TEST_F(LogFileTest, StopsAtItsCapWithALineSayingSo) {
  // Each line takes at least 13 characters with its line end, so ten need 130 or more and pass the
  // cap of 100.
  auto sink = LogFile::Open(dir, 100);
  ASSERT_TRUE(sink.ok());
  for (int i = 0; i < 10; ++i) Log::Info("line " + std::to_string(i));
  Log::RemoveSink(*sink);
  const std::string text = Slurp(dir / "stuntdrive.log");
  EXPECT_NE(text.find("info: line 0"), std::string::npos);
  EXPECT_EQ(text.find("line 9"), std::string::npos);
  EXPECT_NE(text.find("the log file is full"), std::string::npos);
  // The bound is above the cap to leave room for the closing notice.
  EXPECT_LT(text.size(), 200u);
}

TEST_F(LogFileTest, AFolderThatCannotBeMadeIsAnError) {
  fs::create_directories(dir);
  // A plain file where a parent folder is needed makes creating the folder fail, whatever rights
  // the user has.
  std::ofstream(dir / "file") << "x";
  const auto sink = LogFile::Open(dir / "file" / "logs");
  ASSERT_FALSE(sink.ok());
  EXPECT_NE(sink.error().find("cannot make the log folder"), std::string::npos);
}
