#pragma once
// The game booted with the cross-promotion module, a local document of the test's own in place of the
// built-in one ($STUNTDRIVE_PROMO_DOC, $STUNTDRIVE_PROMO_PASSPHRASE) and a loopback server for the
// online documents.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "core/AdIconHandler.h"
#include "platform/Application.h"
#include "promotion/PromoCipher.h"
#include "promotion/Promotion.h"
#include "promotion/QRT_AdIDs.h"
#include "promotion/QRT_ReaderXMLController.h"
#include "support/GameHarness.h"
#include "support/LoopbackHttpServer.h"

class PromoGame : public GameHarness {
 protected:
  static constexpr const char* kPass = "Test-Phrase#15x";

  void SetUp() override {
    GameHarness::SetUp();
    RegisterPromotion();
    setenv("STUNTDRIVE_PROMO_PASSPHRASE", kPass, 1);
    setenv("NO_PROXY", "127.0.0.1", 1);
    setenv("no_proxy", "127.0.0.1", 1);
    setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    setenv("XDG_DATA_DIRS", (dir / "xdg-system").c_str(), 1);
    Online(true);
  }
  void TearDown() override {
    for (const char* v : {"STUNTDRIVE_PROMO_DOC", "STUNTDRIVE_PROMO_PASSPHRASE", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
      unsetenv(v);
    AdIconHandler::SetStarter(nullptr);
    AdIconHandler::SetFullScreenPromotion(nullptr);
    QRT_AdIDs::Reset();
    GameHarness::TearDown();
  }

  // A fresh game for the next case of a table.
  void Restart() {
    TearDown();
    log.clear();
    SetUp();
  }
  static void Online(bool on) {
    engine::Application::SetInternetReachability(on ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                    : engine::NetworkReachability::NotReachable);
  }
  // A plain document of one ADDIDs element with these attributes.
  static std::string Plain(const std::map<std::string, std::string>& attributes) {
    std::string xml = "<Promotion><ADDIDs";
    for (const auto& [name, value] : attributes) xml += " " + name + "=\"" + value + "\"";
    return xml + "/></Promotion>";
  }
  static std::string Doc(const std::map<std::string, std::string>& attributes, const std::string& pass = kPass) {
    return *promo::Encrypt(Plain(attributes), pass);
  }
  // The test's local document, in place of the built-in one.
  void UseLocal(const std::string& document) {
    const auto file = dir / "local.doc";
    std::ofstream(file, std::ios::binary) << document;
    setenv("STUNTDRIVE_PROMO_DOC", file.c_str(), 1);
  }
  // Boots and runs frames until the reader has gone (or a real-time cap).
  void BootAndRead(double capSeconds = 20) {
    Boot();
    const auto cap = std::chrono::steady_clock::now() + std::chrono::duration<double>(capSeconds);
    while (ReaderRunning() && std::chrono::steady_clock::now() < cap) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Frames(1);
  }
  static bool ReaderRunning() {
    engine::GameObject* o = engine::Find(kPromotionObjectName);
    return !o || o->GetComponent<QRT_ReaderXMLController>();
  }
  // The log lines that start with "KV >> " or are "adiconloader", in order.
  std::vector<std::string> ReaderLog() const {
    std::vector<std::string> lines;
    for (const std::string& l : log)
      if (l.starts_with("KV >> ") || l == "adiconloader") lines.push_back(l);
    return lines;
  }
  // An installed app here: its desktop entry.
  void Install(const std::string& package) {
    std::filesystem::create_directories(dir / "xdg/applications");
    std::ofstream(dir / "xdg/applications" / (package + ".desktop")) << "[Desktop Entry]\n";
  }

  test_support::LoopbackHttpServer server;
};
