#pragma once
// The two ad-order tables of the configuration: the performance order (which ad types a device of each
// frame-rate class keeps) and the frame-rate order (the class boundaries in frames per second).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AdOrderData {
  int AdOrder = 0;  // 0 = performance order, 1 = frame-rate order
  std::string AdOrderName;
  int AdNumber = 0;  // position in its order, from 0
};

struct AdOrderList {
  std::vector<AdOrderData> ad_list;
};

class AdOrderHandler {
 public:
  static constexpr int kPerformanceOrder = 0;
  static constexpr int kFrameRateOrder = 1;
  // What a frame-rate entry counts as when the table has none at that place.
  static constexpr int kMissingFrameRate = 18;

  AdOrderList instance;

  // Replaces the entries of order `adOrder` with one per comma-separated item of `text`, numbered from 0.
  void Apply(int adOrder, std::string_view text);
  // The name of entry `number` of an order; nothing when there is none.
  std::optional<std::string> Entry(int adOrder, int number) const;
  // Entry `number` of the frame-rate order as a whole number; kMissingFrameRate when missing or not a number.
  int FrameRateEntry(int number) const;
  std::vector<std::string> Names(int adOrder) const;
};

// The frame-rate class of a measured frame rate: none below entry 0, 0 below entry 1, then 1, 2 or 3
// for the first pair of neighbouring entries (1-2, 2-3, 3-4) that holds it, 4 from entry 4 up.
std::optional<int> FrameRateClass(const AdOrderHandler& orders, float framesPerSecond);
