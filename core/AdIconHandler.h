#pragma once
// Holder of the promoted apps' links and icons on the start-up object; the cross-promotion module
// fills and reads them. The module sits above core, so it hooks in here: it is told when the start-up
// object starts, and the menus ask for its full-screen promotion through this holder.
#include <functional>
#include <string>
#include <vector>

#include "platform/Object.h"

// Where a screen or scene wants a cross-promotion icon, it places an empty UI element of this name (the
// garage's `adIconObj`, say); the module fills every one it finds in a screen made from a prefab or in
// the menu scene.
inline constexpr const char* kAdIconSlotName = "AdIconSlot";

class AdIconHandler : public engine::Behaviour {
 public:
  std::vector<std::string> GameLinks;  // store addresses of the promoted apps
  std::vector<std::string> GameIcon;   // picture names of their icons, same order

  // Run once with the start-up object when it starts (the cross-promotion module starts its reader).
  static void SetStarter(std::function<void(engine::GameObject& startup)> starter);
  // What ShowFullScreenPromotion runs; it answers whether a promotion was shown.
  static void SetFullScreenPromotion(std::function<bool()> show);
  // Shows the pending full-screen promotion, if the module has one; false when nothing was shown.
  bool ShowFullScreenPromotion();

  void Start() override;

 private:
  static inline std::function<void(engine::GameObject&)> starter_;
  static inline std::function<bool()> fullScreenPromotion_;
};
