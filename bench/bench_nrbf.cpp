// The save codec on a record shaped like the save file: 41 members, no name, arrays 20, 20, 20, 20, 27.
#include <benchmark/benchmark.h>

#include "save/Nrbf.h"

namespace {

nrbf::ClassRecord DefaultShapedRecord() {
  using engine::DateTime;
  using engine::DateTimeKind;
  using Bools = std::optional<nrbf::BoolArray>;
  using Ints = std::optional<nrbf::IntArray>;
  const DateTime later(639337933500000000, DateTimeKind::Local);
  const std::vector<std::pair<const char*, nrbf::MemberValue>> members = {
      {"gameAudio", true},
      {"gameSound", true},
      {"soundVolume", 1.0f},
      {"musicVolume", 0.4f},
      {"goldCoins", 0},
      {"highScore", 0},
      {"playerName", std::optional<std::string>()},
      {"fbLoggedIn", false},
      {"soundMute", false},
      {"firstRun", true},
      {"tutorialShowed", false},
      {"appRated", false},
      {"userConsent", false},
      {"lastLevelStartAnimation", 0},
      {"lastSelectedGameMode", 0},
      {"lastSelectedLevel_Mode1", 0},
      {"lastSelectedLevel_Mode2", 0},
      {"levelsUnlocked_Mode1", Bools(nrbf::BoolArray(20))},
      {"levelsStars_Mode1", Ints(nrbf::IntArray(20))},
      {"levelsUnlocked_Mode2", Bools(nrbf::BoolArray(20))},
      {"levelsStars_Mode2", Ints(nrbf::IntArray(20))},
      {"mode2Unlocked", false},
      {"noAdsPurchased", false},
      {"megaOfferPurchased", false},
      {"allLevelsUnlocked", false},
      {"lastSelectedVehicle", 0},
      {"vehiclesUnlocked", Bools(nrbf::BoolArray(27))},
      {"dailyRewardDay", 0},
      {"nextDailyRewardTime", DateTime()},
      {"classicMode_unlockDateTime", later},
      {"freeMode_unlockDateTime", later},
      {"dynamicDailyRewardItemNumber1", -1},
      {"scheduledNotificationId", -1},
      {"engineTorque", 380.0f},
      {"brakeTorque", 75000.0f},
      {"maxspeed", 240.0f},
      {"engineInertia", 1.5f},
      {"steeringSensitivity", 12.0f},
      {"downForce", 30.0f},
      {"sidewayFriction", 2.0f},
      {"autoGetVal", false}};
  nrbf::ClassRecord record{"Prefs_Data", "nrbf_peer, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", {}};
  for (const auto& [name, value] : members) record.members.push_back({name, value});
  return record;
}

void BM_NrbfWriteDefault(benchmark::State& state) {
  const nrbf::ClassRecord record = DefaultShapedRecord();
  for (auto _ : state) benchmark::DoNotOptimize(nrbf::Write(record));
}
BENCHMARK(BM_NrbfWriteDefault);

void BM_NrbfReadDefault(benchmark::State& state) {
  const std::string bytes = nrbf::Write(DefaultShapedRecord());
  for (auto _ : state) benchmark::DoNotOptimize(nrbf::Read(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_NrbfReadDefault);

}  // namespace

BENCHMARK_MAIN();
