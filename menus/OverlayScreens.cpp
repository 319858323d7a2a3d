/*
 * Lays out the menus' larger overlay windows and registers their builders. Each builder opens a
 * window with Dialog, adds the screen's behaviour to the root, stores the widgets it will need in
 * its fields and binds the buttons to its operations by name. Parts that are to appear later are
 * built hidden. Pictures and panels laid over something clickable have raycastTarget switched off,
 * so that a press reaches what lies beneath. In the daily reward, the tiles, the vehicle offers
 * and the viewport all depend on one tile pitch.
 */
#include "menus/OverlayScreens.h"

#include <string>

#include "core/ScreenLayout.h"
#include "menus/DailyRewardBtnListner.h"
#include "menus/DailyRewardListner.h"
#include "menus/GarageVehicles.h"
#include "menus/LowCoinVehicleBuy.h"
#include "menus/MegaOfferHandler.h"
#include "menus/MenuLayout.h"
#include "menus/MessageTryCarListner.h"
#include "menus/StoreListner.h"
#include "menus/UnlockAllAnimations.h"
#include "menus/UnlockMsgListner.h"
#include "menus/ViewportClip.h"
#include "platform/Resources.h"
#include "platform/tween/UIAnimation.h"
#include "platform/ui/UI.h"
#include "save/Prefs_Data.h"

using engine::Color;
using engine::GameObject;
using engine::Transform;
namespace UI = engine::UI;
using P = engine::UI::Placement;
using namespace MenuLayout;
using ScreenLayout::Bottom;
using ScreenLayout::Cancel;
using ScreenLayout::Dialog;

