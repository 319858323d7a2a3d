/*
 * Pairs the holder's icons with its links by index, stopping at the shorter list; without a holder
 * the list is empty.
 */
#include "promotion/AdIconListner.h"

#include "core/AdIconHandler.h"
#include "core/Toolbox.h"

std::vector<PromoIconCycler::Entry> AdIconListner::Entries() const {
  std::vector<Entry> entries;
  const AdIconHandler* holder = Toolbox::AdIconHandler();
  if (!holder) return entries;
  for (std::size_t i = 0; i < holder->GameIcon.size() && i < holder->GameLinks.size(); ++i)
    entries.push_back({holder->GameIcon[i], holder->GameLinks[i]});
  return entries;
}
