// Application services: the link opener's child processes.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/Application.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

// The states ('S', 'Z', ...) of this process's children whose command is xdg-open, from /proc.
std::vector<char> XdgOpenChildren() {
  std::vector<char> states;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    if (!std::getline(in, stat)) continue;
    const auto open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 >= stat.size()) continue;
    const char state = stat[close + 2];
    const long ppid = std::strtol(stat.c_str() + close + 4, nullptr, 10);
    if (ppid == ::getpid() && stat.substr(open + 1, close - open - 1) == "xdg-open") states.push_back(state);
  }
  return states;
}

class ApplicationTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir = fs::temp_directory_path() / ("sd-app-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A stand-in xdg-open found first on the path: it notes that it ran and ends at once.
    std::ofstream(dir / "xdg-open") << "#!/bin/sh\ntouch \"" << (dir / "ran").string() << "\"\n";
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    savedPath = path ? path : "";
    ::setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);
    engine::Application::SetLinkOpener(nullptr);
  }
  void TearDown() override {
    ::setenv("PATH", savedPath.c_str(), 1);
    fs::remove_all(dir);
    EngineTest::TearDown();
  }

  fs::path dir;
  std::string savedPath;
};

TEST_F(ApplicationTest, AnXdgOpenThatHasEndedIsReapedOnTheNextFramesNotLeftAZombie) {
  ASSERT_TRUE(engine::Application::OpenURL("https://example.org/page"));
  for (int i = 0; i < 500 && !fs::exists(dir / "ran"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(dir / "ran")) << "the stand-in xdg-open did not run";
  // No further link is opened: only the frames can reap it.
  for (int i = 0; i < 500 && !XdgOpenChildren().empty(); ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(XdgOpenChildren().empty()) << "state " << XdgOpenChildren().front();
  EXPECT_TRUE(log.empty()) << log.front();
}

}  // namespace