namespace {

// One picture of a vehicle for each vehicle index the save record has.
std::vector<std::string> VehiclePictures() {
  // The vector holds the same picture once per vehicle, so any valid vehicle index can be used on
  // it. If the save record gains a vehicle, the list grows with it.
  return std::vector<std::string>(Prefs_Data::contentLengths.vehicles, "menus/car");
}

// Wraps the button in Cancel, so Escape runs the same operation as a press on the X.
engine::Button* CloseX(Transform* window, engine::Behaviour* screen, const char* op) {
  return Cancel(UI::MakeButton(window, "Close", Ctr({1, 0}, {-70, 70}, {100, 100}), "X", screen, op));
}

void BuildStore(GameObject& root) {
  Transform* w = Dialog(root, ScreenLayout::kOrderDialog, {1700, 940}, "STORE");
  auto* s = root.AddComponent<StoreListner>();
  // The animation sits on the window, not on the root. The window fades in from 0.9 of its size,
  // and the loop then swells it to 1.01. UnlockAllAnimations gets a pointer to it below.
  auto* intro = w->gameObject().AddComponent<engine::UIAnimation>();
  intro->intro.animateScale = true;
  intro->intro.fromScale = {0.9f, 0.9f, 1};
  intro->intro.animateAlpha = true;
  intro->intro.fromAlpha = 0;
  intro->loop.animateScale = true;
  intro->loop.toScale = {1.01f, 1.01f, 1};
  auto* anims = root.AddComponent<UnlockAllAnimations>();
  anims->anim = intro;
  s->coinsTxt = CoinsBadge(w, {0, 0}, {200, 60});
  // Only op has an effect when a pack is pressed. The coins and price are texts for the labels, so
  // changing them here does not change what is sold.
  struct Pack {
    const char* op;
    const char* coins;
    const char* price;
  };
  // What the coin packs of the store's catalogue (content/store/catalogue.json) sell, and for how much.
  const Pack packs[] = {{"OnPress_Pack1", "5 000", "0.99"},
                        {"OnPress_Pack2", "20 000", "2.99"},
                        {"OnPress_Pack3", "40 000", "4.99"},
                        {"OnPress_Pack4", "90 000", "8.99"}};
  for (int i = 0; i < 4; ++i) {
    // The four tiles are centred at -585, -195, 195 and 585. At 360 wide and 390 apart they keep
    // gaps of 30 and span 1530 of the window's 1700.
    engine::Button* b =
        UI::MakeButton(w, "Pack" + std::to_string(i + 1),
                       Ctr({0.5f, 0}, {(static_cast<float>(i) - 1.5f) * 390, 380}, {360, 400}), "", s, packs[i].op);
    b->gameObject().GetComponent<engine::Image>()->color = kTile;
    Transform* bt = &b->gameObject().transform();
    UI::Picture(bt, "Coin", Ctr({0.5f, 0}, {0, 120}, {130, 130}), "ui/coin", engine::Color::White())->raycastTarget =
        false;
    UI::Label(bt, "Coins", Ctr({0.5f, 0}, {0, 250}, {340, 70}), packs[i].coins, 54);
    UI::Label(bt, "CoinsWord", Ctr({0.5f, 0}, {0, 300}, {340, 40}), "COINS", 30, kMuted);
    GameObject* price = UI::Panel(bt, "Price", Ctr({0.5f, 1}, {0, -40}, {300, 60}), kPrimary);
    // Without this the price strip would catch presses meant for the pack button under it.
    price->GetComponent<engine::Image>()->raycastTarget = false;
    UI::Label(&price->transform(), "Text", P::Fill(), std::string("$ ") + packs[i].price, 36);
  }
  engine::Button* all = UI::MakeButton(w, "UnlockAllVehicles", Ctr({0.5f, 1}, {-330, -110}, {560, 120}),
                                       "UNLOCK ALL CARS", s, "OnPress_Pack5");
  Primary(all);
  all->gameObject().AddComponent<AnimateUnLockAllBtn>();
  // Kept so that the store's behaviour can reach this button, for example to hide it.
  s->allVehiclesUnlockButton = &all->gameObject();
  UI::MakeButton(w, "RemoveAds", Ctr({0.5f, 1}, {330, -110}, {560, 120}), "REMOVE ADS", s, "OnPress_Pack6");
  UI::MakeButton(w, "GetCoins", Ctr({0, 0}, {560, 60}, {300, 76}), "FREE COINS", s, "OnPress_GetCoins");
  CloseX(w, s, "OnPress_Close");
}

void BuildMegaOffer(GameObject& root) {
  Transform* w = Dialog(root, ScreenLayout::kOrderDialog, {1300, 760}, "MEGA OFFER");
  auto* m = root.AddComponent<MegaOfferHandler>();
  const char* lines[] = {"ALL CARS UNLOCKED", "ALL LEVELS UNLOCKED", "NO ADS"};
  for (int i = 0; i < 3; ++i) {
    // The rows lie at 220, 310 and 400. Ctr places centres, so the tick ends at -330 + 28 = -302
    // and the text begins at 60 - 350 = -290, which leaves 12 between them.
    UI::Picture(w, "Tick" + std::to_string(i), Ctr({0.5f, 0}, {-330, 220 + 90 * static_cast<float>(i)}, {56, 56}),
                "ui/check", kAccentColor)
        ->raycastTarget = false;
    UI::Label(w, "Line" + std::to_string(i), Ctr({0.5f, 0}, {60, 220 + 90 * static_cast<float>(i)}, {700, 70}),
              lines[i], 46, Color::White(), engine::Text::Align::Left);
  }
  Primary(UI::MakeButton(w, "GotIt", Bottom(0, {420, 120}), "GET IT ALL", m, "OnPress_GotIt"))
      ->gameObject()
      .AddComponent<AnimateUnLockAllBtn>();
  CloseX(w, m, "OnPress_Close");
}

// A day tile: day, amount, status; the claimed mark and the claim-now glow.
DailyRewardBtnListner* DayTile(Transform* row, int day, int width) {
  // The centre is the tile's left edge plus half its width: with a width of 400, day 2 gives 2 *
  // 420 + 200 = 1040. The gap of 20 must equal the behaviour's tileSpacing, because
  // BuildDailyReward places the offers and sizes the viewport by that field. The day counts from
  // 0, while the name and label count from 1.
  GameObject* tile = UI::Panel(
      row, "Day" + std::to_string(day + 1),
      Ctr({0, 0.5f}, {static_cast<float>(day * (width + 20) + width / 2), 0}, {static_cast<float>(width), 420}), kTile);
  auto* b = tile->AddComponent<DailyRewardBtnListner>();
  Transform* t = &tile->transform();
  GameObject* glow = UI::Panel(t, "ClaimNow", P::Fill(), Color{0.95f, 0.65f, 0.1f, 0.35f});
  glow->GetComponent<engine::Image>()->raycastTarget = false;
  glow->SetActive(false);
  b->claimNowObj = glow;
  UI::Label(t, "Day", Ctr({0.5f, 0}, {0, 50}, {320, 60}), "DAY " + std::to_string(day + 1), 44);
  UI::Picture(t, "Coin", Ctr({0.5f, 0.5f}, {0, -10}, {120, 120}), "ui/coin", engine::Color::White())->raycastTarget =
      false;
  // Both texts start empty; they are stored in the tile's behaviour so that they can be filled
  // once the day's state is known.
  b->coinsTxt = UI::Label(t, "coinsTxt", Ctr({0.5f, 1}, {0, -120}, {320, 60}), "", 40);
  b->statusTxt = UI::Label(t, "statusTxt", Ctr({0.5f, 1}, {0, -50}, {320, 60}), "", 40);
  engine::Image* claimed = UI::Picture(t, "Claimed", Ctr({0.5f, 0.5f}, {0, -10}, {150, 150}), "ui/check", kOwned);
  claimed->raycastTarget = false;
  // Hidden at first, like the glow, so a fresh tile shows neither mark.
  claimed->gameObject().SetActive(false);
  b->claimedImg = &claimed->gameObject();
  return b;
}

// A special day's vehicle offer over the tile (or the box) it belongs to, and what shows without one.
void SpecialOffer(Transform* parent, const std::string& name, engine::Vector2 center, engine::Image** img,
                  GameObject** offer, GameObject** inPlace, const char* inPlaceText) {
  // The results go out through the pointer arguments, which lets a caller pass the addresses of
  // the behaviour's fields. The offer starts visible and its replacement hidden at the same
  // centre, so switching between them must change both.
  GameObject* o = UI::Panel(parent, name, Ctr({0, 0.5f}, center, {300, 250}), Color{0.12f, 0.35f, 0.55f, 1});
  o->GetComponent<engine::Image>()->raycastTarget = false;
  *img = UI::Picture(&o->transform(), "Picture", Ctr({0.5f, 0}, {0, 70}, {260, 110}), "menus/car");
  (*img)->raycastTarget = false;
  UI::Label(&o->transform(), "Text", Ctr({0.5f, 1}, {0, -30}, {280, 50}), "FREE CAR", 36, kAccentColor);
  *offer = o;
  GameObject* alt = UI::Element(parent, name + "InPlace", Ctr({0, 0.5f}, center, {300, 200}));
  UI::Label(&alt->transform(), "Text", P::Fill(), inPlaceText, 34, kMuted);
  alt->SetActive(false);
  *inPlace = alt;
}

void BuildDailyReward(GameObject& root) {
  Transform* w = Dialog(root, ScreenLayout::kOrderDialog, {1780, 900}, "DAILY REWARD");
  auto* d = root.AddComponent<DailyRewardListner>();
  d->coinsTxt = CoinsBadge(w, {0, 0}, {200, 60});
  d->dynamicRewardImages = VehiclePictures();
  // Four whole tiles wide, centred: a tile not wholly inside is hidden, so a wider view shows a gap.
  const float pitch = static_cast<float>(d->tileWidth + d->tileSpacing);
  // Four pitches less one spacing make four tiles with three gaps: with a width of 400 and a
  // spacing of 20 that is 4 * 420 - 20 = 1660. The centre at 890 is half the window's 1780.
  GameObject* viewport =
      UI::Element(w, "Viewport", Ctr({0, 0.5f}, {890, 0}, {4 * pitch - static_cast<float>(d->tileSpacing), 440}));
  viewport->AddComponent<engine::RectMask>();
  // The row is eight pitches long, for seven days and the bonus tile. It is wider than the
  // viewport, whose mask cuts off the rest.
  GameObject* row = UI::Element(&viewport->transform(), "Tiles", P::At({0, 0.5f}, {0, 0}, {pitch * 8, 440}));
  d->buttonsParent = row;
  viewport->AddComponent<ViewportClip>()->content = &row->transform();
  for (int day = 0; day < static_cast<int>(DailyRewardListner::dailyReward.size()); ++day)
    DayTile(&row->transform(), day, d->tileWidth);
  // The first special day's offer sits on its tile; the second, the day after the seventh, after the tiles.
  const float half = static_cast<float>(d->tileWidth) / 2;
  // Uses the same sum as DayTile, so the offer lands on the centre of the tile with that index. It
  // is a child of the row and not of the tile, so hiding the tile alone would not hide it.
  SpecialOffer(&row->transform(), "DynamicReward1", {static_cast<float>(d->dynamicRewardDay1) * pitch + half, 10},
               &d->dynamicRewardImg1, &d->dynamicRewardObj1, &d->inPlaceOfDynamicRewardObj1, "");
  // Index 7 is the eighth place: with the same example numbers its centre is 7 * 420 + 200 = 3140.
  GameObject* bonus = UI::Panel(&row->transform(), "Day8",
                                Ctr({0, 0.5f}, {7 * pitch + half, 0}, {static_cast<float>(d->tileWidth), 420}), kTile);
  UI::Label(&bonus->transform(), "Day", Ctr({0.5f, 0}, {0, 50}, {320, 60}), "DAY 8", 44);
  // The parent is now the bonus tile itself, so half a tile width from its left edge is its
  // middle.
  SpecialOffer(&bonus->transform(), "DynamicReward2", {half, 10}, &d->dynamicRewardImg2, &d->dynamicRewardObj2,
               &d->inPlaceOfDynamicRewardObj2, "NO BONUS");
  // Claim and Close have the same place and size, so only one of them should show at a time. The
  // behaviour gets both objects and can switch between them.
  d->claimBtn = &Primary(UI::MakeButton(w, "Claim", Bottom(0, {420, 110}), "CLAIM", d, "OnPress_Claim"))->gameObject();
  d->closeBtn =
      &Cancel(UI::MakeButton(w, "CloseBtn", Bottom(0, {420, 110}), "CLOSE", d, "OnPress_Close"))->gameObject();
  d->nextDayRewardVideoBtn =
      &UI::MakeButton(w, "NextDayVideo", Bottom(560, {460, 110}), "NEXT DAY NOW", d, "OnPress_WatchVideo")
           ->gameObject();
  // Hidden at first; the stored pointer is what lets the behaviour offer it.
  d->nextDayRewardVideoBtn->SetActive(false);
  UI::MakeButton(w, "Shop", Bottom(-560, {360, 110}), "STORE", d, "OnPress_Shop");
}

void BuildMessageTryCar(GameObject& root) {
  Transform* w = Dialog(root, ScreenLayout::kOrderMessage, {1100, 600}, "");
  auto* m = root.AddComponent<MessageTryCarListner>();
  m->HeaderTxt = UI::Label(w, "HeaderTxt", Ctr({0.5f, 0}, {0, 70}, {1000, 90}), "", 56);
  m->messageTxt = UI::Label(w, "MessageTxt", P::Centered({0, -20}, {1000, 200}), "", 42);
  // No cancel: both answers drive the tried car.
  Primary(UI::MakeButton(w, "PlayWithTryCar", Bottom(-200), "PLAY", m, "OnPress_PlayWithTryCar"));
  UI::MakeButton(w, "Okay", Bottom(200), "OKAY", m, "OnPress_Okay");
}

void BuildUnlockCarMsg(GameObject& root) {
  Transform* w = Dialog(root, ScreenLayout::kOrderMessage, {1100, 700}, "NEW CAR UNLOCKED");
  auto* u = root.AddComponent<UnlockMsgListner>();
  u->productImg = VehiclePictures();
  u->img = UI::Picture(w, "img", P::Centered({0, -80}, {520, 240}), "menus/car");
  u->img->raycastTarget = false;
  u->nameTxt = UI::Label(w, "Name", P::Centered({0, 80}, {900, 70}), "", 48, kAccentColor);
  Cancel(UI::MakeButton(w, "Okay", Bottom(0), "OKAY", u, "OnPress_Okay"));
}

void BuildLowCoinVehicleBuy(GameObject& root) {
  Transform* w = Dialog(root, ScreenLayout::kOrderMessage, {1100, 620}, "NOT ENOUGH COINS");
  auto* l = root.AddComponent<LowCoinVehicleBuy>();
  l->messageTxt = UI::Label(w, "MessageTxt", P::Centered({0, -30}, {1000, 200}), "", 42);
  // The button's operation is OnPress_Unlock, although its label speaks of coins; a rename has to
  // follow the operation, not the label.
  Primary(UI::MakeButton(w, "GetCoins", Bottom(-200, {360, 100}), "GET COINS", l, "OnPress_Unlock"));
  Cancel(UI::MakeButton(w, "Close", Bottom(200), "CLOSE", l, "OnPress_Close"));
}

}  // namespace

// Called at the end of RegisterMenuScreens. A new overlay needs both a builder above and its path
// here, since the path is what it is looked up by.
void RegisterOverlayScreens() {
  using engine::Resources::RegisterPrefab;
  RegisterPrefab("UI/Store", BuildStore);
  RegisterPrefab("UI/MegaOfferVelcora", BuildMegaOffer);
  RegisterPrefab("UI/DailyReward", BuildDailyReward);
  RegisterPrefab("UI/MessageTryCar", BuildMessageTryCar);
  RegisterPrefab("UI/UnlockCarMsg", BuildUnlockCarMsg);
  RegisterPrefab("UI/LowCoinVehicleBuy", BuildLowCoinVehicleBuy);
}
