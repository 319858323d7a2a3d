#pragma once
// The ad-removal flag of the key-value store.
#include <string>

class PreferenceManager {
 public:
  static inline const std::string RemoveAds = "RemoveAds";

  // True (ads allowed) while "RemoveAds" reads 0.
  static bool GetAdsStatus();
  static void SetAdsStatus(int value);
};
