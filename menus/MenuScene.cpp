/*
 * Builds the menu scene in code: a 3D garage with its orbit camera, and a canvas of panels under
 * one UIManager. Build makes the garage first because the mode and garage screens receive its root
 * and the camera its stand. Each panel builder adds a screen component, creates the widgets, ties
 * buttons to operations by name and stores the widgets the screen may change in the component's
 * fields. The finished panels are hidden and listed for the sequencer in index order, while the
 * horse levels stay outside that list. Many texts start empty, for the screens to fill.
 */
#include "menus/MenuScene.h"

#include <algorithm>
#include <string>

#include "core/AdIconHandler.h"
#include "core/ScreenLayout.h"
#include "core/StartupScene.h"
#include "core/UIManager.h"
#include "menus/CountrySelectionListner.h"
#include "menus/EnvironmentSelectionListner.h"
#include "menus/FG_LevelSelectionManager.h"
#include "menus/GarageStand.h"
#include "menus/GarageVehicles.h"
#include "menus/LevelButtonListner.h"
#include "menus/LevelSelectionListner.h"
#include "menus/MainMenuListner.h"
#include "menus/MenuLayout.h"
#include "menus/ModeSelectionListner.h"
#include "menus/VehicleSelCameraHandler.h"
#include "menus/VehicleSelectionListner.h"
#include "menus/ViewportClip.h"
#include "platform/Engine.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/VehicleDescription.h"
#include "save/Prefs_Data.h"

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;
namespace UI = engine::UI;
using P = engine::UI::Placement;
using namespace MenuLayout;

