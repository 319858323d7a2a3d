/*
 * Builds the two loading screens and the two effects in code, widget by widget, and registers each
 * builder under its resource path. GameManager's screen factory later asks for the same paths.
 * Each builder starts with a canvas whose draw order comes from ScreenLayout, then adds widgets
 * and a behaviour and fills that behaviour's fields.
 */
#include "core/Screens.h"

#include <string>

#include "core/BlinkEffect.h"
#include "core/CoinsEffect.h"
#include "core/LoadingListner.h"
#include "core/ScreenLayout.h"
#include "core/loadingscreen.h"
#include "platform/Resources.h"
#include "platform/ui/UI.h"

using engine::Color;
using engine::GameObject;
namespace UI = engine::UI;
using P = engine::UI::Placement;

namespace {

using namespace ScreenLayout;

void BuildLoading(GameObject& root) {
  UI::AddCanvas(root, kOrderLoading);
  UI::Panel(&root.transform(), "Background", P::Fill(), Color{0.05f, 0.05f, 0.08f, 1});
  UI::Label(&root.transform(), "LoadingText", P::Centered({0, 0}, {900, 120}), "LOADING...", 72);
  // Added before the button, which takes the behaviour as its target. The button names its
  // operation as a string, so "OnPress_CP1" must stay the name in LoadingListner's operation
  // table.
  auto* l = root.AddComponent<LoadingListner>();
  UI::MakeButton(&root.transform(), "MoreGames", P::At({1, 1}, {-200, -90}, {320, 100}), "MORE GAMES", l,
                 "OnPress_CP1");
}

void BuildFakeLoading(GameObject& root) {
  UI::AddCanvas(root, kOrderLoading);
  UI::Panel(&root.transform(), "Background", P::Fill(), Color{0.05f, 0.05f, 0.08f, 1});
  auto* text = UI::Label(&root.transform(), "LoadingText", P::Centered({0, 0}, {900, 120}), "LOADING...", 72);
  auto* l = root.AddComponent<loadingscreen>();
  // Hands the label over to the behaviour, so the label has to be built first.
  l->loadingtext = text;
  UI::MakeButton(&root.transform(), "MoreGames", P::At({1, 1}, {-200, -90}, {320, 100}), "MORE GAMES", l,
                 "OnPress_CP1");
}

void BuildBlink(GameObject& root) {
  UI::AddCanvas(root, kOrderBlink);
  auto* flash = UI::Panel(&root.transform(), "Flash", P::Fill(), Color::White())->GetComponent<engine::Image>();
  flash->raycastTarget = false;  // a flash never takes a click
  auto* b = root.AddComponent<BlinkEffect>();
  // The group sits on the root, and `b->group` gives the effect its handle on the whole flash.
  // Blocking and interaction are both off, so input is not held up by it.
  b->group = root.AddComponent<engine::CanvasGroup>();
  b->group->blocksRaycasts = false;
  b->group->interactable = false;
}

void BuildCoinsEffect(GameObject& root) {
  UI::AddCanvas(root, kOrderCoins);
  auto* e = root.AddComponent<CoinsEffect>();
  // One small parent at the screen's centre for the whole burst; the coins all start at its
  // middle, stacked on one another.
  GameObject* centre = UI::Element(&root.transform(), "Burst", P::Centered({0, 0}, {10, 10}));
  for (int i = 0; i < 12; ++i) {
    auto* coin = UI::Picture(&centre->transform(), "Coin" + std::to_string(i), P::Centered({0, 0}, {90, 90}), "ui/coin",
                             Color::Yellow());
    coin->raycastTarget = false;
    // The effect gets the coins in creation order, Coin0 to Coin11; a coin left out of this list
    // would be unknown to it.
    e->coins.push_back(&coin->gameObject());
  }
}

}  // namespace

// The paths must equal those in the screen factory's kScreens table, letter for letter.
void RegisterCoreScreens() {
  using engine::Resources::RegisterPrefab;
  RegisterPrefab("UI/Loading", BuildLoading);
  RegisterPrefab("UI/FakeLoading", BuildFakeLoading);
  RegisterPrefab("UI/Blink", BuildBlink);
  RegisterPrefab("UI/CoinsEffect", BuildCoinsEffect);
}
