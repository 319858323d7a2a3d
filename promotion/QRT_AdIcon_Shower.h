#pragma once
// An icon over the module's own icon list (the global document's apps), shown only once the reading
// is done.
#include "promotion/PromoIconCycler.h"

class QRT_AdIcon_Shower : public PromoIconCycler {
 protected:
  std::vector<Entry> Entries() const override;
};
