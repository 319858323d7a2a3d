// The save codec against Mono's BinaryFormatter: Mono must read our files into the same values,
// write byte for byte what we write, and its files must read back equal here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "save/Nrbf.h"
#include "save/NrbfTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace nrbf_test;

constexpr int kVariants = 4;  // Build(0..3) in NrbfPeer.cs

bool Have(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Spit(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string Quote(const fs::path& p) {
  return "'" + p.string() + "'";
}

// Runs a command with its output going to `log`; the log comes back with a failure.
::testing::AssertionResult RunCommand(const std::string& command, const fs::path& log) {
  const int status = std::system((command + " >" + Quote(log) + " 2>&1").c_str());
  if (status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << command << " failed (" << status << "):\n" << Slurp(log);
}

std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return "same";
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at byte " +
         std::to_string(i);
}

class NrbfPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Have("mcs") || !Have("mono")) GTEST_SKIP() << "mcs or mono is not installed (Debian mono-mcs, mono-runtime)";
    dir_ = fs::temp_directory_path() / ("nrbf_peer_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The assembly name nrbf_peer gives the library name kPeerLibrary.
    ASSERT_TRUE(RunCommand("mcs -nologo -out:" + Quote(dir_ / "nrbf_peer.exe") + " " +
                               Quote(fs::path(STUNTDRIVE_SOURCE_DIR) / "tests/save/peer/NrbfPeer.cs"),
                           dir_ / "mcs.log"));
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  ::testing::AssertionResult Peer(const char* command) {
    return RunCommand("mono " + Quote(dir_ / "nrbf_peer.exe") + " " + command + " " + Quote(dir_), dir_ / "mono.log");
  }
  fs::path dir_;
};

TEST_F(NrbfPeer, MonoWritesWhatWeWrite) {
  ASSERT_TRUE(Peer("write"));
  for (int v = 0; v < kVariants; ++v) {
    SCOPED_TRACE("record " + std::to_string(v));
    const std::string mono = Slurp(dir_ / ("mono" + std::to_string(v) + ".bin"));
    const nrbf::ClassRecord expected = PeerRecord(v);
    // The peer's own dump of what it wrote shows that both sides build the same values.
    EXPECT_EQ(Slurp(dir_ / ("mono" + std::to_string(v) + ".txt")), Dump(expected));
    EXPECT_EQ(FirstDifference(nrbf::Write(expected), mono), "same");
    const auto read = nrbf::Read(mono);
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_TRUE(SameRecord(*read.record, expected));
  }
  EXPECT_EQ(Slurp(dir_ / "mono3.bin").size(), 1269u);  // prefs_default.bin
}

TEST_F(NrbfPeer, MonoReadsWhatWeWrite) {
  for (int v = 0; v < kVariants; ++v) Spit(dir_ / ("ours" + std::to_string(v) + ".bin"), nrbf::Write(PeerRecord(v)));
  EXPECT_TRUE(Peer("read"));
  for (int v = 0; v < kVariants; ++v) {
    SCOPED_TRACE("record " + std::to_string(v));
    EXPECT_EQ(Slurp(dir_ / ("read" + std::to_string(v) + ".txt")), Dump(PeerRecord(v)));
  }
}

}  // namespace
