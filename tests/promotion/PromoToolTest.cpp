// `stuntdrive promo encrypt|decrypt`.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Files.h"
#include "promotion/PromoCipher.h"
#include "promotion/PromoTestSupport.h"
#include "promotion/PromoTool.h"

namespace {

namespace fs = std::filesystem;
using namespace promo_test;

// Runs the promotion document tool inside the test process through RunPromoTool and checks the
// exit status, the messages and the files it leaves in a temporary folder made for each test. Run
// clears both streams before it calls the tool, so a check on out or err concerns the latest run
// alone. Status 0 goes with success, 1 with input or a pass phrase that cannot be used, and 2 with
// wrong usage. This constant is the pass phrase Run hands over as the environment's unless a test
// gives another, and Run searches both streams for it.
constexpr const char* kSecret = "Tool-Secret-71x";

class PromoToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> serial{0};
    // The process id keeps test programs running side by side apart, and the serial number keeps
    // the tests of one process apart.
    dir = fs::temp_directory_path() / ("sd-promo-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    // Process ids are reused, so files left by an earlier run that ended early could otherwise
    // satisfy or spoil a check.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // std::nullopt stands for a variable that is not set and "" for one that is set but empty; the
  // failure cases expect status 1 for both.
  int Run(const std::vector<std::string>& args, std::optional<std::string> env = kSecret) {
    out.str("");
    err.str("");
    const int status = RunPromoTool(args, env, out, err);
    // Whatever happens, the pass phrase is never printed.
    EXPECT_EQ(out.str().find(kSecret), std::string::npos);
    EXPECT_EQ(err.str().find(kSecret), std::string::npos);
    return status;
  }
  std::string Path(const char* name) const { return (dir / name).string(); }
  void Write(const char* name, const std::string& bytes) const { std::ofstream(dir / name, std::ios::binary) << bytes; }
  // A file that is not there reads as "(missing)", so a comparison fails with readable text.
  std::string Read(const char* name) const { return engine::Files::ReadAll(dir / name).value_or("(missing)"); }

  fs::path dir;
  std::ostringstream out, err;
};

TEST_F(PromoToolTest, EncryptThenDecryptGivesThePlainTextBack) {
  const std::string xml = "<root>\n  <ADDIDs GO_UR=\"https://example.org/game\" />\n</root>\n";
  Write("plain.xml", xml);
  ASSERT_EQ(Run({"encrypt", Path("plain.xml"), Path("doc.txt")}), 0) << err.str();
  // Decrypting with the library, not the tool, shows that the written file is a proper document
  // and not just something the tool's own decrypt command can undo.
  const auto read = promo::Decrypt(Read("doc.txt"), kSecret);
  ASSERT_TRUE(read.plain) << read.error;
  EXPECT_EQ(*read.plain, xml);

  ASSERT_EQ(Run({"decrypt", Path("doc.txt"), Path("back.xml")}), 0) << err.str();
  EXPECT_EQ(Read("back.xml"), xml);
}

TEST_F(PromoToolTest, PassPhraseFileWinsOverTheEnvironment) {
  Write("doc.txt", kDocument);
  Write("pass", std::string(kPassPhrase) + "\n");  // one trailing line break is not part of it
  // The environment still holds kSecret here, which does not open kDocument, so status 0 proves
  // that the file's pass phrase was used.
  ASSERT_EQ(Run({"decrypt", "--passphrase-file", Path("pass"), Path("doc.txt"), Path("plain.xml")}), 0) << err.str();
  EXPECT_EQ(Read("plain.xml"), kPlain);
  // Without this the next Read could pass on the output of the run before.
  fs::remove(dir / "plain.xml");
  // The option may also follow the two paths, and with it no environment variable is needed.
  ASSERT_EQ(Run({"decrypt", Path("doc.txt"), Path("plain.xml"), "--passphrase-file", Path("pass")}, std::nullopt), 0)
      << err.str();
  EXPECT_EQ(Read("plain.xml"), kPlain);
  EXPECT_EQ(Run({"decrypt", Path("doc.txt"), Path("plain.xml")}, kPassPhrase), 0) << err.str();
}

TEST_F(PromoToolTest, FailuresGiveAReasonAndWriteNothing) {
  Write("doc.txt", kDocument);
  // The first 100 of the 128 characters decode to 75 bytes: 32 of salt, 32 of IV and 11 of the 32
  // bytes of cipher text.
  Write("damaged.txt", std::string(kDocument).substr(0, 100));
  Write("empty-pass", "\n");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::optional<std::string> env;
    const char* reason;
  };
  // The reason is a part of the expected message. The encrypt rows use doc.txt, which is not XML,
  // yet expect a pass phrase message, so the pass phrase has to be settled before the input is
  // judged.
  const Case cases[] = {
      {"wrong pass phrase", {"decrypt", Path("doc.txt"), Path("out")}, kSecret, "padding"},
      {"damaged document", {"decrypt", Path("damaged.txt"), Path("out")}, kPassPhrase, "not a readable"},
      {"missing input", {"decrypt", Path("none.txt"), Path("out")}, kPassPhrase, "cannot read"},
      {"no pass phrase", {"decrypt", Path("doc.txt"), Path("out")}, std::nullopt, kPromoPassPhraseVariable},
      {"empty pass phrase", {"encrypt", Path("doc.txt"), Path("out")}, "", kPromoPassPhraseVariable},
      {"empty pass phrase file",
       {"encrypt", Path("doc.txt"), Path("out"), "--passphrase-file", Path("empty-pass")},
       kSecret,
       "empty"},
      {"missing pass phrase file",
       {"encrypt", Path("doc.txt"), Path("out"), "--passphrase-file", Path("nope")},
       kSecret,
       "cannot read the pass phrase file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.args, c.env), 1);
    EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(dir / "out"));
  }
}

