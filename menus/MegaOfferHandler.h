#pragma once
// The mega offer ("UI/MegaOfferVelcora"): everything unlocked and no ads, as one purchase. It stays
// open after the purchase; the player closes it.
#include "core/Screen.h"

class MegaOfferHandler : public Screen {
 public:
  MegaOfferHandler();
  void OnPress_Close();
  void OnPress_GotIt();
};
