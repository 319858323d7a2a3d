// Reading outside files, the Result convention, observers with ids and the one reset of the
// engine's process-wide state.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Application.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Result.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/Audio.h"
#include "platform/vehicle/DrivingInput.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using namespace engine;

class FilesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders. A folder left by an earlier run with the same id is cleared first.
    dir = fs::temp_directory_path() / ("sd-files-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    EngineTest::TearDown();
  }
  fs::path dir;
};

TEST_F(FilesTest, ReadAllRefusesWhatIsNotARegularFileWithoutWaitingOnIt) {
  // A FIFO with no writer would block an ordinary open; /dev/zero never ends; both must fail at once.
  const fs::path fifo = dir / "prefs.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The check has to follow links: the link lies in an ordinary folder, but what it leads to is a
  // device.
  const fs::path zeroLink = dir / "data";
  fs::create_symlink("/dev/zero", zeroLink);
  for (const fs::path& path : {fifo, zeroLink, fs::path("/dev/zero"), dir}) {
    SCOPED_TRACE(path.string());
    const auto read = Files::ReadAll(path);
    ASSERT_FALSE(read.ok());
    // The message names the path as the caller gave it, not the target of the link.
    EXPECT_EQ(read.error(), path.string() + " is not a regular file");
  }
}

TEST_F(FilesTest, AppendRefusesWhatIsNotARegularFileWithoutWaitingOnIt) {
  const fs::path fifo = dir / "analytics.jsonl";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Writing to /dev/null would succeed and lose the line, so it has to be refused by its type and
  // not by a failed write.
  for (const fs::path& path : {fifo, fs::path("/dev/null"), dir}) {
    SCOPED_TRACE(path.string());
    const auto appended = Files::Append(path, "line\n");
    ASSERT_FALSE(appended.ok());
    // A FIFO with no reader cannot even be opened for writing without blocking.
    EXPECT_TRUE(appended.error() == path.string() + " is not a regular file" ||
                appended.error().starts_with("cannot open " + path.string()))
        << appended.error();
  }
  // The first append creates the file and the second adds at its end. No line break is added, so
  // callers bring their own.
  ASSERT_TRUE(Files::Append(dir / "log", "one\n").ok());
  ASSERT_TRUE(Files::Append(dir / "log", "two\n").ok());
  EXPECT_EQ(*Files::ReadAll(dir / "log"), "one\ntwo\n");
}

TEST_F(FilesTest, ReadAllHoldsTheCapOnTheBytesRead) {
  std::ofstream(dir / "ten") << "0123456789";
  struct Case {
    fs::path path;
    // The cap is inclusive: ten bytes pass with a cap of 10 and fail with 9. A cap of 0 is a real
    // limit, not a sign for unlimited.
    std::size_t cap;
    bool ok;
  };
  const Case cases[] = {
      {dir / "ten", 10, true},
      {dir / "ten", 9, false},
      {dir / "ten", 0, false},
      // A regular file whose size says 0 but which holds more: the cap counts what is read.
      {"/proc/self/maps", 16, false},
      {"/proc/self/maps", 64u << 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string() + " cap " + std::to_string(c.cap));
    const auto read = Files::ReadAll(c.path, c.cap);
    EXPECT_EQ(read.ok(), c.ok) << read.error();
    if (c.ok) {
      EXPECT_LE(read->size(), c.cap);
      EXPECT_FALSE(read->empty());
    } else {
      // A file over the cap is an error and never comes back cut short, so a caller cannot take
      // part of a file for the whole.
      EXPECT_EQ(read.error(), c.path.string() + " is larger than " + std::to_string(c.cap) + " bytes");
    }
  }
  EXPECT_EQ(*Files::ReadAll(dir / "ten"), "0123456789");
  const auto missing = Files::ReadAll(dir / "missing");
  ASSERT_FALSE(missing.ok());
  // The system's reason is part of the message, which sets a missing file apart from one of the
  // wrong type.
  EXPECT_EQ(missing.error(), "cannot open " + (dir / "missing").string() + ": No such file or directory");
}

TEST_F(FilesTest, ContentFileCarriesTheFileAndPlaceOfItsError) {
  // The path is only a label here, as the text is passed in directly. It must come back in the
  // error so that the reader knows which content file to mend.
  const auto bad = ContentFile::FromText("levels/one.json", "{\"a\": ");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().file, "levels/one.json");
  EXPECT_EQ(bad.error().what, "not valid JSON");
  // A number beyond a double is refused too, not thrown past the loader (found by fuzzing).
  const auto huge = ContentFile::FromText("levels/one.json", "{\"time\": 1e999}");
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error().file, "levels/one.json");
  EXPECT_TRUE(huge.error().what.starts_with("not valid JSON")) << huge.error().what;
  const auto good = ContentFile::FromText("levels/one.json", "{\"a\": 1}");
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(good->root()["a"], 1);
}

