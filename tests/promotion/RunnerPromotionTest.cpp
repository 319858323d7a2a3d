// The whole game in the headless runner, with both online documents on a loopback server: the reader's
// log lines in order, and `print promotion` with the global document's apps.
#include <gmock/gmock.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "promotion/PromoCipher.h"
#include "support/LoopbackHttpServer.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

constexpr const char* kPass = "Runner-Phrase15";

std::string Doc(const std::string& attributes) {
  return *promo::Encrypt("<Promotion><ADDIDs " + attributes + "/></Promotion>", kPass);
}

TEST(RunnerPromotion, ReadsBothOnlineDocumentsAndPrintsTheGlobalApps) {
  test_support::LoopbackHttpServer server;
  server.Serve("/account", Doc("CheckAdIcon=\"t\""));
  server.Serve("/global", Doc("CheckAdIcon=\"t\" PakgeA=\"promotion/icon_megaramps#iconcom.stuntdrive.megaramps\""));
  const fs::path dir = fs::temp_directory_path() / ("promo-runner-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "local.doc") << Doc("AO_UR=\"" + server.Url("/account") + "\" GO_UR=\"" + server.Url("/global") +
                                          "\"");
  // The runner does not wait for transfers: its frames run as fast as they can. An hour of frames leaves
  // the two loopback transfers seconds of real time, however busy the machine.
  std::ofstream(dir / "run.script") << "net on\nwait 3600\nprint promotion\n";
  const std::string command =
      "NO_PROXY=127.0.0.1 no_proxy=127.0.0.1 XDG_DATA_HOME='" + (dir / "xdg").string() + "' STUNTDRIVE_PROMO_DOC='" +
      (dir / "local.doc").string() + "' STUNTDRIVE_PROMO_PASSPHRASE='" + kPass +
      "' " STUNTDRIVE_BINARY " --headless --data-dir '" + (dir / "data").string() + "' --script '" +
      (dir / "run.script").string() + "' --events '" + (dir / "events.jsonl").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  std::vector<std::string> lines;
  nlohmann::json printed;
  std::ifstream events(dir / "events.jsonl");
  for (std::string line; std::getline(events, line);) {
    const auto e = nlohmann::json::parse(line);
    if (e["kind"] == "log") {
      const std::string text = e["text"];
      // The reader's own lines; other parts of the game (the ads) write "KV >> " lines too.
      if ((text.starts_with("KV >> ") && text.ends_with("complete")) || text == "adiconloader") lines.push_back(text);
    }
    if (e["kind"] == "print") printed = e["value"];
  }
  fs::remove_all(dir);
  EXPECT_THAT(lines,
              ElementsAre("KV >> localcomplete", "KV >> Accountcomplete", "KV >> globalcomplete", "adiconloader"));
  EXPECT_EQ(printed["Iconlist"], nlohmann::json::array({"promotion/icon_megaramps#iconcom.stuntdrive.megaramps"}));
  EXPECT_EQ(printed["icons"][0]["picture"], "promotion/icon_megaramps");
  EXPECT_EQ(printed["switches"]["is_ParsingDone"], true);
}

}  // namespace