namespace {

// ------------------------------------------------------------------ the 3D garage

GameObject* Mesh(Transform* parent, const std::string& name, engine::MeshKind kind, const Vector3& at,
                 const Vector3& size, Color color, const Vector3& euler = {}) {
  GameObject* o = engine::CreateGameObject(name, parent);
  o->transform().SetLocalPosition(at);
  o->transform().SetLocalScale(size);
  o->transform().SetLocalEulerAngles(euler);
  auto* r = o->AddComponent<engine::MeshRenderer>();
  r->mesh = kind;
  r->material().color = color;
  return o;
}

// A display model from the vehicle's own description: its model parts and its wheels.
GameObject* DisplayModel(Transform* stand, int index, const VehicleSelection_Vehicle& v) {
  const engine::VehicleDescription d = engine::VehicleDescription::LoadOrDefault(v.file);
  GameObject* model = engine::CreateGameObject("Vehicle" + std::to_string(index) + " " + v.name, stand);
  engine::BuildBodyModel(&model->transform(), d);
  for (const auto& w : d.wheels) {
    // The wheels hang under the model, not directly under the stand, so moving or hiding the model
    // takes them along; their places come from the same description as the body.
    GameObject* wheel = engine::CreateGameObject(w.name, &model->transform());
    wheel->transform().SetLocalPosition(w.position);
    engine::BuildWheelModel(&wheel->transform(), w, d);
  }
  return model;
}

// Handles to what was built, without ownership. models[i] is the model of
// GarageVehicles::All()[i], an order BuildGarage relies on when it hands both lists to the garage
// screen.
struct Garage3D {
  GameObject* root = nullptr;
  std::vector<GameObject*> models;
};

Garage3D BuildGarage3D() {
  Garage3D g;
  g.root = engine::CreateGameObject("CarGarage");
  Transform* t = &g.root->transform();
  Mesh(t, "Floor", engine::MeshKind::Cylinder, {0, -0.05f, 0}, {40, 0.1f, 40}, Color{0.16f, 0.17f, 0.2f, 1});
  Mesh(t, "StandBase", engine::MeshKind::Cylinder, {0, 0.1f, 0}, {7.4f, 0.2f, 7.4f}, Color{0.35f, 0.36f, 0.4f, 1});
  Mesh(t, "StandRing", engine::MeshKind::Cylinder, {0, 0.05f, 0}, {8, 0.1f, 8}, ScreenLayout::kAccent);
  // Build looks this object up by the name "Stand" to aim the camera, so the two spellings must
  // stay the same.
  GameObject* stand = engine::CreateGameObject("Stand", t);
  // Puts the models on top of the base: its centre is at 0.1 and its scale 0.2, so for a mesh one
  // unit high the top is 0.1 + 0.2 / 2 = 0.2. The vehicles are children of the stand and take this
  // height from it.
  stand->transform().SetLocalPosition({0, 0.2f, 0});
  stand->AddComponent<GarageStand>();
  const auto& vehicles = GarageVehicles::All();
  for (std::size_t i = 0; i < vehicles.size(); ++i)
    g.models.push_back(DisplayModel(&stand->transform(), static_cast<int>(i), vehicles[i]));

  GameObject* key = engine::CreateGameObject("KeyLight", t);
  key->transform().SetLocalEulerAngles({45, -35, 0});
  key->AddComponent<engine::Light>()->intensity = 1.1f;
  GameObject* fill = engine::CreateGameObject("FillLight", t);
  // Turned 185 degrees from the key light's yaw, so it reaches the side the key leaves dark; at
  // under half the intensity it softens the shade, and without shadows it adds no second set of
  // them.
  fill->transform().SetLocalEulerAngles({30, 150, 0});
  auto* fl = fill->AddComponent<engine::Light>();
  fl->intensity = 0.45f;
  fl->shadows = false;
  return g;
}

void BuildCamera(Transform* target) {
  // Made without a parent, unlike the rest of the garage: the screens receive the garage root, and
  // switching that off leaves the camera active.
  GameObject* cam = engine::CreateGameObject("GarageCamera");
  cam->tag = "MainCamera";
  cam->transform().SetLocalEulerAngles({18, 210, 0});
  cam->AddComponent<engine::Camera>()->farClipPlane = 500;
  auto* orbit = cam->AddComponent<VehicleSelCameraHandler>();
  orbit->target = target;
  orbit->cameraDistance = 7.5f;
  orbit->yMinLimit = 8;
  orbit->yMaxLimit = 40;
}

// ------------------------------------------------------------------ panels

// The browsing arrows stand out against the dark screens.
engine::Button* Arrow(engine::Button* b) {
  // The image is used untested, so this is for buttons that carry one; the button comes back so
  // that the call can wrap MakeButton.
  b->gameObject().GetComponent<engine::Image>()->color = Color{1, 1, 1, 0.85f};
  return b;
}

GameObject* NewPanel(Transform* canvas, const char* name) {
  GameObject* p = UI::Element(canvas, name, P::Fill());
  return p;
}

void BuildMainMenu(GameObject& panel, UIManager* ui) {
  auto* s = panel.AddComponent<MainMenuListner>();
  Transform* t = &panel.transform();
  UI::Panel(t, "Side", Ctr({0, 0}, {320, 540}, {640, 1080}), kShade);
  UI::Label(t, "Title", Ctr({0, 0}, {320, 130}, {600, 120}), "STUNT DRIVE", 84, kAccentColor);
  // This panel has no TopBar, so it makes its own badge, and free coins are offered by the
  // WatchVideo button further down instead of the "+".
  s->coinsTxt = CoinsBadge(t, {1, 0}, {-200, 70});
  float y = 290;
  // y is shared by the calls, so their order is the order on screen. Seven items, 96 high with a
  // step of 116, run from centre 290 to 290 + 6 * 116 = 986; the last ends at 1034, inside the
  // 1080 side panel, and an eighth would not fit.
  auto item = [&](const char* name, const char* label, engine::Behaviour* target, const char* op) {
    engine::Button* b = UI::MakeButton(t, name, Ctr({0, 0}, {320, y}, {480, 96}), label, target, op);
    y += 116;
    return b;
  };
  Primary(item("Play", "PLAY", s, "OnPress_Mode"));
  // The garage straight from the main menu: the sequencer's direct-garage step (select, no play).
  item("Garage", "GARAGE", ui, "DirectShowShop");
  item("Store", "STORE", s, "OnPress_Store");
  item("Settings", "SETTINGS", s, "OnPress_Settings");
  item("RateUs", "RATE US", s, "OnPress_RateUs");
  item("MoreGames", "MORE GAMES", s, "OnPress_MoreGames");
  ScreenLayout::Cancel(item("Quit", "QUIT", s, "OnPress_Quit"));
  engine::Button* mega = UI::MakeButton(t, "MegaOfferButton", Ctr({1, 1}, {-220, -110}, {360, 110}), "MEGA OFFER", s,
                                        "OnPress_MegaOfferButton");
  Primary(mega);
  s->MegaOfferButton = &mega->gameObject();
  UI::MakeButton(t, "PrivacyPolicy", Ctr({1, 1}, {-620, -110}, {360, 80}), "PRIVACY POLICY", s,
                 "OnPress_PrivacyPolicy");
  UI::MakeButton(t, "WatchVideo", Ctr({1, 1}, {-220, -240}, {360, 96}), "FREE COINS", s, "OnPress_WatchVideo");
  UI::Element(t, kAdIconSlotName, Ctr({1, 0}, {-200, 300}, {200, 200}));  // the layout's IconAd
}

void BuildModeSelection(GameObject& panel, GameObject* carGarage, UIManager* ui) {
  auto* s = panel.AddComponent<ModeSelectionListner>();
  Transform* t = &panel.transform();
  UI::Panel(t, "Shade", P::Fill(), kShade);
  TopBar(t, "SELECT MODE", s, &s->coinsTxt, "OnPress_Store", "OnPress_Settings", nullptr);
  s->CarGarage = carGarage;
  // op has to match an operation bound by the card's target, since the button gets the name as
  // text and the compiler cannot check it.
  struct Card {
    const char* name;
    const char* title;
    const char* line;
    const char* op;
    Color color;
  };
  const Card cards[] = {
      {"Mode1", "TALSORN", "20 LEVELS", "OnPress_Mode1", {0.16f, 0.42f, 0.75f, 1}},
      {"Mode2", "KORVEX", "20 LEVELS", "OnPress_Mode2", {0.72f, 0.28f, 0.16f, 1}},
      {"Mode3", "FREE DRIVE", "OPEN MAP", "OnPress_Mode3", {0.2f, 0.55f, 0.3f, 1}},
      {"HorseMode", "HORSE RIDING", "10 LEVELS", "HorseMode", {0.55f, 0.38f, 0.2f, 1}},
  };
  // Four cards, 420 wide at a step of 450, leave gaps of 30: i - 1.5 gives centres -675, -225, 225
  // and 675. Indexes 2 and 3 are picked out below, so reordering the cards means changing those
  // tests as well.
  for (int i = 0; i < 4; ++i) {
    const Card& c = cards[i];
    // The horse card opens the sequencer's horse panel; the others are the mode screen's.
    engine::Behaviour* target = i == 3 ? static_cast<engine::Behaviour*>(ui) : s;
    engine::Button* b = UI::MakeButton(t, c.name, P::Centered({(static_cast<float>(i) - 1.5f) * 450, -10}, {420, 560}),
                                       "", target, c.op);
    b->gameObject().GetComponent<engine::Image>()->color = c.color;
    Transform* bt = &b->gameObject().transform();
    UI::Label(bt, "Title", Ctr({0.5f, 0}, {0, 110}, {400, 100}), c.title, 56);
    UI::Label(bt, "Line", Ctr({0.5f, 1}, {0, -150}, {400, 60}), c.line, 34, kMuted);
    // Free drive alone gets an opening-time line and a lock; the other cards are complete at this
    // point.
    if (i != 2) continue;
    s->FreeModeOpenTimeTxt = UI::Label(bt, "FreeModeOpenTimeTxt", Ctr({0.5f, 1}, {0, -90}, {400, 60}), "", 40);
    GameObject* lock = UI::Panel(bt, "Lock", Ctr({0.5f, 0.5f}, {0, 0}, {240, 70}), kLocked);
    // The lock panel must not take the pointer, so that a click on it still reaches the card
    // beneath.
    lock->GetComponent<engine::Image>()->raycastTarget = false;
    UI::Label(&lock->transform(), "Text", P::Fill(), "LOCKED", 40);
    lock->SetActive(false);
    s->freeModeLock = lock;
  }
  engine::Button* daily =
      UI::MakeButton(t, "DailyReward", Ctr({0, 1}, {260, -90}, {420, 110}), "", s, "OnPress_DailyReward");
  UI::Label(&daily->gameObject().transform(), "Caption", Ctr({0.5f, 0}, {0, 30}, {400, 44}), "DAILY REWARD", 30);
  // The button's own label is empty because two lines go inside it: the fixed caption above, and
  // below it the time, left blank here and handed to the screen through this field.
  s->dailyRewardTimeTxt = UI::Label(&daily->gameObject().transform(), "dailyRewardTimeTxt",
                                    Ctr({0.5f, 1}, {0, -30}, {400, 44}), "", 34, kAccentColor);
  engine::Button* unlockAll = UI::MakeButton(t, "UnlockAllLevels", Ctr({1, 1}, {-260, -90}, {420, 110}),
                                             "UNLOCK ALL LEVELS", s, "OnPress_UnlockAllLevels");
  s->unlockAllLevelsBtn = &unlockAll->gameObject();
  ScreenLayout::Cancel(BackButton(t, s, "OnPress_Back"));
  // The first-visit hint: on top, not in the way of the cards' clicks.
  GameObject* hint = UI::Panel(t, "imageBox", Ctr({0.5f, 0}, {0, 180}, {900, 80}), kAccentColor);
  hint->GetComponent<engine::Image>()->raycastTarget = false;
  UI::Label(&hint->transform(), "Text", P::Fill(), "CHOOSE A MODE TO START DRIVING", 38, Color::Black());
  hint->SetActive(false);
  s->imageBox = hint;
}

void BuildCountrySelection(GameObject& panel) {
  auto* s = panel.AddComponent<CountrySelectionListner>();
  Transform* t = &panel.transform();
  UI::Panel(t, "Shade", P::Fill(), kShade);
  TopBar(t, "SELECT COUNTRY", s, &s->coinsTxt, "OnPress_Store", "OnPress_Settings", "OnPress_DailyReward");
  constexpr int columns = 5;
  for (int i = 0; i < CountrySelectionListner::kCountries; ++i) {
    // Columns are centred on the third, rows on a four-row grid moved up by 10. Country 7 is
    // column 2, row 1: x = 0 and y = (1 - 1.5) * 190 - 10 = -105.
    const float x = (static_cast<float>(i % columns) - 2) * 300;
    const float y = (static_cast<float>(i / columns) - 1.5f) * 190 - 10;
    // Made before the flag and larger by 11 at each side and 10 above and below, so a rim shows
    // around the flag when the outline is switched on.
    GameObject* outline = UI::Panel(t, "Outline" + std::to_string(i), P::Centered({x, y}, {262, 180}), kAccentColor);
    outline->GetComponent<engine::Image>()->raycastTarget = false;
    outline->SetActive(false);
    // The index here equals the number the flag's button passes to OnPress_Select, so outline and
    // flag must be made in the same order.
    s->Btns_Outline.push_back(outline);
    engine::Button* b = UI::MakeButton(t, "Flag" + std::to_string(i), P::Centered({x, y}, {240, 160}), "", s,
                                       "OnPress_Select", i, FlagPicture(i));
    b->gameObject().GetComponent<engine::Image>()->color = Color::White();
  }
  ScreenLayout::Cancel(BackButton(t, s, "OnPress_Back"));
  Primary(NextButton(t, s, "OnPress_Next"));
}

void BuildEnvironmentSelection(GameObject& panel) {
  auto* s = panel.AddComponent<EnvironmentSelectionListner>();
  Transform* t = &panel.transform();
  UI::Panel(t, "Shade", P::Fill(), kShade);
  TopBar(t, "SELECT ENVIRONMENT", s, &s->coinsTxt, "OnPress_Store", "OnPress_Settings", "OnPress_DailyReward");
  for (int i = 0; i < EnvironmentSelectionListner::kEnvironments; ++i) {
    // The row is centred for indexes 0 to 4: x runs from -700 to 700. A larger kEnvironments would
    // need a new step and more entries in kSkyNames, which has five.
    const float x = (static_cast<float>(i) - 2) * 350;
    GameObject* outline = UI::Panel(t, "Outline" + std::to_string(i), P::Centered({x, 0}, {330, 470}), kAccentColor);
    outline->GetComponent<engine::Image>()->raycastTarget = false;
    outline->SetActive(false);
    s->Btns_Outline.push_back(outline);
    engine::Button* b = UI::MakeButton(t, "Sky" + std::to_string(i), P::Centered({x, 0}, {300, 440}), "", s,
                                       "OnPress_Select", i, SkyPicture(i));
    b->gameObject().GetComponent<engine::Image>()->color = Color::White();
    // The band lies over the lower part of the button, so it is taken out of pointer hits to keep
    // that area clickable.
    UI::Panel(&b->gameObject().transform(), "Band", Ctr({0.5f, 1}, {0, -45}, {300, 90}), kShade)
        ->GetComponent<engine::Image>()
        ->raycastTarget = false;
    UI::Label(&b->gameObject().transform(), "Name", Ctr({0.5f, 1}, {0, -45}, {290, 80}), kSkyNames[i], 34);
  }
  ScreenLayout::Cancel(BackButton(t, s, "OnPress_Back"));
  Primary(NextButton(t, s, "OnPress_Next"));
}

engine::Image* AttributeBar(Transform* parent, const char* name, const char* label, float y) {
  UI::Label(parent, std::string(name) + "Label", Ctr({0, 0}, {160, y}, {260, 44}), label, 30, Color::White(),
            engine::Text::Align::Left);
  UI::Panel(parent, std::string(name) + "Track", Ctr({0, 0}, {490, y}, {380, 24}), Color{1, 1, 1, 0.15f});
  // Fill and track share one rectangle, from 300 to 680, clear of the label that ends at 290. The
  // Filled type lets part of the bar be drawn, with the track still visible behind the rest.
  engine::Image* fill = UI::Picture(parent, name, Ctr({0, 0}, {490, y}, {380, 24}), "", kAccentColor);
  fill->type = engine::Image::Type::Filled;
  fill->raycastTarget = false;
  return fill;
}

void BuildGarage(GameObject& panel, const Garage3D& garage) {
  auto* s = panel.AddComponent<VehicleSelectionListner>();
  Transform* t = &panel.transform();
  TopBar(t, "GARAGE", s, &s->coinsTxt, "OnPress_Store", "OnPress_Settings", "OnPress_DailyReward");
  s->CarGarage = garage.root;
  // Model and data lists are matched by index; both come from GarageVehicles::All(), so neither
  // may be sorted or filtered alone.
  s->vehiclesPrefabs = garage.models;
  s->vehiclesData = GarageVehicles::All();

  Arrow(UI::MakeButton(t, "Prev", Ctr({0, 0.5f}, {120, -60}, {150, 150}), "", s, "OnPress_Prev", {}, "ui/arrowLeft"));
  Arrow(UI::MakeButton(t, "Next", Ctr({1, 0.5f}, {-120, -60}, {150, 150}), "", s, "OnPress_Next", {}, "ui/arrowRight"));

  // The card under the stand: name, state, price and the bars.
  GameObject* card = UI::Panel(t, "StatsPanel", Ctr({0, 1}, {460, -190}, {840, 300}), kShade);
  Transform* c = &card->transform();
  s->vehicleName =
      UI::Label(c, "vehicleName", Ctr({0, 0}, {290, 50}, {520, 70}), "", 54, Color::White(), engine::Text::Align::Left);
  // Owned and locked take the same place on the card, and both are still active when this builder
  // ends, so the choice between them is left to the screen.
  GameObject* owned = UI::Panel(c, "unlockPanel", Ctr({1, 0}, {-130, 50}, {220, 60}), kOwned);
  UI::Label(&owned->transform(), "Text", P::Fill(), "OWNED", 32);
  s->unlockPanel = owned;
  GameObject* locked = UI::Panel(c, "lockPanel", Ctr({1, 0}, {-130, 50}, {220, 60}), kLocked);
  UI::Label(&locked->transform(), "Text", P::Fill(), "LOCKED", 32);
  s->lockPanel = locked;
  // The price under the name, lined up with it, the figures clear of the coin.
  GameObject* price = UI::Element(c, "unlockBtn", Ctr({0, 0}, {220, 115}, {380, 56}));
  UI::Picture(&price->transform(), "Coin", Ctr({0, 0.5f}, {28, 0}, {44, 44}), "ui/coin", engine::Color::White());
  s->vehicleCost = UI::Label(&price->transform(), "vehicleCost", Ctr({0, 0.5f}, {226, 0}, {300, 56}), "", 44,
                             kAccentColor, engine::Text::Align::Left);
  s->unlockBtn = price;
  // The order is speed, acceleration, brake: the list carries no names, so code that fills the
  // bars has to go by index.
  s->attributeFillImg = {AttributeBar(c, "SpeedBar", "SPEED", 175), AttributeBar(c, "AccelBar", "ACCELERATION", 220),
                         AttributeBar(c, "BrakeBar", "BRAKE", 265)};

  // The actions on the right, the main one lowest.
  auto action = [&](const char* name, const char* label, const char* op, float y, float w = 420) {
    // The right edge stays 40 from the panel's edge whatever the width: at 420 the centre is -40 -
    // 210 = -250. Rows are 120 apart for buttons 100 high, leaving 20 between them.
    return UI::MakeButton(t, name, Ctr({1, 1}, {-40 - w / 2, y}, {w, 100}), label, s, op);
  };
  engine::Button* play = Primary(action("Play", "PLAY", "OnPress_Play", -90));
  s->play = &play->gameObject();
  // Play and Buy share the lowest row, and Select and TryCar the one above, so the two of a pair
  // would cover each other if shown together; the fields give the screen the objects to switch.
  engine::Button* buy = Primary(action("UnlockVehicle", "BUY", "OnPress_UnlockVehicle", -90));
  s->unlockVehicle = &buy->gameObject();
  s->select = &action("Select", "SELECT", "OnPress_Select", -210)->gameObject();
  s->getTryRewardedBtn = &action("TryCar", "TRY FOR ONE LEVEL", "OnPress_TryCarInGarage", -210)->gameObject();
  s->unlockAllCarsBtn = &action("UnlockAllCars", "UNLOCK ALL CARS", "OnPress_UnlockAllVehicle", -330)->gameObject();
  s->removeAdsButton = &action("RemoveAds", "REMOVE ADS", "OnPress_RemoveAds", -450)->gameObject();
  // The menu's promotion icon goes here; without a slot it sat on a layer of its own over the first level.
  s->adIconObj = UI::Element(t, kAdIconSlotName, Ctr({1, 0}, {-120, 250}, {160, 160}));
  ScreenLayout::Cancel(BackButton(t, s, "OnPress_Back"));
}

void BuildLevelButton(Transform* content, LevelSelectionListner* screen, int i) {
  // Centre of tile i from the content's left edge: with tiles of 300 and gaps of 20, tile 0 is at
  // 150 and tile 2 at 2 * 320 + 150 = 790.
  const float x = static_cast<float>(i * (screen->tileWidth + screen->tileSpacing) + screen->tileWidth / 2);
  engine::Button* b =
      UI::MakeButton(content, "Level" + std::to_string(i + 1),
                     Ctr({0, 0.5f}, {x, 0}, {static_cast<float>(screen->tileWidth), 400}), "", nullptr, "");
  b->gameObject().GetComponent<engine::Image>()->color = kTile;
  auto* l = b->gameObject().AddComponent<LevelButtonListner>();
  // Binding comes after creation because the listener sits on the button itself and cannot exist
  // before it; that is why MakeButton got no target. The button's object goes along as the
  // argument.
  b->Bind(l, "OnPress_LevelButton", &b->gameObject());
  Transform* bt = &b->gameObject().transform();
  l->_val = std::to_string(i + 1);
  l->buttonObj = &b->gameObject();
  // The selected level's frame: a strip along the top and the bottom edge.
  GameObject* outline = UI::Element(bt, "Outline", P::Fill());
  for (const float edge : {0.0f, 1.0f})
    UI::Panel(&outline->transform(), edge == 0 ? "Top" : "Bottom", Ctr({0.5f, edge}, {0, 0}, {300, 12}), kAccentColor)
        ->GetComponent<engine::Image>()
        ->raycastTarget = false;
  outline->SetActive(false);
  l->Outline = outline;
  // Shadows are made before their texts and set off by a few units, so the light text lies over
  // them; both copies must be given the same string.
  l->nameTxtShadow = UI::Label(bt, "nameTxtShadow", Ctr({0.5f, 0}, {4, 134}, {280, 140}), "", 120, kShadow);
  l->nameTxt = UI::Label(bt, "nameTxt", Ctr({0.5f, 0}, {0, 130}, {280, 140}), "", 120);
  l->levelStatusTxtShadow = UI::Label(bt, "levelStatusTxtShadow", Ctr({0.5f, 0}, {3, 43}, {280, 60}), "", 40, kShadow);
  l->levelStatusTxt = UI::Label(bt, "levelStatusTxt", Ctr({0.5f, 0}, {0, 40}, {280, 60}), "", 40);
  GameObject* stars = UI::Element(bt, "Stars", Ctr({0.5f, 1}, {0, -70}, {260, 80}));
  for (int k = 0; k < 3; ++k) {
    UI::Picture(&stars->transform(), "StarSlot" + std::to_string(k),
                P::Centered({(static_cast<float>(k) - 1) * 80, 0}, {70, 70}), "ui/star", Color{1, 1, 1, 0.18f})
        ->raycastTarget = false;
    // The dim slot stays visible and the bright star lies exactly over it, hidden at first.
    // stars[k] runs left to right, at -80, 0 and 80, so switching on the first two fills the row
    // from the left.
    engine::Image* star =
        UI::Picture(&stars->transform(), "Star" + std::to_string(k),
                    P::Centered({(static_cast<float>(k) - 1) * 80, 0}, {70, 70}), "ui/star", kAccentColor);
    star->raycastTarget = false;
    star->gameObject().SetActive(false);
    l->stars.push_back(&star->gameObject());
  }
  l->starsParent = stars;
  // The lock covers the whole button, so a locked level's click lands here.
  engine::Button* lock = UI::MakeButton(bt, "Lock", P::Fill(), "", nullptr, "");
  lock->Bind(l, "OnPress_LevelLockButton", &lock->gameObject());
  lock->gameObject().GetComponent<engine::Image>()->color = Color{0.05f, 0.06f, 0.09f, 0.72f};
  UI::Picture(&lock->gameObject().transform(), "LockIcon", P::Centered({0, 60}, {90, 90}), "ui/lock",
              Color{1, 1, 1, 0.8f})
      ->raycastTarget = false;
  lock->gameObject().SetActive(false);
  l->lockObj = &lock->gameObject();
}

void BuildLevelSelection(GameObject& panel) {
  auto* s = panel.AddComponent<LevelSelectionListner>();
  Transform* t = &panel.transform();
  // A drag on the shade slides the strip (a drag on no widget turns the on-screen axis).
  UI::Panel(t, "Shade", P::Fill(), kShade)->GetComponent<engine::Image>()->raycastTarget = false;
  TopBar(t, "SELECT LEVEL", s, &s->coinsTxt, "OnPress_Shop", "OnPress_Settings", nullptr);
  s->mainImgSprites = {"menus/korvex", "menus/talsorn"};
  s->mainImg = UI::Picture(t, "mainImg", Ctr({0.5f, 0}, {0, 220}, {620, 110}), "menus/korvex");
  s->mainImg->raycastTarget = false;
  s->mainImgText = UI::Label(t, "mainImgText", Ctr({0.5f, 0}, {0, 220}, {600, 100}), "", 72);
  constexpr float viewportWidth = 1580;  // five tiles
  GameObject* viewport = UI::Element(t, "Viewport", P::Centered({0, 70}, {viewportWidth, 440}));
  viewport->AddComponent<engine::RectMask>();
  // One strip serves both modes, so it stops at the shorter of the two and no button stands for a
  // level that one mode lacks.
  const int levels =
      static_cast<int>(std::min(Prefs_Data::contentLengths.levelsMode1, Prefs_Data::contentLengths.levelsMode2));
  const float pitch = static_cast<float>(s->tileWidth + s->tileSpacing);
  GameObject* content = UI::Element(&viewport->transform(), "Content",
                                    P::At({0, 0.5f}, {0, 0}, {pitch * static_cast<float>(levels), 440}));
  s->content = content;
  // The content width counts a gap after the last tile, which is taken off so that the scroll ends
  // with that tile flush with the viewport. With tiles of 300, gaps of 20 and 20 levels: 6400 - 20
  // - 1580 = 4800. A strip shorter than the viewport gives 0, not a negative range.
  s->scrollLimit =
      std::max(0.0f, pitch * static_cast<float>(levels) - static_cast<float>(s->tileSpacing) - viewportWidth);
  for (int i = 0; i < levels; ++i) BuildLevelButton(&content->transform(), s, i);
  viewport->AddComponent<ViewportClip>()->content = &content->transform();
  Arrow(UI::MakeButton(t, "ScrollLeft", P::Centered({-880, 70}, {100, 160}), "", s, "OnPress_ScrollLeft", {},
                       "ui/arrowLeft"));
  Arrow(UI::MakeButton(t, "ScrollRight", P::Centered({880, 70}, {100, 160}), "", s, "OnPress_ScrollRight", {},
                       "ui/arrowRight"));
  s->unlockAllLevelsBtn = &UI::MakeButton(t, "UnlockAllLevels", Ctr({1, 1}, {-260, -90}, {420, 110}),
                                          "UNLOCK ALL LEVELS", s, "OnPress_UnlockAllLevels")
                               ->gameObject();
  // The daily reward at the lower left as on the mode cards; the offers to the right with a gap.
  UI::MakeButton(t, "DailyReward", Ctr({0, 1}, {260, -90}, {420, 110}), "DAILY REWARD", s, "OnPress_DailyReward");
  s->nextLevelVideoBtn = &UI::MakeButton(t, "NextLevelVideo", Ctr({1, 1}, {-680, -90}, {280, 110}), "NEXT LEVEL", s,
                                         "UnlockNextLevel_WatchVideo")
                              ->gameObject();
  ScreenLayout::Cancel(BackButton(t, s, "OnPress_Back"));
}

// The horse mode's level panel, outside the sequence: ten entries, each a button (child 0), its number
// (child 1), its caption (child 2) and a lock overlay over the button (child 3).
GameObject* BuildHorseLevels(Transform* canvas) {
  // Opaque, in the panels' colour: the mode cards it opens over do not show through.
  GameObject* panel = UI::Panel(canvas, "HorseLevels", P::Fill(), Color{0.12f, 0.16f, 0.25f, 1});
  auto* list = panel->AddComponent<FG_LevelSelectionManager>();
  Transform* t = &panel->transform();
  UI::Label(t, "Title", Ctr({0.5f, 0}, {0, 120}, {1200, 110}), "HORSE RIDING", 84, kAccentColor);
  for (int i = 0; i < 10; ++i) {
    // Two rows of five, 280 wide at a step of 320. Index 7 is column 2 of the second row: x = 0, y
    // = 200.
    const float x = (static_cast<float>(i % 5) - 2) * 320, y = (i < 5 ? -120.0f : 200.0f);
    GameObject* entry = UI::Element(t, "HorseLevel" + std::to_string(i + 1), P::Centered({x, y}, {280, 280}));
    Transform* e = &entry->transform();
    // The button passes the index from 0, while the number shown and the entry's name count from
    // 1.
    engine::Button* b = UI::MakeButton(e, "Button", P::Fill(), "", list, "selectedLevel", i);
    b->gameObject().GetComponent<engine::Image>()->color = Color{0.45f, 0.32f, 0.18f, 1};
    UI::Label(e, "Number", Ctr({0.5f, 0.5f}, {0, -20}, {260, 140}), std::to_string(i + 1), 120);
    UI::Label(e, "Caption", Ctr({0.5f, 1}, {0, -40}, {260, 50}), "LEVEL", 36, kMuted);
    GameObject* lock = UI::Panel(e, "Lock", P::Fill(), Color{0.05f, 0.06f, 0.05f, 0.75f});
    // The padlock in the corner, clear of the level's number under the shade.
    UI::Picture(&lock->transform(), "LockIcon", Ctr({1, 0}, {-50, 50}, {64, 64}), "ui/lock", Color{1, 1, 1, 0.8f})
        ->raycastTarget = false;
    list->Levels.push_back(entry);
  }
  ScreenLayout::Cancel(BackButton(t, list, "OnPress_Back"));
  // Hidden here because the loop in Build that switches panels off covers just the sequence's
  // panels.
  panel->SetActive(false);
  return panel;
}

}  // namespace

