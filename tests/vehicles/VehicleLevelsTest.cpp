// Every garage vehicle driven by the autopilot through a cross-section of the levels of both modes, each
// in the level test scene: early, middle and late levels that between them have movers, half-pipes,
// loops, turntables and the boost-pointer pad. The whole table is tools/vehicle-sweep (make sweep).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LevelTest.h"
#include "gameplay/Autopilot.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/vehicle/VehicleCatalogue.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

struct Drive {
  int vehicle, mode, index;
};

// KORVEX 2 (a mover), 11 (a half-pipe and a loop), 18 (loop, turntable and pointer pad together);
// TALSORN 2 (a mover and the pointer pad), 6 (the pointer pad), 16 (loop, mover and turntable).
constexpr Drive kLevels[] = {{0, 0, 2}, {0, 0, 11}, {0, 0, 18}, {0, 1, 2}, {0, 1, 6}, {0, 1, 16}};

// Drives that once failed: tall or long vehicles whose body caught on the joins of a loop's chords
// (KORVEX 8, 14, 19 and TALSORN 10, 14).
constexpr Drive kOnceFailed[] = {{11, 0, 8},  {18, 0, 8},  {4, 0, 14},  {12, 0, 14}, {26, 0, 14},
                                 {20, 0, 19}, {25, 0, 19}, {26, 1, 10}, {14, 1, 14}};

std::vector<Drive> CrossSection() {
  std::vector<Drive> out;
  for (int v = 0; v < 27; ++v)
    for (Drive d : kLevels) out.push_back({v, d.mode, d.index});
  out.insert(out.end(), std::begin(kOnceFailed), std::end(kOnceFailed));
  return out;
}

class VehicleLevelDrive : public ::testing::TestWithParam<Drive> {
 protected:
  void SetUp() override { ResetGlobalState(); }
  void TearDown() override {
    app::SetLevelTestVehicle("vehicles/sedan.json");
    ResetGlobalState();
  }
};

TEST_P(VehicleLevelDrive, IsFinishedInTimeWithALifeLeft) {
  const Drive d = GetParam();
  ContentError error;
  const auto catalogue = VehicleCatalogue::Load(&error);
  ASSERT_TRUE(catalogue) << error.Message();
  ASSERT_EQ(catalogue->size(), 27u);
  app::SetLevelTestVehicle(catalogue->vehicles()[static_cast<std::size_t>(d.vehicle)].file);
  app::RegisterLevelTestScenes();
  Engine::Get().LoadSceneImmediately(app::kLevelTestFirstScene + d.mode * 20 + d.index);
  Autopilot::SetOn(true);
  auto* run = FindObjectOfType<app::LevelTestRun>();
  ASSERT_TRUE(run);
  for (int frame = 0; frame < 60 * (run->timeLimit + 30) && !run->complete && !run->failed && !run->outOfTime; ++frame)
    Engine::Get().Tick(1.0 / 60);
  EXPECT_TRUE(run->complete) << catalogue->vehicles()[static_cast<std::size_t>(d.vehicle)].name
                             << (run->failed      ? ": both lives lost"
                                 : run->outOfTime ? ": out of time"
                                                  : ": stuck");
  EXPECT_GE(run->lives, 1);
}

INSTANTIATE_TEST_SUITE_P(Garage, VehicleLevelDrive, ::testing::ValuesIn(CrossSection()),
                         [](const ::testing::TestParamInfo<Drive>& p) {
                           return "Vehicle" + std::to_string(p.param.vehicle) +
                                  (p.param.mode == 0 ? "Korvex" : "Talsorn") + std::to_string(p.param.index);
                         });

}  // namespace
