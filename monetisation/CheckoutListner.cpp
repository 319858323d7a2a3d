/*
 * Binds the two buttons, fills in the texts and turns a press into one answer for LocalStore. The
 * handlers and OnDestroy share answered_, so a checkout that was answered sends nothing more when
 * it goes away.
 */
#include "monetisation/CheckoutListner.h"

#include "platform/store/LocalStore.h"
#include "platform/ui/UI.h"

namespace {
const ScreenOperations<CheckoutListner> kOperations = {
    SCREEN_OPERATION(CheckoutListner, OnPress_Buy),
    SCREEN_OPERATION(CheckoutListner, OnPress_Cancel),
};
}  // namespace

CheckoutListner::CheckoutListner() {
  BindOperations(kOperations);
}

void CheckoutListner::Show(const std::string& product, const std::string& price) {
  if (productTxt) productTxt->text = product;
  if (priceTxt) priceTxt->text = price;
}

void CheckoutListner::OnPress_Buy() {
  // Set before ClickAndClose: if closing destroys the screen, OnDestroy must already see the
  // answer.
  answered_ = true;
  engine::store::LocalStore::Get().Answer(engine::store::CheckoutAnswer::Approve);
  ClickAndClose();
}

void CheckoutListner::OnPress_Cancel() {
  answered_ = true;
  engine::store::LocalStore::Get().Answer(engine::store::CheckoutAnswer::Cancel);
  ClickAndClose();
}

void CheckoutListner::OnDestroy() {
  if (!answered_) engine::store::LocalStore::Get().Answer(engine::store::CheckoutAnswer::Cancel);
}
