#pragma once
// The ad-event reporter: turns each advertising step into a design event of the analytics SDK.
#include <string>

#include "monetisation/AdmobGAEvents.h"

class AdmobGA_Helper {
 public:
  // Values 0..30: the log line "event Is:: <name>" and the design event <name>; banners: nothing.
  static void GA_Log(AdmobGAEvents log);
  static void LogGAEvent(const std::string& log);
};
