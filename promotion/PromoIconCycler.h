#pragma once
// An icon that shows promoted apps in turn, one every few seconds, and opens the store page of the one
// pressed. The icon hides while there is nothing to show. AdIconListner and QRT_AdIcon_Shower differ
// only in where their apps come from.
#include <string>
#include <vector>

#include "platform/Coroutine.h"
#include "platform/Object.h"

namespace engine {
class Button;
}

class PromoIconCycler : public engine::Behaviour {
 public:
  struct Entry {
    std::string picture;
    std::string storePage;
  };

  PromoIconCycler();

  engine::Button* icon = nullptr;  // a child button whose picture is the icon
  float cycleSeconds = 4;
  std::size_t shown = 0;  // index of the app on show

  void OnPress_AdIcon();
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // The picture on show now, "" when the icon is hidden.
  std::string ShownPicture() const;

 protected:
  virtual std::vector<Entry> Entries() const = 0;

 private:
  engine::Coroutine Cycle();
  void Show();
};
