// The monkey on the whole program: ten thousand random actions pass every check (CI runs this under
// AddressSanitizer and UBSan too), a seed replays its run, and a bad count is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/RunGame.h"

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::RunGame;

class MonkeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("sd-monkey-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the monkey in a data folder of its own; its standard output and error in out/err.
  int Monkey(const std::string& actions, const std::string& seed, const std::string& name) {
    return RunGame({"--headless", "--monkey", actions, "--seed", seed, "--data-dir", (dir / name).string()},
                   "/dev/null", dir / (name + ".out"), dir / (name + ".err"));
  }
  std::string Out(const std::string& name) { return ReadFile(dir / (name + ".out")); }
  std::string Err(const std::string& name) { return ReadFile(dir / (name + ".err")); }

  fs::path dir;
};

TEST_F(MonkeyTest, TenThousandActionsPassEveryCheck) {
  ASSERT_EQ(Monkey("10000", "1", "run"), 0) << Err("run") << Out("run");
  const std::string figures = Out("run");
  EXPECT_NE(figures.find("monkey: seed 1, 10000 actions"), std::string::npos) << figures;
  EXPECT_NE(figures.find("checks passed: 30000"), std::string::npos) << figures;
  EXPECT_NE(figures.find("UI/Store"), std::string::npos) << figures;  // it got past the start-up screens
}

TEST_F(MonkeyTest, ASeedReplaysItsRun) {
  ASSERT_EQ(Monkey("400", "7", "a"), 0) << Err("a");
  ASSERT_EQ(Monkey("400", "7", "b"), 0) << Err("b");
  ASSERT_EQ(Monkey("400", "8", "c"), 0) << Err("c");
  EXPECT_EQ(Out("a"), Out("b"));
  EXPECT_NE(Out("a"), Out("c"));
  EXPECT_EQ(ReadFile(dir / "a" / "data"), ReadFile(dir / "b" / "data"));
}

TEST_F(MonkeyTest, ABadCountIsRefused) {
  const std::pair<const char*, const char*> cases[] = {{"--monkey", "0"},      {"--monkey", "-3"}, {"--monkey", "many"},
                                                       {"--monkey", "--seed"}, {"--soak", "-1"},   {"--soak", "1.5"},
                                                       {"--soak", "hour"}};
  for (const auto& [option, value] : cases) {
    EXPECT_EQ(RunGame({"--headless", option, value}, "/dev/null", dir / "out", dir / "err"), 2) << option << value;
    EXPECT_NE(ReadFile(dir / "err").find(std::string(option) + " needs a number"), std::string::npos)
        << option << " " << value << ": " << ReadFile(dir / "err");
  }
}

// The short soak: two loops of every level; the second may not end with more memory than 5 % over the
// first (under the sanitizers LeakSanitizer checks the exit too).
TEST_F(MonkeyTest, TwoSoakLoopsKeepTheMemoryFlat) {
  const int code = RunGame({"--headless", "--soak", "0", "--seed", "1", "--data-dir", (dir / "soak").string()},
                           "/dev/null", dir / "soak.out", dir / "soak.err");
  const std::string report = Out("soak");
  ASSERT_EQ(code, 0) << report << Err("soak");
  EXPECT_NE(report.find("soak: loop 2 done"), std::string::npos) << report;
  EXPECT_EQ(report.find(", 0 completed"), std::string::npos) << "the autopilot finished no level: " << report;
}
