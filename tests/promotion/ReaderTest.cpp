// The reading of the configuration documents: local, then account and global from a loopback server.
#include <gmock/gmock.h>

#include "PromoTestGame.h"
#include "core/AdIconHandler.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// Runs the reading of the configuration documents from end to end and compares the log lines, the
// paths the server was asked for, and the values left in QRT_AdIDs and the icon handler. The
// online order is the local document, then the account document at its AO_UR, then the global one
// at its GO_UR, and a step that fails ends the chain with the earlier values in place. Tests with
// more than one reading call Restart first and prepare the documents after it. The second and
// third links here share a picture and differ only in the package, so only the links can tell them
// apart.
const std::string kIconA = "promotion/icon_horseriding#iconcom.stuntdrive.horseriding";
const std::string kIconB = "promotion/icon_megaramps#iconcom.stuntdrive.megaramps";
const std::string kIconC = "promotion/icon_megaramps#iconcom.example.third";
const std::string kFullA = "promotion/full_horseriding%fulladdcom.stuntdrive.horseriding";

class ReaderTest : public PromoGame {
 protected:
  // A local document pointing at the server's account and global documents.
  void LocalPointingAtServer(std::map<std::string, std::string> extra = {}) {
    // The two locations replace any that the caller passes.
    extra["AO_UR"] = server.Url("/account");
    extra["GO_UR"] = server.Url("/global");
    // A caller's own PakgeA is kept; otherwise the local document offers the horseriding icon,
    // which the tests take as the sign that the built-in list is shown.
    if (!extra.count("PakgeA")) extra["PakgeA"] = kIconA;
    UseLocal(Doc(extra));
  }
  std::vector<std::string> Icons() { return Toolbox::AdIconHandler()->GameIcon; }
};

TEST_F(ReaderTest, OnlineReadsLocalThenAccountThenGlobal) {
  LocalPointingAtServer({{"ADPF_AdOrder", "nf,ba"}});
  // The account document's locations and orders are not read: GO_UR here must not be followed.
  server.Serve("/account", Doc({{"CheckAdIcon", "t"}, {"GO_UR", server.Url("/wrong")}, {"PakgeA", kIconB}}));
  // "True" switches the icons on just as "t" does.
  server.Serve("/global", Doc({{"CheckAdIcon", "True"},
                               {"PakgeA", kIconB},
                               {"PakgeC", kIconC},
                               {"FULAdA", kFullA},
                               {"FPS_AdOrder", "10,20"}}));
  BootAndRead();
  EXPECT_THAT(ReaderLog(),
              ElementsAre("KV >> localcomplete", "KV >> Accountcomplete", "KV >> globalcomplete", "adiconloader"));
  // Matches the whole list in order, so a request for /wrong would fail here.
  EXPECT_THAT(server.asked(), ElementsAre("/account", "/global"));
  EXPECT_TRUE(QRT_AdIDs::is_ParsingDone);
  EXPECT_TRUE(QRT_AdIDs::checkAdIcon);
  // kIconB stands in both online documents but is listed once.
  EXPECT_THAT(QRT_AdIDs::Iconlist, ElementsAre(kIconB, kIconC));
  EXPECT_THAT(QRT_AdIDs::FullInst_list, ElementsAre(kFullA));
  // The global document has no performance order: its default replaces the local one.
  EXPECT_THAT(QRT_AdIDs::adorderhandler.Names(0), ElementsAre("all", "all", "all", "fs", "no"));
  // Index 0 holds the names of ADPF_AdOrder and index 1 the thresholds of FPS_AdOrder.
  EXPECT_THAT(QRT_AdIDs::adorderhandler.Names(1), ElementsAre("10", "20"));
  EXPECT_THAT(Icons(), ElementsAre("promotion/icon_megaramps", "promotion/icon_megaramps"));
  // The two icons have the same picture, so this link shows that the second entry really is
  // kIconC.
  EXPECT_EQ(Toolbox::AdIconHandler()->GameLinks[1], "https://play.google.com/store/apps/details?id=com.example.third");
  EXPECT_TRUE(QRT_AdIDs::fullinters_firstload);
}

