/*
 * Builds the widgets menu screens have in common and turns country and environment numbers into
 * picture names. The builders tie buttons to a screen by operation name and keep nothing
 * themselves: TopBar hands the balance label back through its pointer, and the others return the
 * label or button, so the screen can change it later.
 */
#include "menus/MenuLayout.h"

#include "core/FlagChangeHandler.h"

namespace UI = engine::UI;
using P = engine::UI::Placement;

namespace MenuLayout {

engine::Text* CoinsBadge(engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 position) {
  engine::GameObject* badge = UI::Panel(parent, "Coins", Ctr(anchor, position, {300, 76}), kShade);
  UI::Picture(&badge->transform(), "Coin", Ctr({0, 0.5f}, {40, 0}, {52, 52}), "ui/coin", engine::Color::White())
      ->raycastTarget = false;
  return UI::Label(&badge->transform(), "coinsTxt", Ctr({0, 0.5f}, {180, 0}, {200, 70}), "0", 44,
                   engine::Color::White(), engine::Text::Align::Left);
}

void TopBar(engine::Transform* panel, const std::string& title, engine::Behaviour* screen, engine::Text** coinsTxt,
            const char* storeOp, const char* settingsOp, const char* dailyRewardOp) {
  UI::Panel(panel, "TopBar", Ctr({0.5f, 0}, {0, 60}, {1920, 120}), kShade);
  UI::Label(panel, "Heading", Ctr({0, 0}, {580, 60}, {600, 90}), title, 54, engine::Color::White(),
            engine::Text::Align::Left);
  *coinsTxt = CoinsBadge(panel, {1, 0}, {-880, 60});
  auto add = [&](const char* name, const char* label, const char* op, float x) {
    // Positions count from the panel's right edge, so they are negative; at 200 wide, Store spans
    // -700 to -500 and DailyReward -480 to -280. A null operation leaves a gap, since the others
    // do not move up.
    if (op) UI::MakeButton(panel, name, Ctr({1, 0}, {x, 60}, {200, 86}), label, screen, op);
  };
  add("Store", "STORE", storeOp, -600);
  add("DailyReward", "DAILY", dailyRewardOp, -380);
  add("Settings", "SETTINGS", settingsOp, -150);
  // Every screen with a top bar offers 1000 coins for a video: the "+" at the end of its balance.
  UI::MakeButton(panel, "GetCoins", Ctr({1, 0}, {-772, 60}, {64, 64}), "+", screen, "OnPress_GetCoins");
}

engine::Button* BackButton(engine::Transform* panel, engine::Behaviour* screen, const char* op) {
  return UI::MakeButton(panel, "Back", Ctr({0, 0}, {120, 60}, {200, 86}), "BACK", screen, op);
}

engine::Button* NextButton(engine::Transform* panel, engine::Behaviour* screen, const char* op) {
  return UI::MakeButton(panel, "NextBtn", Ctr({1, 1}, {-220, -90}, {360, 110}), "NEXT", screen, op);
}

engine::Button* Primary(engine::Button* button) {
  // Recolours the button's own image and returns the same button, so the call can wrap the one
  // that makes it.
  if (auto* image = button->gameObject().GetComponent<engine::Image>()) image->color = kPrimary;
  return button;
}

std::string FlagPicture(int country) {
  // A number outside the flag table gives an empty name instead of a read past the table.
  return country >= 0 && country < static_cast<int>(FlagChangeHandler::kFlags.size())
             ? FlagChangeHandler::kFlags[static_cast<std::size_t>(country)]
             : "";
}

std::string SkyPicture(int environment) {
  return "menus/sky" + std::to_string(environment);
}

}  // namespace MenuLayout
