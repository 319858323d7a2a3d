#pragma once
// The menus' cross-promotion icon: AdIconHandler's promoted apps in turn.
#include "promotion/PromoIconCycler.h"

class AdIconListner : public PromoIconCycler {
 protected:
  std::vector<Entry> Entries() const override;
};
