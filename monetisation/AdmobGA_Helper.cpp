/*
 * Forwards ad steps and ready-made names to Constant::LogDesignEvent, dropping steps that have no
 * design name.
 */
#include "monetisation/AdmobGA_Helper.h"

#include "monetisation/Constant.h"

void AdmobGA_Helper::GA_Log(AdmobGAEvents log) {
  const std::string name = DesignEventName(log);
  if (name.empty()) return;
  Constant::LogDesignEvent(name);
}

void AdmobGA_Helper::LogGAEvent(const std::string& log) {
  Constant::LogDesignEvent(log);
}
