/*
 * Builds the dialogs of a level run in code and registers each builder under a resource name. A
 * builder takes the root object, lays out a window in it, adds the dialog's listener to the root
 * and gives every button the name of the listener method a press should run. Widgets the listener
 * needs later are handed to it by pointer, so the listener has to be added before the buttons are
 * wired and its fields are filled.
 */
#include "gameplay/GameplayScreens.h"

#include "core/ScreenLayout.h"
#include "gameplay/OutOfTimeListner.h"
#include "gameplay/PauseListner.h"
#include "gameplay/ReviveListner.h"
#include "platform/Resources.h"
#include "platform/ui/UI.h"

namespace {

using engine::Color;
using engine::GameObject;
namespace UI = engine::UI;
using P = engine::UI::Placement;
using namespace ScreenLayout;

void BuildPause(GameObject& root) {
  // Tall enough that the small buttons along the bottom sit clear of the column above them.
  engine::Transform* w = Dialog(root, kOrderDialog, {900, 820}, "PAUSED");
  auto* s = root.AddComponent<PauseListner>();
  // The three main buttons are 110 high and 130 apart (-170, -40, 90), which leaves 20 between
  // neighbours.
  Cancel(UI::MakeButton(w, "Resume", P::Centered({0, -170}, {420, 110}), "RESUME", s, "OnPress_Resume"));
  UI::MakeButton(w, "Restart", P::Centered({0, -40}, {420, 110}), "RESTART", s, "OnPress_Restart");
  UI::MakeButton(w, "Home", P::Centered({0, 90}, {420, 110}), "HOME", s, "OnPress_Home");
  UI::MakeButton(w, "RemoveAds", Bottom(-300, {240, 90}), "NO ADS", s, "OnPress_RemoveAds");
  UI::MakeButton(w, "MoreGames", Bottom(300, {240, 90}), "MORE GAMES", s, "OnPress_CP1");
}

void BuildRevive(GameObject& root) {
  engine::Transform* w = Dialog(root, kOrderDialog, {900, 720}, "REVIVE?");
  auto* s = root.AddComponent<ReviveListner>();
  // A faint copy of the ring at the same place and size keeps the whole circle visible where the
  // filled ring over it is not drawn.
  UI::Picture(w, "RingBack", P::Centered({0, -70}, {300, 300}), "ui/ring", {1, 1, 1, 0.15f})->raycastTarget = false;
  engine::Image* ring = UI::Picture(w, "TimeRing", P::Centered({0, -70}, {300, 300}), "ui/ring", kAccent);
  // A radial fill lets the ring be cut down to an arc through the pointer the listener gets below.
  ring->type = engine::Image::Type::Filled;
  ring->fillMethod = engine::Image::FillMethod::Radial360;
  ring->raycastTarget = false;
  s->timeRing = ring;
  s->timeTxt = UI::Label(w, "ReviveTimeText", P::Centered({0, -70}, {240, 160}), "10", 120);
  s->videoBtn =
      UI::MakeButton(w, "VideoRevive", P::Centered({-200, 170}, {340, 110}), "WATCH VIDEO", s, "OnPress_Revive");
  // The caption is empty because a separate label carries the amount, which the listener can then
  // change through coinsTxt.
  engine::Button* coins =
      UI::MakeButton(w, "CoinsRevive", P::Centered({200, 170}, {340, 110}), "", s, "OnPress_UseCoins");
  s->coinsTxt = UI::Label(&coins->transform(), "ReviveCoinsText", P::Fill(), "100", 44);
  // The icon takes no touches, so a press on it reaches the button underneath.
  UI::Picture(&coins->transform(), "CoinIcon", P::At({0, 0.5f}, {50, 0}, {56, 56}), "ui/coin", Color::White())
      ->raycastTarget = false;
  Cancel(UI::MakeButton(w, "Close", P::At({1, 0}, {-60, 60}, {90, 90}), "X", s, "OnPress_Close"));
}

void BuildOutOfTime(GameObject& root) {
  engine::Transform* w = Dialog(root, kOrderDialog, {900, 700}, "OUT OF TIME!");
  auto* s = root.AddComponent<OutOfTimeListner>();
  UI::Label(w, "OutOfTimeText", P::Centered({0, -100}, {760, 100}), "+30 SECONDS", 60, kAccent);
  s->videoBtn =
      &UI::MakeButton(w, "VideoTime", P::Centered({-200, 40}, {340, 110}), "WATCH VIDEO", s, "OnPress_WatchVideoReward")
           ->gameObject();
  engine::Button* coins =
      UI::MakeButton(w, "CoinsTime", P::Centered({200, 40}, {340, 110}), "", s, "OnPress_CoinsReward");
  UI::Label(&coins->transform(), "TimeCoinsText", P::Fill(), "100", 44);
  UI::Picture(&coins->transform(), "CoinIcon", P::At({0, 0.5f}, {50, 0}, {56, 56}), "ui/coin", Color::White())
      ->raycastTarget = false;
  UI::MakeButton(w, "Restart", Bottom(-200, {300, 100}), "RESTART", s, "OnPress_Restart");
  UI::MakeButton(w, "Home", Bottom(200, {300, 100}), "HOME", s, "OnPress_Home");
}

}  // namespace

void RegisterGameplayDialogs() {
  using engine::Resources::RegisterPrefab;
  RegisterPrefab("UI/Pause", BuildPause);
  RegisterPrefab("UI/Revive", BuildRevive);
  RegisterPrefab("UI/OutOfTime", BuildOutOfTime);
}
