#pragma once
// The small components that ask the advertising interface for ads on the screens that carry them.
// Each finds the running handler when it is created and does nothing when there is none. Which
// screens carry them is one table (Monetisation.cpp), so the screens' builders need no ad code.
#include "core/MediationHandler.h"

// The small banner at the top when the screen starts.
class ShowBanner : public engine::Behaviour {
 public:
  void Awake() override { handler = MediationHandler::Instance(); }
  void Start() override {
    if (handler) handler->ShowSmallBanner(0);
  }
  engine::Ref<MediationHandler> handler;
};

// The medium banner at the bottom left while the screen is shown.
class ShowMediumBanner : public engine::Behaviour {
 public:
  void Awake() override { handler = MediationHandler::Instance(); }
  void OnEnable() override {
    if (handler) handler->ShowMediumBanner(4);
  }
  void OnDisable() override {
    if (handler) handler->HideMediumBannerEvent();
  }
  engine::Ref<MediationHandler> handler;
};

// A full-screen ad each time the screen is shown.
class showinterstial : public engine::Behaviour {
 public:
  void Awake() override { handler = MediationHandler::Instance(); }
  void OnEnable() override {
    if (handler) handler->ShowAd();
  }
  engine::Ref<MediationHandler> handler;
};
