/*
 * Shows the full-screen promotion on request and, once per run, measures the frame rate in the
 * menu to set the ad switches. Update gathers frame times until the sample is long enough, takes
 * their median, turns it into a class through the frame-rate order and passes that to
 * Check_AD_performance. Leaving the menu early throws the sample away.
 */
#include "promotion/MainAdsManagerController.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "promotion/QRT_AdIDs.h"

bool MainAdsManagerController::show_My_Inster() {
  if (!QRT_AdIDs::is_ParsingDone || !(QRT_AdIDs::fullinters_iterate || QRT_AdIDs::fullinters_firstload)) return false;
  auto& e = engine::Engine::Get();
  // The scene is additive, so without this check a second call would stack another copy on the
  // first.
  for (const engine::Scene& scene : e.loadedScenes())
    if (scene.name == kFullScreenPromotionScene) return false;  // on show already
  e.LoadSceneAdditive(kFullScreenPromotionScene);
  return true;
}

void MainAdsManagerController::Check_AD_performance(int adClass) {
  if (QRT_AdIDs::Ads_Purchase) return;
  const auto entry = QRT_AdIDs::adorderhandler.Entry(AdOrderHandler::kPerformanceOrder, adClass);
  bool& banner = QRT_AdIDs::Check_Banner;
  bool& full = QRT_AdIDs::Check_FullScreen;
  bool& native = QRT_AdIDs::Check_Native;
  // A missing entry counts as "ads", which sets Ads_Purchase and so makes later calls return at
  // once. A switch that a case does not name keeps its value, and an unknown word changes nothing.
  if (!entry || *entry == "ads") {
    QRT_AdIDs::Ads_Purchase = true;
  } else if (*entry == "all") {
    banner = full = native = false;
  } else if (*entry == "fs") {
    banner = native = false;
  } else if (*entry == "nf") {
    banner = false;
  } else if (*entry == "ba") {
    native = full = false;
  } else if (*entry == "bn") {
    full = false;
  } else if (*entry == "na") {
    banner = full = false;
  } else if (*entry == "bf") {
    native = false;
  } else if (*entry == "no") {
    banner = full = native = true;
  }
}

int MainAdsManagerController::FrameRateEntry(int number) {
  return QRT_AdIDs::adorderhandler.FrameRateEntry(number);
}

void MainAdsManagerController::Update() {
  if (measured_) return;
  const engine::Scene& scene = engine::Engine::Get().activeScene();
  if (scene.buildIndex != kMenuSceneIndex) {
    frameTimes_.clear();
    sampled_ = 0;
    sampledScene_ = -1;
    return;
  }
  if (sampledScene_ != scene.handle) {  // a new visit of the menu starts the sample again
    frameTimes_.clear();
    sampled_ = 0;
    sampledScene_ = scene.handle;
    return;  // the load frame's time says nothing about the menu
  }
  const float dt = engine::Time::unscaledDeltaTime();
  // A frame without time would add nothing to the sample but could pull down the median that is
  // divided by below.
  if (dt <= 0) return;
  frameTimes_.push_back(dt);
  sampled_ += dt;
  if (sampled_ < sampleSeconds) return;

  measured_ = true;
  // The median keeps a few long hitches from lowering the result: a middle frame time of 0.02 s
  // gives 50 fps, whatever the slowest frame took.
  auto middle = frameTimes_.begin() + static_cast<std::ptrdiff_t>(frameTimes_.size() / 2);
  std::nth_element(frameTimes_.begin(), middle, frameTimes_.end());
  measuredFrameRate = 1.0f / *middle;
  frameRateClass = FrameRateClass(QRT_AdIDs::adorderhandler, *measuredFrameRate);
  engine::Log::Info(fmt::format("KV >> frame rate {:.1f} fps: class {}", *measuredFrameRate,
                                frameRateClass ? std::to_string(*frameRateClass) : std::string("none")));
  if (frameRateClass) Check_AD_performance(*frameRateClass);
  frameTimes_ = {};
}
