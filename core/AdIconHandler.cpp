/*
 * Keeps the two callbacks of the cross-promotion module and runs each only if it has been set, so
 * without the module the object starts normally and no promotion is reported.
 */
#include "core/AdIconHandler.h"

void AdIconHandler::SetStarter(std::function<void(engine::GameObject&)> starter) {
  starter_ = std::move(starter);
}

void AdIconHandler::SetFullScreenPromotion(std::function<bool()> show) {
  fullScreenPromotion_ = std::move(show);
}

bool AdIconHandler::ShowFullScreenPromotion() {
  return fullScreenPromotion_ && fullScreenPromotion_();
}

void AdIconHandler::Start() {
  if (starter_) starter_(gameObject());
}
