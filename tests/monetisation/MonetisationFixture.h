#pragma once
// The game booted with the monetisation folder: the purchase controller and the advertising manager
// on their start-up object, the local store and the house-ad network answering by script. Every log
// line is kept with whether it was written on the main thread.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/MediationHandler.h"
#include "core/Screen.h"
#include "monetisation/AdComponents.h"
#include "monetisation/AdmobAdsManager.h"
#include "monetisation/InAppHandler.h"
#include "monetisation/Monetisation.h"
#include "platform/Log.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/store/LocalStore.h"
#include "support/GameHarness.h"

// A screen that records which of the given operations reach it, in a list that outlives it.
class RecordingScreen : public Screen {
 public:
  RecordingScreen(std::vector<std::string> operations, std::vector<std::string>* calls) {
    for (const std::string& op : operations) Expose(op, std::function<void()>([calls, op] { calls->push_back(op); }));
  }
};

class MonetisationTest : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    mainThread_ = std::this_thread::get_id();
    sink_ = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) {
      std::lock_guard lock(mutex_);
      lines.emplace_back(text);
      if (std::this_thread::get_id() != mainThread_) offMainThread.emplace_back(text);
    });
    RegisterMonetisation();
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    sceneLoads_ = engine::Engine::Get().AddSceneLoadedListener([this](const engine::Scene&) { ++sceneLoads; });
  }
  void TearDown() override {
    engine::Log::RemoveSink(sink_);
    GameHarness::TearDown();
  }

  // Boots into the menu scene and lets the store and the ad network finish their start-up.
  void BootAndSettle() {
    Boot();
    engine::Engine::Get().LoadScene(1);
    RunFor(1);
    sceneLoads = 0;
    Clear();
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines.clear();
  }
  int Lines(const std::string& text) {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
  }
  bool Logged(const std::string& text) { return Lines(text) > 0; }
  // The index of the first line equal to `text`, or -1.
  int IndexOf(const std::string& text) {
    std::lock_guard lock(mutex_);
    auto it = std::find(lines.begin(), lines.end(), text);
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
  }
  // A screen with these operations; what reaches it goes to `screenCalls`.
  void OpenScreen(std::vector<std::string> operations) {
    engine::GameObject* o = engine::CreateGameObject("RecordingScreen");
    o->AddComponent<RecordingScreen>(std::move(operations), &screenCalls);
  }
  static engine::store::LocalStore& Store() { return engine::store::LocalStore::Get(); }
  static engine::ads::HouseAdNetwork& Network() { return engine::ads::HouseAdNetwork::Get(); }
  static InAppHandler& Purchases() { return *InAppHandler::Instance(); }
  static MediationHandler& Ads() { return *MediationHandler::Instance(); }

  std::vector<std::string> lines;
  std::vector<std::string> offMainThread;
  std::vector<std::string> screenCalls;
  int sceneLoads = 0;

 private:
  std::mutex mutex_;
  std::thread::id mainThread_;
  int sink_ = 0;
  int sceneLoads_ = 0;
};
