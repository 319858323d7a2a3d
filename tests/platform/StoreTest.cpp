// The key-value store and crash-safe writes.
#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "platform/PlayerPrefs.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using namespace engine;

class StoreTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir = fs::temp_directory_path() / ("sd-store-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "prefs.json";
    PlayerPrefs::Load(file);
  }
  void TearDown() override {
    fs::remove_all(dir);
    EngineTest::TearDown();
  }
  fs::path dir, file;
};

TEST_F(StoreTest, ValuesSurviveARestartAndUnsetKeysReadTheirDefault) {
  PlayerPrefs::SetInt("FirstTime", 1);
  PlayerPrefs::SetInt("Level", -3);
  PlayerPrefs::Load(file);  // a new run reads the file
  EXPECT_EQ(PlayerPrefs::GetInt("FirstTime"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), -3);
  EXPECT_EQ(PlayerPrefs::GetInt("Tutorial"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("Tutorial", 7), 7);
  EXPECT_FALSE(PlayerPrefs::HasKey("Tutorial"));
}

TEST_F(StoreTest, ATornTemporaryFileDoesNotHurtTheStore) {
  PlayerPrefs::SetInt("unlocked", 4);
  // A crash in the middle of the next write leaves only a partial temporary file behind.
  std::ofstream(dir / ".prefs.json.tmp999") << "{\"unlocked\": 5, \"Lev";
  PlayerPrefs::Load(file);
  EXPECT_EQ(PlayerPrefs::GetInt("unlocked"), 4);
}

TEST_F(StoreTest, ADamagedFileIsReportedAndReadAsEmpty) {
  std::ofstream(file) << "{\"unlocked\": 5, \"Lev";
  PlayerPrefs::Load(file);
  EXPECT_EQ(PlayerPrefs::GetInt("unlocked"), 0);
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("damaged"), std::string::npos);
  PlayerPrefs::SetInt("unlocked", 1);  // and it can be written again
  PlayerPrefs::Load(file);
  EXPECT_EQ(PlayerPrefs::GetInt("unlocked"), 1);
}

TEST_F(StoreTest, WriteAtomicallyReportsAFailureAndKeepsTheOldFile) {
  const fs::path target = dir / "data";
  ASSERT_TRUE(Files::WriteAtomically(target, "old").ok());
  const auto written = Files::WriteAtomically(dir / "missing-folder" / "data", "new");
  ASSERT_FALSE(written.ok());
  EXPECT_NE(written.error().find("missing-folder"), std::string::npos);
  EXPECT_EQ(*Files::ReadAll(target), "old");
}
