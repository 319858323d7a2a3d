// Every shipped level played through the gameplay scene by the real binary, as a player would meet it:
// a fresh data folder whose save selects the level, the autopilot on the driving buttons, the finish
// within the level's time, the level-complete screen with the stars and coins of the reward table, and
// after quitting the save holds the next level unlocked. Two runs with one seed write the same events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "gameplay/LevelContent.h"
#include "support/RunGame.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using test_support::ReadFile;

// Runs stuntdrive with `args`, standard output into `out`; returns the exit code.
int Exec(std::vector<std::string> args, const fs::path& out) {
  return test_support::RunGame(std::move(args), "/dev/null", out);
}

struct Level {
  int mode, index;
};

std::ostream& operator<<(std::ostream& os, const Level& l) {
  return os << (l.mode == 0 ? "KORVEX" : "TALSORN") << " level " << l.index;
}

// The player has come this far: every level up to the chosen one is open, and the tutorial was seen
// (so the first TALSORN level runs its timer from the countdown like every other) and the game rated
// (or level index 5 would end in the rate-us dialog instead of the level-complete screen).
std::string SaveSelecting(const Level& l) {
  const std::string suffix = l.mode == 0 ? "_Mode1" : "_Mode2";
  json unlocked = json::array();
  for (int i = 0; i < 20; ++i) unlocked.push_back(i <= l.index);
  return json{{"lastSelectedGameMode", l.mode},
              {"lastSelectedLevel" + suffix, l.index},
              {"levelsUnlocked" + suffix, unlocked},
              {"firstRun", false},
              {"tutorialShowed", true},
              {"appRated", true}}
      .dump();
}

// 150 s covers every shipped level's intro and time; the house ad that opens with the result screen
// stops the game until it is closed, then the stars and the count-up run (1.8 s and a few frames of
// game time, in the slow motion the first two TALSORN levels end in).
constexpr double kScriptSeconds = 156;  // the script's waits
constexpr const char* kScript = R"(autopilot on
wait 150
print level
print screens
ads close
wait 6
print object Star1
print object Star2
print object Star3
print object Star4
print object Star5
print text TotalCoinsText
print text DoubleRewardCoinsText
print prefs.goldCoins
quit
)";

class LevelRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "sd-levelrun-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    std::ofstream(dir_ / "run.script") << kScript;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Writes the save selecting `level` into the folder `name`.
  void WriteSave(const Level& level, const std::string& name) {
    const fs::path work = dir_ / name;
    fs::create_directories(work / "data");
    EXPECT_EQ(Exec({"save", "write", SaveSelecting(level), (work / "data" / "data").string()}, work / "out"), 0);
  }

  // Plays the save in the folder `name` with seed 1; returns the events file's text.
  std::string Play(const std::string& name) {
    const fs::path work = dir_ / name;
    EXPECT_EQ(
        Exec({"--headless", "--data-dir", (work / "data").string(), "--seed", "1", "--clock", "2026-01-01T12:00:00",
              "--scene", "2", "--script", (dir_ / "run.script").string(), "--events", (work / "events.jsonl").string()},
             work / "out"),
        0)
        << ReadFile(work / "events.jsonl");
    return ReadFile(work / "events.jsonl");
  }

  json SavedRecord(const std::string& name) {
    const fs::path work = dir_ / name;
    EXPECT_EQ(Exec({"save", "dump", (work / "data" / "data").string()}, work / "dump.json"), 0);
    return json::parse(ReadFile(work / "dump.json"), nullptr, false);
  }

  fs::path dir_;
};

std::vector<json> Events(const std::string& text) {
  std::vector<json> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
  return out;
}

// The value of the `print WHAT` line.
json Printed(const std::vector<json>& events, const std::string& what) {
  for (const json& e : events)
    if (e["kind"] == "print" && e["what"] == what) return e["value"];
  return nullptr;
}

bool ScreenCreated(const std::vector<json>& events, const std::string& path) {
  for (const json& e : events)
    if (e["kind"] == "screen" && e["path"] == path && e["phase"] == "created") return true;
  return false;
}

// What the coin pick-ups on the track paid: 20 a "Coin", 5 a "GameCoins" (each is gone once taken).
int PickedUpCoins(const std::vector<json>& events) {
  int coins = 0;
  for (const json& e : events)
    if (e["kind"] == "trigger" && e["phase"] == "enter")
      coins += e["tag"] == "Coin" ? 20 : e["tag"] == "GameCoins" ? 5 : 0;
  return coins;
}

// The reward table by lives left: stars, and the bounds of the paid coins (time bonus plus stunts
// bonus, each drawn with the upper bound excluded).
struct Reward {
  int stars, coinsMin, coinsMax;
};
Reward RewardFor(int lives, int mode) {
  if (lives == 2) return {5, 1600 + 180, 1998 + 298};
  if (lives == 1) return {3, 1300 + 110, 1498 + 168};
  return {1, 800 + 50, (mode == 0 ? 1198 : 1598) + 98};
}

