// Every reader of files from outside the program refuses a FIFO or a device at once, with a clear
// message, instead of hanging or reading without end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "promotion/PromoTool.h"
#include "save/SaveTool.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;

// Offers a folder per process and test, holding a FIFO that no test writes to. A reader that
// simply opened it would block, so these tests also guard against a hang.
class OutsideFilesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir = fs::temp_directory_path() / ("sd-outside-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  }
  void TearDown() override {
    fs::remove_all(dir);
    EngineTest::TearDown();
  }
  fs::path dir, fifo;
};

TEST_F(OutsideFilesTest, ToolsRefuseAFifoAndADevice) {
  // An ordinary file, so in the pass phrase case the input itself can be read and the FIFO is what
  // has to be refused.
  std::ofstream(dir / "pass") << "Tool-Secret-71x\n";
  // One tool call and the path its refusal must name.
  struct Case {
    std::string name;
    std::function<int(std::ostream& out, std::ostream& err)> run;
    std::string input;
  };
  const std::string out = (dir / "out").string();
  const Case cases[] = {
      {"promo decrypt of a device",
       [&](std::ostream& o, std::ostream& e) {
         return RunPromoTool({"decrypt", "/dev/zero", out}, std::string("secret"), o, e);
       },
       "/dev/zero"},
      {"promo encrypt of a FIFO",
       [&](std::ostream& o, std::ostream& e) {
         return RunPromoTool({"encrypt", fifo.string(), out}, std::string("secret"), o, e);
       },
       fifo.string()},
      {"promo pass phrase from a FIFO",
       [&](std::ostream& o, std::ostream& e) {
         return RunPromoTool({"decrypt", (dir / "pass").string(), out, "--passphrase-file", fifo.string()},
                             std::nullopt, o, e);
       },
       fifo.string()},
      {"save dump of a FIFO",
       [&](std::ostream& o, std::ostream& e) {
         return RunSaveTool({"dump", fifo.string()}, o, e);
       },
       fifo.string()},
      {"save write from a device",
       [&](std::ostream& o, std::ostream& e) {
         return RunSaveTool({"write", "/dev/zero", out}, o, e);
       },
       "/dev/zero"},
  };
  // Exit code 1 together with the message tells a refused file from wrong usage, which the save
  // tool ends with 2. No case may create out; a file left by one would also fail those after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream o, e;
    EXPECT_EQ(c.run(o, e), 1);
    EXPECT_NE(e.str().find(c.input + " is not a regular file"), std::string::npos) << e.str();
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(OutsideFilesTest, KeyValueStoreOnAFifoOrDeviceStartsEmptyAndSaysWhy) {
  const fs::path zero = dir / "prefs.json";
  // The link gives the device an ordinary file name; the expected message names the link's path,
  // not its target.
  fs::create_symlink("/dev/zero", zero);
  for (const fs::path& file : {fifo, zero}) {
    SCOPED_TRACE(file.string());
    log.clear();
    engine::PlayerPrefs::Load(file);
    EXPECT_TRUE(engine::PlayerPrefs::All().empty());
    bool said = false;
    for (const auto& line : log) said |= line.find(file.string() + " is not a regular file") != std::string::npos;
    EXPECT_TRUE(said);
  }
}

TEST_F(OutsideFilesTest, TheGameStartsWithFifosInItsDataFolder) {
  const fs::path data = dir / "game";
  fs::create_directories(data);
  for (const char* name : {"data", "prefs.json", "desktop.json"}) ASSERT_EQ(::mkfifo((data / name).c_str(), 0600), 0);
  std::ofstream(dir / "script") << "frames 3\nquit\n";
  // timeout ends a blocked game after 60 seconds with exit code 124, so a hang becomes a failed
  // check instead of a stuck test run.
  const std::string command = "timeout 60 " STUNTDRIVE_BINARY " --headless --data-dir " + data.string() + " --script " +
                              (dir / "script").string() + " --events " + (dir / "events").string() + " 2>/dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "124 means it hung";
}

// `save write -` reads standard input under the same cap as a file: an endless input is refused.
TEST_F(OutsideFilesTest, SaveWriteFromAnEndlessStandardInputIsRefused) {
  // An input without end: each time the block is used up, underflow hands out the same 4096 zero
  // bytes again and never reports end of file.
  struct Zeros : std::streambuf {
    char block[4096] = {};
    int_type underflow() override {
      setg(block, block, block + sizeof block);
      return traits_type::to_int_type(block[0]);
    }
  } zeros;
  std::streambuf* saved = std::cin.rdbuf(&zeros);
  std::ostringstream o, e;
  const int code = RunSaveTool({"write", "-", (dir / "out").string()}, o, e);
  // std::cin belongs to the whole process while zeros is local to this test, so the old buffer
  // goes back before any check; otherwise std::cin would point at a dead object.
  std::cin.rdbuf(saved);
  std::cin.clear();
  EXPECT_EQ(code, 1);
  // Zero bytes are not valid JSON either and would also give 1, so the message is what proves that
  // the size cap stopped the read.
  EXPECT_NE(e.str().find("larger than"), std::string::npos) << e.str();
  EXPECT_FALSE(fs::exists(dir / "out"));
}
