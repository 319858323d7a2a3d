#pragma once
// The purchase controller as the screens see it. The monetisation folder implements it (InAppHandler)
// and registers the running one here when it starts; the menus start purchases through it without
// including monetisation/. Null until a controller has started.
#include <string>

#include "platform/Object.h"

class PurchaseController : public engine::Behaviour {
 public:
  virtual void BuyProductID(const std::string& productId) = 0;
  virtual void Buy_RemoveAds() = 0;
  virtual void Buy_UnlockAll_Levels() = 0;
  virtual void Buy_UnlockAll_Vehicles() = 0;
  virtual void Buy_UnlockAll() = 0;
  virtual void RestorePurchases() = 0;

  // The running controller (InAppHandler.Instance); a weak reference, so it clears when its object dies.
  static PurchaseController* Instance() { return instance.get(); }
  static void SetInstance(PurchaseController* controller) { instance = controller; }

 private:
  static inline engine::Ref<PurchaseController> instance;
};