TEST_F(ReaderTest, OfflineReadsOnlyTheLocalDocumentAndShowsItsIcons) {
  Online(false);
  LocalPointingAtServer({{"PakgeB", kIconB}, {"CheckAdIcon", "t"}});
  BootAndRead();
  // An offline reading with no kept documents logs nothing, not even the line for the local
  // document.
  EXPECT_THAT(ReaderLog(), IsEmpty());
  EXPECT_THAT(server.asked(), IsEmpty());
  EXPECT_FALSE(QRT_AdIDs::is_ParsingDone);
  EXPECT_FALSE(QRT_AdIDs::checkAdIcon) << "the local document always sets the icon switch off";
  EXPECT_THAT(QRT_AdIDs::Iconlist, IsEmpty()) << "promotions of online documents are not offered";
  // The handler's icons and Iconlist are filled separately: the built-in icons appear here
  // although Iconlist stays empty.
  EXPECT_THAT(Icons(), ElementsAre("promotion/icon_horseriding", "promotion/icon_megaramps"));
}

TEST_F(ReaderTest, TheBuiltInDocumentIsReadWithTheSettingsPassPhrase) {
  // With the variable gone and no local document set, both the document and its pass phrase come
  // from the game's own content.
  unsetenv("STUNTDRIVE_PROMO_PASSPHRASE");
  Online(false);
  BootAndRead();
  EXPECT_THAT(ReaderLog(), IsEmpty());
  EXPECT_THAT(Icons(), ElementsAre("promotion/icon_horseriding", "promotion/icon_megaramps"));
  for (const std::string& line : log) EXPECT_EQ(line.find("Kv-Promo"), std::string::npos) << line;
}

TEST_F(ReaderTest, AFailingAccountRequestEndsTheReadingWithTheLocalValues) {
  LocalPointingAtServer({{"FPS_AdOrder", "1,2,3"}});
  BootAndRead();  // the server has no /account: 404
  EXPECT_THAT(ReaderLog(), ElementsAre("KV >> localcomplete", "KV >> filenotfound"));
  EXPECT_FALSE(QRT_AdIDs::is_ParsingDone);
  // The defaults of a global document replace local orders, but none was read here, so the local
  // thresholds stand.
  EXPECT_THAT(QRT_AdIDs::adorderhandler.Names(1), ElementsAre("1", "2", "3"));
  EXPECT_THAT(Icons(), ElementsAre("promotion/icon_horseriding"));
}

TEST_F(ReaderTest, AGlobalDocumentCanSwitchTheIconsOff) {
  LocalPointingAtServer();
  server.Serve("/account", Doc({{"CheckAdIcon", "t"}, {"PakgeA", kIconB}}));
  // The account document has already switched the icons on and listed one; the global document,
  // read later, has the last word and empties the list.
  server.Serve("/global", Doc({{"CheckAdIcon", "no"}, {"PakgeA", kIconB}}));
  BootAndRead();
  EXPECT_TRUE(QRT_AdIDs::is_ParsingDone);
  EXPECT_FALSE(QRT_AdIDs::checkAdIcon);
  EXPECT_THAT(QRT_AdIDs::Iconlist, IsEmpty());
  EXPECT_THAT(Icons(), IsEmpty()) << "not the built-in icons either";
  EXPECT_THAT(ReaderLog(),
              ElementsAre("KV >> localcomplete", "KV >> Accountcomplete", "KV >> globalcomplete", "adiconloader"));
}

TEST_F(ReaderTest, LocationsThatAreEmptyOrNotWebAddressesAreNotRequested) {
  // Besides the empty one, these are a scheme other than http or https, an address with a space
  // and one without a host. The server's own address is used for the third, so a request that
  // slipped through would show up in asked().
  for (const std::string& location :
       {std::string(), std::string("file:///etc/passwd"), server.Url("/account x"), std::string("http://")}) {
    SCOPED_TRACE(location);
    Restart();
    UseLocal(Doc({{"AO_UR", location}, {"PakgeA", kIconA}}));
    BootAndRead();
    const auto lines = ReaderLog();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "KV >> localcomplete");
    // An empty location has a message of its own. The comparison is with the whole line, so the
    // wording has to match the reader's exactly, "Acount" included.
    EXPECT_EQ(lines[1], location.empty() ? "KV >> xml path is null"
                                         : "KV >> the Acount document's location is not an http or https address; "
                                           "ignored");
    EXPECT_THAT(Icons(), ElementsAre("promotion/icon_horseriding"));
  }
  EXPECT_THAT(server.asked(), IsEmpty());
}

