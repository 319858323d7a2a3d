/*
 * Puts the static promotion state back to its header defaults, so a second run in the process
 * starts afresh.
 */
#include "promotion/QRT_AdIDs.h"

void QRT_AdIDs::Reset() {
  Check_Banner = Check_FullScreen = Check_Native = true;
  Check_Firebase = checkAdIcon = false;
  icon_firstload = fullinters_firstload = icon_iterate = fullinters_iterate = false;
  is_ParsingDone = Ads_Purchase = false;
  Iconlist.clear();
  FullInst_list.clear();
  adorderhandler = {};
  icon_linkKey.clear();
  fullinters_linkKey.clear();
}
