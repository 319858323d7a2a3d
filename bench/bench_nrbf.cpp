// The save codec on a record shaped like the save file: 41 members, no name, arrays 20, 20, 20, 20, 27;
// and the game's save path beside Mono's BinaryFormatter on the same file, when Mono is installed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>

#include "save/Nrbf.h"
#include "save/PrefsRecord.h"

namespace {

namespace fs = std::filesystem;

// The record in use as a new game has it: the default record's shape.
Prefs_Data GamePrefs() {
  // Only the members set below differ from what Prefs_Data itself starts with. Each array is given
  // its length by assign before index 0 is written, so that write has an element to land on; the
  // result has just the first level of each mode and the first vehicle unlocked.
  Prefs_Data prefs;
  prefs.levelsUnlocked_Mode1.assign(20, false);
  prefs.levelsUnlocked_Mode1[0] = true;
  prefs.levelsStars_Mode1.assign(20, 0);
  prefs.levelsUnlocked_Mode2.assign(20, false);
  prefs.levelsUnlocked_Mode2[0] = true;
  prefs.levelsStars_Mode2.assign(20, 0);
  prefs.vehiclesUnlocked.assign(27, false);
  prefs.vehiclesUnlocked[0] = true;
  return prefs;
}

// C# source, pasted by MonoTimes in place of the marker in kMonoBench. It has no using lines of
// its own because C# wants them ahead of every type, so it relies on those at the top of
// kMonoBench. BinaryFormatter matches fields by name, so the names here must stay those in the
// save file.
constexpr const char* kMonoRecordClass = R"cs([Serializable]
public class Prefs_Data {
  public bool gameAudio;
  public bool gameSound;
  public float soundVolume;
  public float musicVolume;
  public int goldCoins;
  public int highScore;
  public string playerName;
  public bool fbLoggedIn;
  public bool soundMute;
  public bool firstRun;
  public bool tutorialShowed;
  public bool appRated;
  public bool userConsent;
  public int lastLevelStartAnimation;
  public int lastSelectedGameMode;
  public int lastSelectedLevel_Mode1;
  public int lastSelectedLevel_Mode2;
  public bool[] levelsUnlocked_Mode1;
  public int[] levelsStars_Mode1;
  public bool[] levelsUnlocked_Mode2;
  public int[] levelsStars_Mode2;
  public bool mode2Unlocked;
  public bool noAdsPurchased;
  public bool megaOfferPurchased;
  public bool allLevelsUnlocked;
  public int lastSelectedVehicle;
  public bool[] vehiclesUnlocked;
  public int dailyRewardDay;
  public DateTime nextDailyRewardTime;
  public DateTime classicMode_unlockDateTime;
  public DateTime freeMode_unlockDateTime;
  public int dynamicDailyRewardItemNumber1;
  public int scheduledNotificationId;
  public float engineTorque;
  public float brakeTorque;
  public float maxspeed;
  public float engineInertia;
  public float steeringSensitivity;
  public float downForce;
  public float sidewayFriction;
  public bool autoGetVal;
}

// Our files name their own library; map any of them to the class above.
sealed class AnyAssemblyBinder : SerializationBinder {
  public override Type BindToType(string assemblyName, string typeName) {
    return typeName == "Prefs_Data" ? typeof(Prefs_Data) : null;
  }
}

)cs";

// Builds the record by hand, without going through PrefsRecord, so that the two codec benchmarks
// depend on nrbf alone. The C++ type of each value matters: 0 is an int member, 1.0f a float, and
// the empty optional for playerName means no string at all, not an empty one.
nrbf::ClassRecord DefaultShapedRecord() {
  using engine::DateTime;
  using engine::DateTimeKind;
  using Bools = std::optional<nrbf::BoolArray>;
  using Ints = std::optional<nrbf::IntArray>;
  // Shared by the two unlock times, so the record holds both default and non-default dates.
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
  // The member list starts empty and is filled in the table's order, which is also the field order
  // of kMonoRecordClass.
  nrbf::ClassRecord record{"Prefs_Data", "nrbf_peer, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", {}};
  for (const auto& [name, value] : members) record.members.push_back({name, value});
  return record;
}