// Every bad account document stops the reading with its reason; the local values stay.
TEST_F(ReaderTest, BadDocumentsAreRefusedWithAReason) {
  const std::string good = Doc({{"PakgeA", kIconB}});
  struct Case {
    const char* what;
    std::string body;
    const char* reason;  // a part of the log line
  };
  // 40 bytes cannot hold the 32 of salt and 32 of IV. The 12 characters cut off carry at most nine
  // bytes, which leaves the last cipher block incomplete. The document that is not XML decrypts
  // properly and fails only in the parser, because its ADDIDs element is never closed. The huge
  // row has no reason because the loop checks it in a branch of its own.
  const Case cases[] = {
      {"not base64", "this is not base64!", "cannot be read: "},
      {"too short for salt and IV", promo::ToBase64(std::string(40, 'x')), "cannot be read: "},
      {"wrong pass phrase", Doc({{"PakgeA", kIconB}}, "Wrong-Phrase#15"), "cannot be read: "},
      {"cut short", good.substr(0, good.size() - 12), "cannot be read: "},
      {"not XML", *promo::Encrypt("<Promotion><ADDIDs PakgeA=\"x\"></Promotion>", kPass), "not well-formed XML"},
      {"huge", std::string(300 << 10, 'A'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    // This order appears in no other document of the test, so finding it at the end shows that the
    // local values stayed.
    LocalPointingAtServer({{"ADPF_AdOrder", "bn"}});
    server.Serve("/account", c.body);
    BootAndRead();
    const auto lines = ReaderLog();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "KV >> localcomplete");
    if (std::string(c.what) == "huge") {
      // The body never gets as far as decoding, so the line is the one for a failed request and
      // does not name the document.
      EXPECT_EQ(lines[1], "KV >> filenotfound");  // refused by the request's size limit
    } else {
      EXPECT_THAT(lines[1], ::testing::StartsWith("KV >> the Acount document "));
      EXPECT_THAT(lines[1], ::testing::HasSubstr(c.reason));
    }
    // This goes through the whole log, not just the reader's lines, since other code might print
    // the pass phrase too.
    for (const std::string& line : log) EXPECT_EQ(line.find(kPass), std::string::npos) << line;
    EXPECT_FALSE(QRT_AdIDs::is_ParsingDone);
    EXPECT_THAT(QRT_AdIDs::adorderhandler.Names(0), ElementsAre("bn"));
    EXPECT_THAT(Icons(), ElementsAre("promotion/icon_horseriding"));
  }
}

TEST_F(ReaderTest, ARestartOfflineReadsTheDocumentsKeptFromLastTime) {
  LocalPointingAtServer();
  server.Serve("/account", Doc({{"CheckAdIcon", "t"}}));
  server.Serve("/global", Doc({{"CheckAdIcon", "t"}, {"PakgeA", kIconB}, {"FPS_AdOrder", "7"}}));
  BootAndRead();
  ASSERT_THAT(QRT_AdIDs::Iconlist, ElementsAre(kIconB));
  const auto kept = dir / "promotion";
  const auto aside = std::filesystem::temp_directory_path() / ("promo-kept-" + std::to_string(::getpid()));
  std::filesystem::remove_all(aside);
  // The copy has to lie outside dir, because Restart leaves a data folder without these files.
  // Called without options, copy takes the files directly in the folder but no subfolders, and it
  // fails on a file that already exists, which is why the old copy is removed first.
  std::filesystem::copy(kept, aside);

  Restart();  // a new run in a data folder that holds the kept documents
  std::filesystem::copy(aside, dir / "promotion");
  std::filesystem::remove_all(aside);
  Online(false);
  // The server still offers both documents, so only the offline state keeps them from being
  // requested.
  LocalPointingAtServer();
  BootAndRead();
  EXPECT_THAT(ReaderLog(),
              ElementsAre("KV >> offline: reading the account and global documents kept from the last time online"));
  // Unlike the log, the server's list runs on across Restart, so it still holds the two requests
  // of the first run and nothing more.
  EXPECT_THAT(server.asked(), ElementsAre("/account", "/global")) << "nothing asked in the second run";
  // The kept documents fill the lists, yet the reading does not count as done: that flag is set
  // only when the global document was read online.
  EXPECT_FALSE(QRT_AdIDs::is_ParsingDone);
  EXPECT_THAT(QRT_AdIDs::Iconlist, ElementsAre(kIconB));
  EXPECT_THAT(QRT_AdIDs::adorderhandler.Names(1), ElementsAre("7"));
  EXPECT_THAT(Icons(), ElementsAre("promotion/icon_megaramps"));
}

TEST_F(ReaderTest, AnUnchangedDocumentIsNotFetchedAgain) {
  LocalPointingAtServer();
  // The inner quotes belong to the value, since HTTP writes entity tags in quotes.
  server.ServeWithETag("/account", Doc({{"CheckAdIcon", "t"}}), "\"a1\"");
  server.ServeWithETag("/global", Doc({{"CheckAdIcon", "t"}, {"PakgeA", kIconB}}), "\"g1\"");
  BootAndRead();
  const auto aside = std::filesystem::temp_directory_path() / ("promo-etag-" + std::to_string(::getpid()));
  std::filesystem::remove_all(aside);
  std::filesystem::copy(dir / "promotion", aside);

  Restart();
  std::filesystem::copy(aside, dir / "promotion");
  std::filesystem::remove_all(aside);
  LocalPointingAtServer();
  BootAndRead();
  // The second run does ask again, but a 304 answer has no body, so the contents come from the
  // kept copies.
  EXPECT_THAT(server.asked(), ElementsAre("/account", "/global", "/account (304)", "/global (304)"));
  // The lines are the same as after a full download, so later steps need not know where the text
  // came from.
  EXPECT_THAT(ReaderLog(),
              ElementsAre("KV >> localcomplete", "KV >> Accountcomplete", "KV >> globalcomplete", "adiconloader"));
  // A 304 is not a 2xx status, but it must not be reported as a failed request.
  EXPECT_THAT(log, Not(Contains(HasSubstr("Web request failed"))));
  EXPECT_TRUE(QRT_AdIDs::is_ParsingDone);
  EXPECT_THAT(QRT_AdIDs::Iconlist, ElementsAre(kIconB));
}

TEST_F(ReaderTest, ASlowServerHitsTheTimeLimit) {
  // The game's content with a short time limit for the requests.
  const auto content = dir / "content";
  // A full copy is needed because SetContentFolder redirects all content, not just the settings
  // file that is replaced below.
  std::filesystem::copy(STUNTDRIVE_SOURCE_DIR "/content", content, std::filesystem::copy_options::recursive);
  const std::string settings = R"({"passPhrase": "unused here", "requestTimeoutSeconds": 0.5,
      "maxDocumentBytes": 262144, "maxPictureBytes": 1048576, "iconCycleSeconds": 4, "frameRateSampleSeconds": 10})";
  // The temporary stream closes at the end of this statement, so the settings are complete on disk
  // before the game reads them.
  std::ofstream(content / "settings/promotion.json") << settings;
  engine::Files::SetContentFolder(content);
  UseLocal(Doc({{"AO_UR", server.Url("/hang")}, {"PakgeA", kIconA}}));
  BootAndRead();
  // Running out of time ends the reading with the same line as a 404; the web request's own log
  // line tells which address failed.
  EXPECT_THAT(ReaderLog(), ElementsAre("KV >> localcomplete", "KV >> filenotfound"));
  EXPECT_THAT(log, ::testing::Contains(::testing::HasSubstr("Web request failed: " + server.Url("/hang"))));
  EXPECT_THAT(Icons(), ElementsAre("promotion/icon_horseriding"));
}

