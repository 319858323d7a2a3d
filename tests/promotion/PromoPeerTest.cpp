// The promotion document cipher against Mono's RijndaelManaged (256-bit block) and Rfc2898DeriveBytes:
// each side reads what the other writes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Files.h"
#include "promotion/PromoAttributes.h"
#include "promotion/PromoCipher.h"
#include "promotion/PromoTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace promo_test;

// Exchanges documents with a small Mono program to show that both sides agree on key derivation,
// block size, padding and layout. SetUp compiles the program into a directory of its own, and the
// tests pass numbered files through it: ours to monoplain when Mono deciphers, plain to mono when
// it enciphers. The last test takes Mono's output through the whole document reader. The phrase
// has letters outside ASCII, so both sides must also turn it into the same bytes.
constexpr const char* kPeerPass = "Peer pass phrase, ünïcode";

bool Have(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// Single quotes keep spaces and shell characters literal; the path itself must not hold a single
// quote.
std::string Quote(const fs::path& p) {
  return "'" + p.string() + "'";
}

::testing::AssertionResult RunCommand(const std::string& command, const fs::path& log) {
  const int status = std::system((command + " >" + Quote(log) + " 2>&1").c_str());
  if (status == 0) return ::testing::AssertionSuccess();
  // The status is the raw value from std::system, so on Linux an exit code of 1 shows as 256. The
  // log holds the command's output and errors.
  return ::testing::AssertionFailure() << command << " failed (" << status << "):\n"
                                       << engine::Files::ReadAll(log).value_or("");
}

std::vector<std::string> Plains() {
  std::string binary, long_xml = "<root>";
  for (int i = 0; i < 256; ++i) binary.push_back(static_cast<char>(i));
  for (int i = 0; i < 40; ++i) long_xml += "<ADDIDs GO_UR=\"u" + std::to_string(i) + "\"/>";
  long_xml += "</root>";
  // The 32 letters and the 256 byte values fill whole blocks, so both need a full block of
  // padding; the long text spans many blocks.
  return {"", "<root/>", std::string(32, 'a'), "<root>Grüße – ✓</root>", binary, long_xml};
}

class PromoPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip leaves dir_ empty, and TearDown still runs, which is why it tests dir_ before
    // removing anything.
    if (!Have("mcs") || !Have("mono")) GTEST_SKIP() << "mcs or mono is not installed (Debian mono-mcs, mono-runtime)";
    dir_ = fs::temp_directory_path() / ("promo_peer_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_TRUE(RunCommand("mcs -nologo -out:" + Quote(dir_ / "promo_peer.exe") + " " +
                               Quote(fs::path(STUNTDRIVE_SOURCE_DIR) / "tests/promotion/peer/PromoPeer.cs"),
                           dir_ / "mcs.log"));
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // The pass phrase reaches the peer through its environment, as it reaches the tool.
  ::testing::AssertionResult Peer(const char* command, const char* pass, std::size_t count) {
    // The assignment in front of mono sets the variable for that one command only. count tells the
    // peer how many numbered files to take, starting at 0.
    return RunCommand("STUNTDRIVE_PROMO_PASSPHRASE='" + std::string(pass) + "' mono " + Quote(dir_ / "promo_peer.exe") +
                          " " + command + " " + Quote(dir_) + " " + std::to_string(count),
                      dir_ / "mono.log");
  }
  void Spit(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // peer starts.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Slurp(const std::string& name) { return engine::Files::ReadAll(dir_ / name).value_or("(missing)"); }
  fs::path dir_;
};

TEST_F(PromoPeer, MonoReadsWhatWeWrite) {
  const auto plains = Plains();
  for (std::size_t i = 0; i < plains.size(); ++i)
    Spit("ours" + std::to_string(i) + ".txt", *promo::Encrypt(plains[i], kPeerPass));
  ASSERT_TRUE(Peer("decrypt", kPeerPass, plains.size()));
  for (std::size_t i = 0; i < plains.size(); ++i)
    EXPECT_EQ(Slurp("monoplain" + std::to_string(i) + ".bin"), plains[i]) << i;

  // This reuses number 0, where monoplain0.bin is still empty from the first plain text, so a peer
  // that wrote nothing would be noticed.
  Spit("ours0.txt", kDocument);
  ASSERT_TRUE(Peer("decrypt", kPassPhrase, 1));
  EXPECT_EQ(Slurp("monoplain0.bin"), kPlain);
}

TEST_F(PromoPeer, WeReadWhatMonoWrites) {
  const auto plains = Plains();
  for (std::size_t i = 0; i < plains.size(); ++i) Spit("plain" + std::to_string(i) + ".bin", plains[i]);
  ASSERT_TRUE(Peer("encrypt", kPeerPass, plains.size()));
  for (std::size_t i = 0; i < plains.size(); ++i) {
    SCOPED_TRACE(i);
    // Decrypt is used rather than DecryptDocument because the empty and binary texts are not XML
    // and would be refused.
    const auto read = promo::Decrypt(Slurp("mono" + std::to_string(i) + ".txt"), kPeerPass);
    ASSERT_TRUE(read.plain) << read.error;
    EXPECT_EQ(*read.plain, plains[i]);
  }
}

TEST_F(PromoPeer, TheReaderTakesAConfigurationMonoEnciphered) {
  Spit("plain0.bin",
       "<Promotion><ADDIDs GO_UR=\"https://example.com/g\" FPS_AdOrder=\"5,15\" CheckAdIcon=\"t\" "
       "PakgeA=\"promotion/icon_megaramps#iconcom.stuntdrive.megaramps\"/></Promotion>");
  ASSERT_TRUE(Peer("encrypt", kPeerPass, 1));
  PromoValues values;
  AdOrderHandler orders;
  // Starting from Unchanged proves that the callback ran and delivered the switch.
  IconSwitch change = IconSwitch::Unchanged;
  const auto error = ReadPromoDocument(Slurp("mono0.txt"), kPeerPass, XMLType::Global, values, orders,
                                       [&](IconSwitch c) { change = c; });
  ASSERT_FALSE(error) << *error;
  EXPECT_EQ(values.Game_UR, "https://example.com/g");
  EXPECT_EQ(values.ICON_Ad[0], "promotion/icon_megaramps#iconcom.stuntdrive.megaramps");
  EXPECT_EQ(orders.Names(1), (std::vector<std::string>{"5", "15"}));
  EXPECT_EQ(change, IconSwitch::OnAndRebuildLists);
}

}  // namespace
