#pragma once
// The shared look of the menu scene's panels and overlays: colours, the top bar with the coins, the
// back and next buttons, and the pictures of the flags and skies.
#include <string>

#include "core/ScreenLayout.h"
#include "platform/ui/UI.h"

namespace MenuLayout {

inline constexpr engine::Color kShade{0.05f, 0.06f, 0.1f, 0.78f};
inline constexpr engine::Color kAccentColor = ScreenLayout::kAccent;
inline constexpr engine::Color kPrimary{0.9f, 0.5f, 0.08f, 1};
inline constexpr engine::Color kMuted{0.75f, 0.78f, 0.85f, 1};
inline constexpr engine::Color kOwned{0.16f, 0.55f, 0.28f, 1};
inline constexpr engine::Color kLocked{0.6f, 0.16f, 0.14f, 1};
inline constexpr engine::Color kTile{0.17f, 0.2f, 0.3f, 1};
inline constexpr engine::Color kShadow{0, 0, 0, 0.6f};

// A widget centred at `center` from the anchor point of its parent (0..1, y down).
inline engine::UI::Placement Ctr(engine::Vector2 anchor, engine::Vector2 center, engine::Vector2 size) {
  return {anchor, anchor, {0.5f, 0.5f}, center, size};
}

inline constexpr const char* kSkyNames[5] = {"CLEAR DAY", "SUNSET", "NIGHT", "OVERCAST", "DESERT"};

// The coin icon and balance label at `position` from `anchor`; the label is returned.
engine::Text* CoinsBadge(engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 position);
// Title on the left, then the coins with the free-coins video ("OnPress_GetCoins") at their end, and the
// store, daily-reward and settings buttons on the right (an empty operation leaves its button out).
void TopBar(engine::Transform* panel, const std::string& title, engine::Behaviour* screen, engine::Text** coinsTxt,
            const char* storeOp, const char* settingsOp, const char* dailyRewardOp);
engine::Button* BackButton(engine::Transform* panel, engine::Behaviour* screen, const char* op);
engine::Button* NextButton(engine::Transform* panel, engine::Behaviour* screen, const char* op);
// The main action of a screen stands out.
engine::Button* Primary(engine::Button* button);

std::string FlagPicture(int country);
std::string SkyPicture(int environment);

}  // namespace MenuLayout