TEST_F(ReaderTest, ABadLocalDocumentStopsTheReadingBeforeAnyRequest) {
  UseLocal("%%% not a document %%%");
  BootAndRead();
  const auto lines = ReaderLog();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], ::testing::StartsWith("KV >> the local document cannot be read: "));
  EXPECT_THAT(server.asked(), IsEmpty());
  // With no readable local document there are no built-in icons to fall back on, unlike after a
  // failed account request.
  EXPECT_THAT(Icons(), IsEmpty());
}

TEST_F(ReaderTest, InstalledAppsAndLinksWithoutAPackageAreNotListed) {
  // The app has to count as installed before the boot, because the lists are filtered while the
  // documents are read.
  Install("com.stuntdrive.megaramps");
  LocalPointingAtServer();
  server.Serve("/account", Doc({{"CheckAdIcon", "t"},
                                {"PakgeA", kIconA},
                                {"PakgeB", kIconB},                        // installed here
                                {"PakgeC", "promotion/icon_megaramps"},    // no key, no package
                                {"PakgeD", "promotion/x#iconcom.bad id"},  // not a strict identifier
                                {"PakgeE", "promotion/x#icon"}}));
  server.Serve("/global", Doc({{"CheckAdIcon", "-"}}));  // neither t nor n: the lists stay
  BootAndRead();
  // Only the first of the five links remains. PakgeE does have the key, but nothing follows it, so
  // its package is empty.
  EXPECT_THAT(QRT_AdIDs::Iconlist, ElementsAre(kIconA));
  EXPECT_TRUE(QRT_AdIDs::checkAdIcon);
}

}  // namespace
