// The runner and a test subscribe side by side: neither replaces the other's observers, and the
// runner leaves the test's in place when it ends.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Runner.h"
#include "core/Toolbox.h"
#include "platform/Files.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;

// Gives the test the engine fixture, a reset Toolbox and a folder named after the process.
// TearDown resets the Toolbox again before the engine fixture is taken down.
class ObserversTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Toolbox::ResetForTests();
    dir = fs::temp_directory_path() / ("sd-observers-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    Toolbox::ResetForTests();
    fs::remove_all(dir);
    EngineTest::TearDown();
  }
  fs::path dir;
};

TEST_F(ObserversTest, TheRunnerAndATestBothHearAndTheTestKeepsHearingAfterTheRun) {
  std::vector<std::string> written;
  // Registered before the run, so it would be lost if the runner replaced the observers instead of
  // adding its own.
  engine::Files::AddWriteObserver([&](const fs::path& p) { written.push_back(p.filename().string()); });
  std::ofstream(dir / "script") << "frames 2\n";
  app::RunnerOptions o;
  o.boot.dataDir = (dir / "data").string();
  o.boot.seed = 1;
  o.script = (dir / "script").string();
  o.events = (dir / "events").string();
  std::ostringstream err;
  ASSERT_EQ(app::RunHeadless(o, err), app::kExitOk) << err.str();

  // The events file shows what the runner heard, the list what the test heard; both must name the
  // same save.
  std::stringstream events;
  events << std::ifstream(dir / "events").rdbuf();
  EXPECT_NE(events.str().find(R"("kind":"save","file":"data")"), std::string::npos) << "the runner heard no save";
  EXPECT_NE(std::find(written.begin(), written.end(), "data"), written.end()) << "the test heard no save";

  // Emptied so that the exact comparison covers one write after the run: a lost observer would
  // leave the list empty, one called twice would give two entries.
  written.clear();
  ASSERT_TRUE(engine::Files::WriteAtomically(dir / "after", "x").ok());
  EXPECT_EQ(written, std::vector<std::string>{"after"});
}
