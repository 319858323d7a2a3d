#pragma once
// The cross-promotion module's state, one copy per run: the ad-type switches, the icon switch and the
// progress flags, the promotion lists the components show and the ad-order tables.
#include <string>
#include <vector>

#include "promotion/AdOrderHandler.h"

struct QRT_AdIDs {
  static inline bool Check_Banner = true;
  static inline bool Check_FullScreen = true;
  static inline bool Check_Native = true;
  static inline bool Check_Firebase = false;
  static inline bool checkAdIcon = false;
  static inline bool icon_firstload = false;
  static inline bool fullinters_firstload = false;
  static inline bool icon_iterate = false;
  static inline bool fullinters_iterate = false;
  static inline bool is_ParsingDone = false;
  static inline bool Ads_Purchase = false;
  static inline std::vector<std::string> Iconlist;       // icon links of apps not installed here
  static inline std::vector<std::string> FullInst_list;  // full-screen links of apps not installed here
  static inline AdOrderHandler adorderhandler;
  // Set when the reader starts; a link is "PICTURE" + key + "PACKAGE".
  static inline std::string icon_linkKey;
  static inline std::string fullinters_linkKey;

  // Everything as at the start of a run: for tests and for a second boot in one process.
  static void Reset();
};
