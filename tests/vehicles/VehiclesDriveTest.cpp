// Every vehicle of the garage driven by the autopilot through two levels by the real binary: spawned
// from its template by the save's selected vehicle, it must reach the finish with a life left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/RunGame.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Drive {
  int vehicle, level;  // KORVEX levels
};

// GoogleTest finds this through Drive's namespace and uses it to show the parameter in its output,
// in place of a raw byte dump.
std::ostream& operator<<(std::ostream& os, const Drive& d) {
  return os << "vehicle " << d.vehicle << " on KORVEX level " << d.level;
}

// The chosen vehicle is owned and selected; the level and those before it are open.
std::string SaveFor(const Drive& d) {
  json levels = json::array(), vehicles = json::array();
  // Index i stands for level i, so level 3 opens entries 0 to 3 and leaves the other 16 closed.
  for (int i = 0; i < 20; ++i) levels.push_back(i <= d.level);
  // Vehicle 0 is owned in each save; a drive with vehicle 5 owns entries 0 and 5.
  for (int i = 0; i < 27; ++i) vehicles.push_back(i == 0 || i == d.vehicle);
  return json{{"lastSelectedGameMode", 0},    {"lastSelectedLevel_Mode1", d.level}, {"levelsUnlocked_Mode1", levels},
              {"vehiclesUnlocked", vehicles}, {"lastSelectedVehicle", d.vehicle},   {"firstRun", false},
              {"tutorialShowed", true}}
      .dump();
}

// The arguments of the two print commands are the keys the test later passes to Printed, so change
// them together.
constexpr const char* kScript = "autopilot on\nwait 150\nprint level\nprint prefs.lastSelectedVehicle\nquit\n";

class EveryVehicle : public ::testing::TestWithParam<Drive> {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "sd-vehicle-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  void TearDown() override {
    // With an error code remove_all reports failure without throwing, so a failed cleanup doesn't
    // fail the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

// Scans the events one JSON object per line and returns the value of the first print event for
// what, or JSON null if there is none.
json Printed(const std::string& events, const std::string& what) {
  std::istringstream in(events);
  for (std::string line; std::getline(in, line);) {
    // Parsing with exceptions off turns a malformed line into a discarded value, which is_object
    // then skips.
    const json e = json::parse(line, nullptr, false);
    if (e.is_object() && e["kind"] == "print" && e["what"] == what) return e["value"];
  }
  return nullptr;
}

TEST_P(EveryVehicle, FinishesTheLevelWithTheAutopilot) {
  const Drive d = GetParam();
  fs::create_directories(dir_ / "data");
  // The temporary stream closes at the end of this statement, so the script is on disk before the
  // game starts.
  std::ofstream(dir_ / "run.script") << kScript;
  // The save goes inside the directory that the second run receives as --data-dir, so this run
  // must succeed first.
  ASSERT_EQ(test_support::RunGame({"save", "write", SaveFor(d), (dir_ / "data" / "data").string()}, "/dev/null",
                                  dir_ / "out"),
            0);
  const fs::path events = dir_ / "events.jsonl";
  ASSERT_EQ(test_support::RunGame(
                {"--headless", "--data-dir", (dir_ / "data").string(), "--seed", "1", "--clock", "2026-01-01T12:00:00",
                 "--scene", "2", "--script", (dir_ / "run.script").string(), "--events", events.string()},
                "/dev/null", dir_ / "out"),
            0);
  const std::string text = test_support::ReadFile(events);
  EXPECT_EQ(Printed(text, "prefs.lastSelectedVehicle"), d.vehicle);
  const json run = Printed(text, "level");
  // Stops here on null, since indexing it below would throw.
  ASSERT_TRUE(run.is_object()) << "no level run";
  EXPECT_EQ(run["level"], d.level);
  EXPECT_EQ(run["complete"], true) << "vehicle " << d.vehicle << " did not finish KORVEX level " << d.level;
  EXPECT_EQ(run["failed"], false);
  EXPECT_GE(run["lives"].get<int>(), 1);
}

std::vector<Drive> AllDrives() {
  std::vector<Drive> out;
  // Yields 54 drives; the bound must match the vehicle count in SaveFor, or the extra vehicles
  // would be selected without being owned.
  for (int v = 0; v < 27; ++v)
    for (int level : {1, 3}) out.push_back({v, level});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Garage, EveryVehicle, ::testing::ValuesIn(AllDrives()),
                         [](const ::testing::TestParamInfo<Drive>& p) {
                           // Gives names such as Vehicle5Korvex3, which are unique and purely
                           // alphanumeric, as GoogleTest needs.
                           return "Vehicle" + std::to_string(p.param.vehicle) + "Korvex" +
                                  std::to_string(p.param.level);
                         });

}  // namespace