namespace MenuScene {

void Build() {
  engine::RenderSettings::SetSkybox(engine::LoadSky("splash"));
  const Garage3D garage = BuildGarage3D();
  BuildCamera(&garage.root->transform().Find("Stand")->gameObject().transform());
  GameObject* canvas = UI::MakeCanvas("MenuCanvas", 0);
  auto* ui = canvas->AddComponent<UIManager>();
  // An index into uiList, so it holds only while the panels are pushed in the order of their
  // constants, as the loop below does.
  ui->shopIndex = kGarage;
  Transform* c = &canvas->transform();
  GameObject* panels[kPanelCount];
  // The panels are all created before the first is filled, so their order under the canvas follows
  // the index, whatever order the builders run in.
  for (int i = 0; i < kPanelCount; ++i) panels[i] = NewPanel(c, kPanelNames[i]);
  BuildMainMenu(*panels[kMainMenu], ui);
  BuildModeSelection(*panels[kModeSelection], garage.root, ui);
  BuildCountrySelection(*panels[kCountry]);
  BuildEnvironmentSelection(*panels[kEnvironment]);
  BuildGarage(*panels[kGarage], garage);
  BuildLevelSelection(*panels[kLevelSelection]);
  for (GameObject* p : panels) {
    // Switched off only once the builders have filled them; this function leaves none of them
    // open.
    p->SetActive(false);
    ui->uiList.push_back(p);
  }
  ui->HorseLevels = BuildHorseLevels(c);
}

}  // namespace MenuScene

void RegisterMenuScene() {
  // Passes Build as a function, so the scene's objects are made when the engine calls it and not
  // by this line.
  engine::Engine::Get().RegisterScene(1, kMenuSceneName, MenuScene::Build);
}
