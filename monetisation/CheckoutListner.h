#pragma once
// The local store's checkout: the product, its price, buy and cancel. The player's answer goes
// back to the store; a checkout that goes away unanswered counts as cancelled.
#include "core/Screen.h"

namespace engine {
class Text;
}

class CheckoutListner : public Screen {
 public:
  CheckoutListner();

  engine::Text* productTxt = nullptr;
  engine::Text* priceTxt = nullptr;

  void Show(const std::string& product, const std::string& price);
  void OnPress_Buy();
  void OnPress_Cancel();
  void OnDestroy() override;

 private:
  bool answered_ = false;
};