TEST_F(PromoToolTest, DecryptReportsSuccessOnlyForUtf8XmlAndEncryptMakesNoOtherDocument) {
  // Valid padding does not prove the pass phrase right. This one gets past the padding, so the
  // refusal has to come from looking at the decrypted bytes.
  const auto& wrong = PaddingPassingWrongPhrase();
  ASSERT_TRUE(wrong) << "no wrong pass phrase among the first 8192 passes the padding";
  Write("doc.txt", kDocument);
  EXPECT_EQ(Run({"decrypt", Path("doc.txt"), Path("out")}, *wrong), 1);
  EXPECT_NE(err.str().find("wrong pass phrase"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(dir / "out"));

  Write("garbage.txt", "not a document, just text");
  EXPECT_EQ(Run({"encrypt", Path("garbage.txt"), Path("out")}), 1);
  EXPECT_NE(err.str().find("not well-formed XML"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(dir / "out"));

  // A byte-order mark is taken on encrypting and left out on decrypting.
  Write("bom.xml", "\xEF\xBB\xBF<root/>");
  ASSERT_EQ(Run({"encrypt", Path("bom.xml"), Path("doc.txt")}), 0) << err.str();
  ASSERT_EQ(Run({"decrypt", Path("doc.txt"), Path("back.xml")}), 0) << err.str();
  EXPECT_EQ(Read("back.xml"), "<root/>");
}

TEST_F(PromoToolTest, WrongUsageExitsTwo) {
  // The paths are names this test never creates, so status 2 instead of 1 shows that the arguments
  // are judged before a file is opened.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"encrypt"},
      {"encrypt", "a"},
      {"encrypt", "a", "b", "c"},
      {"scramble", "a", "b"},
      {"decrypt", "a", "b", "--passphrase-file"},
      {"decrypt", "a", "b", "--passphrase-file", "f", "--passphrase-file", "g"},
  };
  for (const auto& args : cases) {
    EXPECT_EQ(Run(args), 2);
    EXPECT_NE(err.str().find("usage"), std::string::npos);
  }
  // A pass phrase on the command line is refused without being echoed.
  EXPECT_EQ(Run({"decrypt", "a", "b", std::string("--passphrase=") + kSecret}), 2);
  EXPECT_NE(err.str().find("not taken from the command line"), std::string::npos) << err.str();

  // Help that was asked for goes to out with status 0, while the usage text after a mistake goes
  // to err.
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out.str().find("usage"), std::string::npos);
}

}  // namespace