// The record is built before the loop, so only Write is timed, together with freeing its result.
// DoNotOptimize keeps the compiler from dropping a call whose result nobody uses.
void BM_NrbfWriteDefault(benchmark::State& state) {
  const nrbf::ClassRecord record = DefaultShapedRecord();
  for (auto _ : state) benchmark::DoNotOptimize(nrbf::Write(record));
}
BENCHMARK(BM_NrbfWriteDefault);

// Times Read on bytes that Write produced once, outside the loop.
void BM_NrbfReadDefault(benchmark::State& state) {
  const std::string bytes = nrbf::Write(DefaultShapedRecord());
  for (auto _ : state) benchmark::DoNotOptimize(nrbf::Read(bytes));
  // The total over the whole run, from which the library prints a rate: 1000 iterations over a
  // 2000-byte string count as 2,000,000 bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_NrbfReadDefault);

// The game's own paths, the ones Mono is compared with: the record in use to a save file, and a save
// file into the record in use.
void BM_PrefsEncode(benchmark::State& state) {
  const Prefs_Data prefs = GamePrefs();
  for (auto _ : state) benchmark::DoNotOptimize(PrefsRecord::Encode(prefs));
}
// main looks this result up by the function's name. Renaming it, or giving it arguments, which are
// added to the reported name, makes the lookup miss and the comparison with Mono silently
// disappear; the same goes for BM_PrefsDecode.
BENCHMARK(BM_PrefsEncode);

void BM_PrefsDecode(benchmark::State& state) {
  const std::string bytes = PrefsRecord::Encode(GamePrefs());
  // One target is reused by all iterations, so building a Prefs_Data is not part of the measured
  // time.
  Prefs_Data into = GamePrefs();
  std::string error;
  for (auto _ : state) {
    // A failed decode marks the run as an error. KeepingReporter then stores no time for it, and
    // main makes no comparison.
    if (!PrefsRecord::Decode(bytes, into, &error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(into);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PrefsDecode);

// Mono's BinaryFormatter on the same file, into the same 41 fields (the class of the save peer).
constexpr const char* kMonoBench = R"cs(using System;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;

@CLASS@
static class Bench {
    // Processor nanoseconds a call (as the C++ side counts them), after a warm-up that lets the JIT settle.
  static double Time(Action call) {
    for (int i = 0; i < 5000; ++i) call();
    long n = 0;
    var process = Process.GetCurrentProcess();
    process.Refresh();
    TimeSpan start = process.TotalProcessorTime;
    var watch = Stopwatch.StartNew();
    while (watch.ElapsedMilliseconds < 1000) {
      for (int i = 0; i < 500; ++i) call();
      n += 500;
    }
    process.Refresh();
    return (process.TotalProcessorTime - start).TotalMilliseconds * 1e6 / n;
  }

  static int Main(string[] args) {
    byte[] bytes = File.ReadAllBytes(args[0]);
    var reader = new BinaryFormatter();
    reader.Binder = new AnyAssemblyBinder();
    Prefs_Data prefs = (Prefs_Data)reader.Deserialize(new MemoryStream(bytes));
    double read = Time(() => { prefs = (Prefs_Data)reader.Deserialize(new MemoryStream(bytes)); });
    var writer = new BinaryFormatter();
    double write = Time(() => writer.Serialize(new MemoryStream(2048), prefs));
    Console.WriteLine(read.ToString("R", CultureInfo.InvariantCulture) + " " + write.ToString("R", CultureInfo.InvariantCulture));
    return 0;
  }
}
)cs";

// Asks the shell whether the tool is on the path; exit status 0 means found. The name goes into
// the command unquoted, so it must be a plain word like the literals passed below.
bool Have(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Mono's nanoseconds a read and a write of `bytes`; nothing when Mono is missing or fails.
std::optional<std::pair<double, double>> MonoTimes(const std::string& bytes) {
  // mcs compiles the program and mono runs it, so both are needed. This check comes before any
  // folder is made.
  if (!Have("mcs") || !Have("mono")) return std::nullopt;
  // The process id keeps two runs at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("stuntdrive_bench_nrbf_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string source = kMonoBench;
  // 7 is the length of the marker. The marker must be present in kMonoBench: if find fails,
  // replace throws.
  source.replace(source.find("@CLASS@"), 7, kMonoRecordClass);
  // Each stream is a temporary that closes at the end of its statement, so both files are complete
  // on disk before the commands below read them.
  std::ofstream(dir / "bench.cs") << source;
  std::ofstream(dir / "data", std::ios::binary) << bytes;
  const std::string d = dir.string();
  std::optional<std::pair<double, double>> times;
  // Mono starts only if the compiler succeeded. The single quotes keep a temporary path with
  // spaces in one piece.
  if (std::system(("mcs -nologo -out:'" + d + "/bench.exe' '" + d + "/bench.cs' >'" + d + "/mcs.log' 2>&1").c_str()) ==
          0 &&
      std::system(("mono '" + d + "/bench.exe' '" + d + "/data' >'" + d + "/times' 2>&1").c_str()) == 0) {
    std::ifstream in(dir / "times");
    double read = 0, write = 0;
    // The order is that of the C# Main: read first, then write. Output of "812.5 1430.2" gives the
    // pair (812.5, 1430.2); text that is not a number, or a zero time, leaves the result empty.
    if (in >> read >> write && read > 0 && write > 0) times.emplace(read, write);
  }
  // On failure the folder stays, since mcs.log and times hold the error output; on success it is
  // removed.
  if (!times)
    std::cerr << "bench_nrbf: Mono's side did not run (see " << d << ")\n";
  else
    fs::remove_all(dir);
  return times;
}

// The console report, keeping the processor time of each benchmark for the comparison with Mono: both
// sides count processor time, so a busy machine does not tilt the ratio.
class KeepingReporter : public benchmark::ConsoleReporter {
 public:
  // Aggregates such as the mean of repetitions are left out, as are failed runs. The time arrives
  // in the benchmark's own unit and is converted to nanoseconds: 2.5 microseconds becomes 2.5 *
  // 1e9 / 1e6 = 2500. Repetitions share a name, so the last one stays.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        nanoseconds[run.benchmark_name()] = run.GetAdjustedCPUTime() *
                                            benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                                            benchmark::GetTimeUnitMultiplier(run.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> nanoseconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has taken out the flags it knows, so anything left is a mistake on the command
  // line.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  KeepingReporter reporter;
  // The reporter passed here replaces the default one, which is why ReportRuns also calls the base
  // class to print.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto read = reporter.nanoseconds.find("BM_PrefsDecode");
  const auto write = reporter.nanoseconds.find("BM_PrefsEncode");
  // A filter that leaves out either benchmark, or an error in one, ends the program here, before
  // the seconds that Mono's side takes.
  if (read == reporter.nanoseconds.end() || write == reporter.nanoseconds.end()) return 0;
  // Encoded from the same record as in BM_PrefsDecode, so both sides read the same save content.
  const auto mono = MonoTimes(PrefsRecord::Encode(GamePrefs()));
  if (!mono) {
    std::cout << "Mono (mono-mcs, mono-runtime) is not installed: no comparison with BinaryFormatter\n";
    return 0;
  }
  // Each ratio is Mono's time over ours: 3000 ns against 1000 ns prints 3.0, and a value below 1
  // means Mono was faster.
  std::cout << std::fixed << std::setprecision(1) << "save file vs Mono's BinaryFormatter, processor time a call:\n"
            << "  read  " << read->second << " ns, Mono " << mono->first << " ns: " << mono->first / read->second
            << " times as fast\n"
            << "  write " << write->second << " ns, Mono " << mono->second << " ns: " << mono->second / write->second
            << " times as fast\n";
  return 0;
}
