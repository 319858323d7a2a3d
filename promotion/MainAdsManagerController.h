#pragma once
// The ad side of the configuration: the full-screen promotion and the device's frame-rate class, which
// decides the ad-type switches through the performance order. Nothing in the game follows those
// switches yet; they are kept and printed.
//
// The frame rate is the median frame time over the first seconds of the menu scene, measured once per
// run; the class is applied once.
#include <optional>
#include <vector>

#include "platform/Object.h"

inline constexpr const char* kFullScreenPromotionScene = "FullScrenInstertitial";
inline constexpr int kMenuSceneIndex = 1;

class MainAdsManagerController : public engine::Behaviour {
 public:
  float sampleSeconds = 10;

  // Loads the full-screen promotion when the reading is done and one is pending; whether it did.
  bool show_My_Inster();
  // Sets the ad-type switches from entry `adClass` of the performance order.
  static void Check_AD_performance(int adClass);
  // Entry `number` of the frame-rate order (a missing one counts as 18).
  static int FrameRateEntry(int number);

  void Update() override;

  // The frame rate measured and its class, once measured.
  std::optional<float> measuredFrameRate;
  std::optional<int> frameRateClass;

 private:
  std::vector<float> frameTimes_;
  double sampled_ = 0;
  int sampledScene_ = -1;  // handle of the menu scene being sampled
  bool measured_ = false;
};
