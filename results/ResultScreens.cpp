/*
 * Builds the two result screens in code and registers the builders under their prefab paths. Each
 * builder makes the dialog, adds the listener component to the root, and then creates the widgets
 * while storing the ones the listener changes in its public fields. Buttons get the listener and a
 * handler name as a string, so those names must match the listener's operation table. Parts that
 * appear later are created inactive, and the listener switches them on.
 */
#include "results/ResultScreens.h"

#include <string>

#include "core/ScreenLayout.h"
#include "platform/Resources.h"
#include "platform/ui/UI.h"
#include "results/LevelCompleteListner.h"
#include "results/LevelFailListner.h"

namespace {

using engine::Color;
using engine::GameObject;
namespace UI = engine::UI;
using P = engine::UI::Placement;
using namespace ScreenLayout;

constexpr Color kRow{1, 1, 1, 0.08f};

// A coin counter row: its caption and the number, which the screen fills.
engine::Text* CounterRow(engine::Transform* w, const char* name, const char* caption, float y) {
  // The row is 760 wide, from -380 to 380. The caption fills -370 to 50 and the number 140 to 380,
  // so the two cannot overlap. The background takes no raycasts, so it never catches a press.
  UI::Panel(w, std::string(name) + "Row", P::Centered({0, y}, {760, 70}), kRow)
      ->GetComponent<engine::Image>()
      ->raycastTarget = false;
  UI::Label(w, std::string(name) + "Caption", P::Centered({-160, y}, {420, 60}), caption, 36, Color::White(),
            engine::Text::Align::Left);
  return UI::Label(w, std::string(name) + "Text", P::Centered({260, y}, {240, 60}), "0", 44, Color::Yellow(),
                   engine::Text::Align::Right);
}

// The doubled reward's button: "2X" on the left, the amount on the right.
void DoubleRewardLabels(engine::Button* button, engine::Text*& amount) {
  // Both labels are children of the button, so they disappear with it when the listener hides it
  // after the doubling.
  UI::Label(&button->transform(), "DoubleCaption", P::At({0, 0.5f}, {20, 0}, {90, 60}), "2X", 40, Color::White(),
            engine::Text::Align::Left);
  // Here amount is a reference to the listener's own pointer, so this assignment is what lets the
  // listener write the number.
  amount = UI::Label(&button->transform(), "DoubleRewardCoinsText", P::At({1, 0.5f}, {-20, 0}, {200, 60}), "0", 40,
                     Color::Yellow(), engine::Text::Align::Right);
}

// The row of offers: store, coin pack, more games, every vehicle.
template <class S>
void OffersRow(engine::Transform* w, S* s, float y) {
  // Buttons 250 wide at steps of 270 leave gaps of 20. The template serves both listeners, which
  // need these handler names and an UnlockAllCarsBtn field.
  UI::MakeButton(w, "Shop", P::Centered({-405, y}, {250, 90}), "SHOP", s, "OnPress_Shop");
  UI::MakeButton(w, "Pack5", P::Centered({-135, y}, {250, 90}), "COIN PACK", s, "OnPress_Pack5");
  UI::MakeButton(w, "MoreGames", P::Centered({135, y}, {250, 90}), "MORE GAMES", s, "OnPress_CP1");
  // The only button of this row that is stored, because the listeners hide it once every vehicle
  // is unlocked.
  s->UnlockAllCarsBtn =
      &UI::MakeButton(w, "UnlockAllCars", P::Centered({405, y}, {250, 90}), "ALL CARS", s, "OnPress_UnlockAllVehicle")
           ->gameObject();
}

// Gives each row the same place, so the two panels of the win screen can lie on top of each other
// with one active at a time.
GameObject* Row(engine::Transform* w, const char* name) {
  return UI::Element(w, name, P::At({0.5f, 1}, {0, -90}, {1100, 110}));
}

void BuildLevelComplete(GameObject& root) {
  engine::Transform* w = Dialog(root, kOrderDialog, {1200, 960}, "LEVEL COMPLETE");
  // Added before the widgets, since the buttons need it as their target.
  auto* s = root.AddComponent<LevelCompleteListner>();
  s->BGImage = UI::Panel(w, "BGImage", P::Centered({0, -270}, {760, 150}), {1, 1, 1, 0.06f});
  s->BGImage->GetComponent<engine::Image>()->raycastTarget = false;
  // Stays hidden until star_delay shows it, just before the first star.
  s->BGImage->SetActive(false);
  s->BG1 = UI::Panel(w, "BG1", P::Fill(), {0, 0, 0, 0.2f});
  s->BG1->GetComponent<engine::Image>()->raycastTarget = false;
  // Switched on by CameraOn.
  s->BG1->SetActive(false);
  // Centres fall at -280, -140, 0, 140 and 280, so stars 120 wide sit 20 apart. Five matches the
  // highest grade in RewardFor.
  for (int i = 0; i < 5; ++i) {
    engine::Image* star =
        UI::Picture(w, "Star" + std::to_string(i + 1),
                    P::Centered({-280.0f + 140.0f * static_cast<float>(i), -270}, {120, 120}), "ui/star", kAccent);
    star->raycastTarget = false;
    star->gameObject().SetActive(false);
    // Added from left to right, the order in which star_delay lights them.
    s->Stars.push_back(&star->gameObject());
  }
  s->timeBonusTxt = CounterRow(w, "TimeBonus", "TIME BONUS", -150);
  s->stuntsBonusTxt = CounterRow(w, "StuntsBonus", "STUNTS BONUS", -80);
  s->totalCoinsTxt = CounterRow(w, "TotalCoins", "TOTAL", -10);

  // The caption is empty because DoubleRewardLabels puts two labels of its own on the button.
  engine::Button* doubled =
      UI::MakeButton(w, "DoubleReward", P::Centered({-200, 80}, {360, 100}), "", s, "OnPress_2xVideoReward");
  DoubleRewardLabels(doubled, s->doubleRewardCoinsTxt);
  s->doubleRewardBtn = &doubled->gameObject();
  s->tryCarRewardBtn =
      &UI::MakeButton(w, "TryCar", P::Centered({200, 80}, {360, 100}), "TRY A CAR", s, "OnPress_TryCarReward")
           ->gameObject();

  // Active from the start and, despite its name, holds four buttons. UnlockNextLevel swaps it for
  // the other panel after the last level.
  GameObject* three = Row(w, "Panel3Buttons");
  engine::Transform* t3 = &three->transform();
  UI::MakeButton(t3, "Home", P::Centered({-405, 0}, {250, 100}), "HOME", s, "OnPress_Home");
  UI::MakeButton(t3, "Garage", P::Centered({-135, 0}, {250, 100}), "GARAGE", s, "OnPress_Garage");
  UI::MakeButton(t3, "Restart", P::Centered({135, 0}, {250, 100}), "RESTART", s, "OnPress_Restart");
  UI::MakeButton(t3, "Next", P::Centered({405, 0}, {250, 100}), "NEXT", s, "OnPress_Next");
  s->panel_3Buttons = three;
  // Has the same buttons except NEXT, respaced to -270, 0 and 270 so that they stay centred.
  GameObject* two = Row(w, "Panel2Buttons");
  engine::Transform* t2 = &two->transform();
  UI::MakeButton(t2, "Home", P::Centered({-270, 0}, {250, 100}), "HOME", s, "OnPress_Home");
  UI::MakeButton(t2, "Garage", P::Centered({0, 0}, {250, 100}), "GARAGE", s, "OnPress_Garage");
  UI::MakeButton(t2, "Restart", P::Centered({270, 0}, {250, 100}), "RESTART", s, "OnPress_Restart");
  s->panel_2Buttons = two;
  two->SetActive(false);
  OffersRow(w, s, 195);
}

void BuildLevelFail(GameObject& root) {
  engine::Transform* w = Dialog(root, kOrderDialog, {1200, 900}, "LEVEL FAILED");
  auto* s = root.AddComponent<LevelFailListner>();
  s->timeBonusTxt = CounterRow(w, "TimeBonus", "TIME BONUS", -230);
  s->stuntsBonusTxt = CounterRow(w, "StuntsBonus", "STUNTS BONUS", -150);
  s->totalCoinsTxt = CounterRow(w, "TotalCoins", "TOTAL", -70);
  // Three offers share this line, 320 wide at steps of 360, which leaves gaps of 40.
  engine::Button* doubled =
      UI::MakeButton(w, "DoubleReward", P::Centered({-360, 60}, {320, 100}), "", s, "OnPress_2xVideoReward");
  DoubleRewardLabels(doubled, s->doubleRewardCoinsTxt);
  s->doubleRewardBtn = &doubled->gameObject();
  // Not stored in a field, as the listener never hides or changes it.
  UI::MakeButton(w, "SkipLevel", P::Centered({0, 60}, {320, 100}), "SKIP LEVEL", s, "OnPress_SkipLevelRewardedVideo");
  s->tryCarRewardBtn =
      &UI::MakeButton(w, "TryCar", P::Centered({360, 60}, {320, 100}), "TRY A CAR", s, "OnPress_TryCarReward")
           ->gameObject();
  OffersRow(w, s, 180);
  // One row is enough here, because NEXT stays available whichever level was lost.
  GameObject* row = Row(w, "Buttons");
  engine::Transform* t = &row->transform();
  UI::MakeButton(t, "Home", P::Centered({-405, 0}, {250, 100}), "HOME", s, "OnPress_Home");
  UI::MakeButton(t, "Garage", P::Centered({-135, 0}, {250, 100}), "GARAGE", s, "OnPress_Garage");
  UI::MakeButton(t, "Restart", P::Centered({135, 0}, {250, 100}), "RESTART", s, "OnPress_Restart");
  UI::MakeButton(t, "Next", P::Centered({405, 0}, {250, 100}), "NEXT", s, "OnPress_Next");
}

}  // namespace

// Must run before either screen is requested by its path.
void RegisterResultScreens() {
  using engine::Resources::RegisterPrefab;
  RegisterPrefab("UI/LevelComplete", BuildLevelComplete);
  RegisterPrefab("UI/LevelFail", BuildLevelFail);
}
