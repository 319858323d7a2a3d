/*
 * Turns the shared icon links into picture and store page pairs, skipping links without a picture
 * and returning none until is_ParsingDone is set.
 */
#include "promotion/QRT_AdIcon_Shower.h"

#include "promotion/QRT_AdIDs.h"
#include "promotion/QRT_AdIcon_Loader.h"

std::vector<PromoIconCycler::Entry> QRT_AdIcon_Shower::Entries() const {
  std::vector<Entry> entries;
  if (!QRT_AdIDs::is_ParsingDone) return entries;
  for (const std::string& link : QRT_AdIDs::Iconlist) {
    PromotedApp app = ResolvePromotion(link, QRT_AdIDs::icon_linkKey);
    if (!app.picture.empty()) entries.push_back({app.picture, app.storePage});
  }
  return entries;
}