TEST_F(FilesTest, ResultHoldsAValueOrAReason) {
  // Both a plain value and an Error convert to a Result, so a function can simply return either.
  const Result<int> value = 3;
  const Result<int> failure = Error{"no luck"};
  EXPECT_TRUE(value.ok());
  EXPECT_EQ(*value, 3);
  EXPECT_FALSE(failure.ok());
  EXPECT_EQ(failure.error(), "no luck");
  EXPECT_EQ(failure.value_or(7), 7);
  // With no value to hold, a default-built Result means success, and only an Error makes it a
  // failure.
  const Result<void> done;
  const Result<void> refused = Error{std::string("refused")};
  EXPECT_TRUE(done.ok());
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.error(), "refused");
}

TEST_F(FilesTest, WriteObserversAreToldInTurnAndRemovedByTheirOwnId) {
  std::vector<std::string> heard;
  const int first =
      Files::AddWriteObserver([&](const fs::path& p) { heard.push_back("first " + p.filename().string()); });
  const int second =
      Files::AddWriteObserver([&](const fs::path& p) { heard.push_back("second " + p.filename().string()); });
  ASSERT_TRUE(Files::WriteAtomically(dir / "a", "x").ok());
  // Removing the first observer must not disturb the second one's id, as would happen if ids were
  // positions in a list. The write of "b" reaches the second alone, and "c" nobody.
  Files::RemoveWriteObserver(first);
  ASSERT_TRUE(Files::WriteAtomically(dir / "b", "x").ok());
  Files::RemoveWriteObserver(second);
  ASSERT_TRUE(Files::WriteAtomically(dir / "c", "x").ok());
  EXPECT_EQ(heard, (std::vector<std::string>{"first a", "second a", "second b"}));
}

TEST_F(FilesTest, ResetGlobalStatePutsBackEveryProcessWideSetting) {
  // One counter is shared by the observers and the log sink below. Their ids are dropped because
  // the reset itself has to remove them; one that survived would also hold a reference to this
  // local after the test.
  int told = 0;
  Files::AddWriteObserver([&](const fs::path&) { ++told; });
  Resources::AddInstantiateObserver([&](const std::string&, GameObject&) { ++told; });
  Audio::AddObserver([&](const AudioSource&, const AudioClip&, bool) { ++told; });
  Analytics::AddObserver([&](const nlohmann::json&) { ++told; });
  Log::AddSink([&](LogLevel, std::string_view) { ++told; });
  Input::SetKey(Key::W, true);
  Input::SetAxis("Horizontal", 1);
  DrivingInput::gas = 1;
  DrivingInput::speed = 80;
  // A clock standing in 2001 cannot be mistaken for the real one, so a time after 2020 further
  // down proves that the source was put back.
  Clock::SetSource(std::make_unique<ManualClock>(DateTime::FromParts(2001, 1, 1, 0, 0, 0, DateTimeKind::Local)));
  Random::Seed(1);
  Application::SetIdentifier("com.example.other");
  Application::SetInternetReachability(NetworkReachability::NotReachable);
  Application::SetNeverSleep(true);
  std::vector<std::string> opened;
  Application::SetLinkOpener([&](const std::string& url) { opened.push_back(url); });

  ResetGlobalState();

  EXPECT_FALSE(Input::GetKey(Key::W));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
  EXPECT_EQ(DrivingInput::gas, 0);
  EXPECT_EQ(DrivingInput::speed, 0);
  EXPECT_GT(Clock::Now().Ticks(), DateTime::FromParts(2020, 1, 1, 0, 0, 0, DateTimeKind::Local).Ticks());
  // The first draw after the reset must equal the first draw after seeding with the default.
  // Seed(1) above makes sure the generator was not in that state already.
  const int afterReset = Random::Range(0, 1 << 30);
  Random::Seed(Random::kDefaultSeed);
  EXPECT_EQ(afterReset, Random::Range(0, 1 << 30));
  EXPECT_EQ(Application::identifier(), "com.stuntdrive.game");
  EXPECT_FALSE(Application::neverSleep());
  // None of the old subscribers hears anything.
  ASSERT_TRUE(Files::WriteAtomically(dir / "a", "x").ok());
  // The file write, the instantiation, the custom event and the log line each set off something
  // that was being listened to before the reset, so a single leftover would raise the counter.
  Resources::RegisterPrefab("Tests/ResetProbe", [](GameObject&) {});
  Resources::Instantiate("Tests/ResetProbe");
  Analytics::Get().CustomEvent("probe");
  Log::Info("probe");
  EXPECT_EQ(told, 0);
  EXPECT_TRUE(opened.empty());
}