class LevelDriveGameplay : public LevelRun, public ::testing::WithParamInterface<Level> {};

TEST_P(LevelDriveGameplay, IsFinishedByTheAutopilotPaidAsTheRewardTableSaysAndUnlocksTheNext) {
  const Level level = GetParam();
  WriteSave(level, "run");
  const auto began = std::chrono::steady_clock::now();
  const std::vector<json> events = Events(Play("run"));
  // How much faster than real time the runner played it (measured, never asserted).
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("%s %d: %.0f s of play in %.2f s (%.0fx)\n", level.mode == 0 ? "KORVEX" : "TALSORN", level.index,
              kScriptSeconds, wall, kScriptSeconds / std::max(wall, 1e-6));

  const json run = Printed(events, "level");
  ASSERT_TRUE(run.is_object()) << "no level run";
  EXPECT_EQ(run["mode"], level.mode);
  EXPECT_EQ(run["level"], level.index);
  EXPECT_EQ(run["complete"], true);
  EXPECT_EQ(run["failed"], false);
  EXPECT_GT(run["time"].get<int>(), 0) << "finished after the timer ran out";
  const int lives = run["lives"];
  EXPECT_GE(lives, 1);
  EXPECT_TRUE(ScreenCreated(events, "UI/LevelComplete"));
  EXPECT_FALSE(ScreenCreated(events, "UI/LevelFail"));
  EXPECT_EQ(Printed(events, "screens").at(0), "UI/LevelComplete");

  const Reward reward = RewardFor(lives, level.mode);
  int shown = 0;
  for (int i = 1; i <= 5; ++i) shown += Printed(events, "object Star" + std::to_string(i))["active"] == true;
  EXPECT_EQ(shown, reward.stars);
  // The doubled-reward label shows twice what was paid; the count-up shows at least that.
  const int paid = std::stoi(Printed(events, "text DoubleRewardCoinsText").get<std::string>()) / 2;
  EXPECT_GE(paid, reward.coinsMin);
  EXPECT_LE(paid, reward.coinsMax);
  EXPECT_GE(std::stoi(Printed(events, "text TotalCoinsText").get<std::string>()), paid);
  const int coins = PickedUpCoins(events) + paid;
  EXPECT_EQ(Printed(events, "prefs.goldCoins"), coins);

  const json saved = SavedRecord("run");
  ASSERT_TRUE(saved.is_object());
  const std::string suffix = level.mode == 0 ? "_Mode1" : "_Mode2";
  const auto next = static_cast<std::size_t>(level.index + 1);
  // The last level has no next one to unlock.
  if (next < 20) {
    EXPECT_EQ(saved["levelsUnlocked" + suffix][next], true);
  }
  if (next + 1 < 20) {
    EXPECT_EQ(saved["levelsUnlocked" + suffix][next + 1], false);
  }
  EXPECT_EQ(saved["levelsStars" + suffix][static_cast<std::size_t>(level.index)], reward.stars);
  EXPECT_EQ(saved["goldCoins"], coins);
}

// Every level file there is.
std::vector<Level> EveryLevel() {
  std::vector<Level> levels;
  for (int mode = 0; mode < 2; ++mode)
    for (int index = 0; index < static_cast<int>(LevelContent::LevelFiles(mode).size()); ++index)
      levels.push_back({mode, index});
  return levels;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelDriveGameplay, ::testing::ValuesIn(EveryLevel()),
                         [](const ::testing::TestParamInfo<Level>& shipped) {
                           char name[32];
                           std::snprintf(name, sizeof name, "%s%02d", shipped.param.mode == 0 ? "Korvex" : "Talsorn",
                                         shipped.param.index);
                           return std::string(name);
                         });

// The same save (its dates from the moment it was written) played twice in one folder made afresh, since
// the log names the folder.
TEST_F(LevelRun, TwoRunsWithOneSeedWriteTheSameEventsBitForBit) {
  WriteSave({0, 3}, "save");
  std::string runs[2], saves[2];
  for (int i = 0; i < 2; ++i) {
    fs::remove_all(dir_ / "run");
    fs::create_directories(dir_ / "run" / "data");
    fs::copy_file(dir_ / "save" / "data" / "data", dir_ / "run" / "data" / "data");
    runs[i] = Play("run");
    saves[i] = ReadFile(dir_ / "run" / "data" / "data");
  }
  ASSERT_NE(runs[0].find("UI/LevelComplete"), std::string::npos);
  EXPECT_TRUE(runs[0] == runs[1]) << "the two runs differ";
  EXPECT_TRUE(saves[0] == saves[1]) << "the two saves differ";
}

}  // namespace
