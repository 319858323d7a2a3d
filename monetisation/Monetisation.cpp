/*
 * Connects purchases and house advertising to the engine. RegisterMonetisation clears old static
 * state, registers the two prefab builders, gives the store a checkout callback and the ad network
 * its cards and drawing functions, and then listens for prefabs and scenes. After that the work is
 * driven by callbacks: a screen receives its ad components by path, a purchase opens the checkout,
 * and the network asks for ads to be shown, hidden or placed. The current full-screen ad, the
 * banner canvas and the observer id live in function-local statics, so they do not belong to any
 * one Engine instance.
 */
#include "monetisation/Monetisation.h"

#include <functional>
#include <string>
#include <vector>

#include "core/ScreenLayout.h"
#include "monetisation/AdComponents.h"
#include "monetisation/AdmobAdsManager.h"
#include "monetisation/CheckoutListner.h"
#include "monetisation/HouseAdListner.h"
#include "monetisation/InAppHandler.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/store/LocalStore.h"
#include "platform/ui/UI.h"

using engine::Color;
using engine::GameObject;
using engine::Transform;
namespace UI = engine::UI;
using P = engine::UI::Placement;
using engine::ads::AdPosition;
using engine::ads::AdSize;

namespace {

using namespace ScreenLayout;

constexpr int kOrderHouseAd = 95;  // over every screen but the loading screens
constexpr int kOrderBanners = 30;  // under the dialogs
constexpr const char* kCheckoutPath = "UI/Checkout";
constexpr const char* kHouseAdPath = "UI/HouseAd";

// Which screens carry which ad component.
struct AdPlacement {
  // Compared for exact equality with the path of the instantiated prefab. A path may stand in
  // several rows, and every matching row is applied.
  const char* path;
  void (*add)(GameObject&);
};
template <class T>
void Add(GameObject& g) {
  g.AddComponent<T>();
}
// Rows are applied from top to bottom, so UI/LevelComplete gets ShowMediumBanner first and
// showinterstial second.
const std::vector<AdPlacement> kAdPlacements = {
    {"UI/Main", Add<ShowBanner>},
    {"UI/ModeSelection", Add<ShowBanner>},
    {"UI/RampMissionLevelSelection", Add<ShowBanner>},
    {"UI/VehicleSelection", Add<ShowBanner>},
    {"UI/Pause", Add<ShowMediumBanner>},
    {"UI/LevelComplete", Add<ShowMediumBanner>},
    {"UI/LevelComplete", Add<showinterstial>},
    {"UI/LevelFail", Add<ShowMediumBanner>},
    {"UI/LevelFail", Add<showinterstial>},
};

// The product and price labels start empty because the builder knows no product. The checkout
// callback passes the title and price to the listener's Show once the prefab has been
// instantiated.
void BuildCheckout(GameObject& root) {
  // Over the waiting box that the screens show while a purchase runs.
  // Tall enough that the note sits clear above the buttons.
  Transform* w = Dialog(root, kOrderWaiting + 5, {1000, 680}, "CHECKOUT");
  auto* c = root.AddComponent<CheckoutListner>();
  c->productTxt = UI::Label(w, "ProductTxt", P::Centered({0, -100}, {900, 90}), "", 52);
  c->priceTxt = UI::Label(w, "PriceTxt", P::Centered({0, 0}, {900, 80}), "", 48, kAccent);
  UI::Label(w, "NoteTxt", P::Centered({0, 70}, {900, 50}), "Local store: no money changes hands.", 30,
            Color{1, 1, 1, 0.6f});
  // The handler is given as text, so the compiler cannot notice if it stops matching the name in
  // CheckoutListner.
  UI::MakeButton(w, "Buy", Bottom(-220), "BUY", c, "OnPress_Buy");
  Cancel(UI::MakeButton(w, "Cancel", Bottom(220), "CANCEL", c, "OnPress_Cancel"));
}

void BuildHouseAd(GameObject& root) {
  UI::AddCanvas(root, kOrderHouseAd);
  auto* l = root.AddComponent<HouseAdListner>();
  // ShowFullScreen looks this panel up by the name "Card" and recolours its Image, so the name has
  // to change in both places.
  UI::Panel(&root.transform(), "Card", P::Fill(), Color{0.2f, 0.3f, 0.6f, 1});
  l->titleTxt = UI::Label(&root.transform(), "TitleTxt", P::Centered({0, -160}, {1600, 160}), "", 110);
  l->bodyTxt = UI::Label(&root.transform(), "BodyTxt", P::Centered({0, 40}, {1600, 120}), "", 52);
  l->countdownTxt = UI::Label(&root.transform(), "CountdownTxt", P::At({1, 0}, {-260, 80}, {400, 80}), "", 44);
  l->closeBtn = Cancel(
      UI::MakeButton(&root.transform(), "Close", P::At({1, 0}, {-160, 180}, {240, 100}), "CLOSE", l, "OnPress_Close"));
  UI::Label(&root.transform(), "AdTxt", P::At({0, 0}, {120, 60}, {200, 60}), "AD", 40, Color{1, 1, 1, 0.7f});
}

// Refers to the full-screen ad on display without owning it. ShowFullScreen sets it and
// HideFullScreen clears it.
engine::Ref<GameObject>& ShownAd() {
  static engine::Ref<GameObject> shown;
  return shown;
}

// Expects an earlier ad to have been hidden first, since ShownAd has room for one reference. If
// the prefab cannot be instantiated, nothing is shown and the reference stays as it was.
void ShowFullScreen(const engine::ads::FullScreenShow& show) {
  GameObject* ad = engine::Resources::Instantiate(kHouseAdPath);
  if (!ad) return;
  // Keeps the ad alive when a scene load happens behind it.
  engine::DontDestroyOnLoad(ad);
  ShownAd() = ad;
  if (auto* l = ad->GetComponent<HouseAdListner>()) {
    l->rewarded = show.format == engine::ads::AdFormat::Rewarded;
    l->closableAfter = show.closableAfter;
    if (l->titleTxt) l->titleTxt->text = show.card.title;
    if (l->bodyTxt) l->bodyTxt->text = show.card.text;
  }
  if (auto* card = ad->transform().Find("Card"))
    card->gameObject().GetComponent<engine::Image>()->color = show.card.colour;
}

// Harmless when no ad is up. The reference is cleared in the same call, so a second hide does not
// ask for the same object again.
void HideFullScreen() {
  if (GameObject* ad = ShownAd().get()) engine::Destroy(ad);
  ShownAd() = nullptr;
}

// The first pair given to At is an anchor as a fraction of the screen, with y growing downwards.
// The offset moves the box inwards by half its size so that its edge meets the screen's edge. For
// a Banner at Bottom the box is 970 by 120, half its height is 60, and the offset of -60 lets it
// fill the lowest 120 units.
P BannerPlace(AdSize size, AdPosition position) {
  const engine::Vector2 box = size == AdSize::Banner ? engine::Vector2{970, 120} : engine::Vector2{450, 375};
  const engine::Vector2 half{box.x / 2, box.y / 2};
  switch (position) {
    case AdPosition::Top:
      return P::At({0.5f, 0}, {0, half.y}, box);
    case AdPosition::Bottom:
      return P::At({0.5f, 1}, {0, -half.y}, box);
    case AdPosition::TopLeft:
      return P::At({0, 0}, half, box);
    case AdPosition::TopRight:
      return P::At({1, 0}, {-half.x, half.y}, box);
    case AdPosition::BottomLeft:
      return P::At({0, 1}, {half.x, -half.y}, box);
    case AdPosition::BottomRight:
      return P::At({1, 1}, {-half.x, -half.y}, box);
    case AdPosition::Center:
      return P::Centered({0, 0}, box);
  }
  // Catches a position that none of the cases names and centres it.
  return P::Centered({0, 0}, box);
}

// Banners sit on a canvas of their own that lives for the whole run. They take no clicks, so they
// never stand between the player and a button under them.
void DrawBanner(int number, const engine::ads::HouseCard* card, AdSize size, AdPosition position, bool visible) {
  static engine::Ref<GameObject> canvas;
  // The name is the banner's identity: number 3 becomes "Banner3", and later calls with 3 find the
  // same panel.
  const std::string name = "Banner" + std::to_string(number);
  // Without a canvas there can be no banner to remove, so a call without a card ends here and the
  // canvas is made for the first banner that has one.
  if (!canvas) {
    if (!card) return;
    canvas = UI::MakeCanvas("HouseBanners", kOrderBanners);
    engine::DontDestroyOnLoad(canvas.get());
  }
  Transform* existing = canvas->transform().Find(name);
  if (!card) {
    if (existing) engine::Destroy(&existing->gameObject());
    return;
  }
  // Title, colour and font size are set when the panel is made. Later calls for the same number
  // change its placement and visibility.
  if (!existing) {
    GameObject* panel = UI::Panel(&canvas->transform(), name, BannerPlace(size, position), card->colour);
    panel->GetComponent<engine::Image>()->raycastTarget = false;
    UI::Label(&panel->transform(), "Text", P::Fill(8), card->title, size == AdSize::Banner ? 48 : 40);
    existing = &panel->transform();
  }
  BannerPlace(size, position).ApplyTo(*UI::EnsureRect(existing->gameObject()));
  existing->gameObject().SetActive(visible);
}

// A file that cannot be read and a file with bad content both end as an error in the same Result,
// so one branch logs either case and returns an empty list.
std::vector<engine::ads::HouseCard> LoadCards() {
  auto text = engine::Files::ReadAll(engine::Files::ContentFolder() / kHouseCardsFile);
  auto cards = text ? ParseHouseCards(kHouseCardsFile, *text)
                    : engine::Result<std::vector<engine::ads::HouseCard>>(
                          engine::Error{std::string(kHouseCardsFile) + ": " + text.error()});
  if (!cards) {
    engine::Log::Error("house ads: " + cards.error() + "; the plain card is shown");
    return {};
  }
  return *cards;
}

// Called after each scene load. The build index test limits it to scene 0, and the search by name
// stops a return to scene 0 from making a second object.
void MakeMonetisationObject(const engine::Scene& scene) {
  if (scene.buildIndex != 0 || engine::Find(kMonetisationObjectName)) return;
  GameObject* object = engine::CreateGameObject(kMonetisationObjectName);
  object->AddComponent<InAppHandler>();
  object->AddComponent<AdmobAdsManager>();
  engine::DontDestroyOnLoad(object);
}

// Id of the observer installed by the last registration, or 0 before the first one.
int& PlacementObserver() {
  static int id = 0;
  return id;
}

}  // namespace

// One bad card rejects the whole list, while an empty array is valid and gives an empty list.
engine::Result<std::vector<engine::ads::HouseCard>> ParseHouseCards(const std::string& name, const std::string& text) {
  auto file = engine::ContentFile::FromText(name, text);
  if (!file) return engine::Error{file.error().Message()};
  if (!file->root().is_array())
    return engine::Error{engine::ContentError{name, "", "expected a list of cards"}.Message()};
  std::vector<engine::ads::HouseCard> cards;
  for (std::size_t i = 0; i < file->root().size(); ++i) {
    // Position of the card in the file, used in messages: the third card has "/2", and an empty
    // title there is reported at "/2/title".
    const std::string where = "/" + std::to_string(i);
    engine::ContentReader r(file->root()[i], name, where);
    engine::ads::HouseCard card;
    card.id = r.String("id");
    card.title = r.String("title");
    card.text = r.String("text");
    card.colour = r.Colour("colour", Color{0.2f, 0.3f, 0.6f, 1});
    // Tested after ok() so that an earlier reading error is the one reported.
    if (r.ok() && card.title.empty()) r.Fail(where + "/title", "must not be empty");
    if (!r.ok()) return engine::Error{r.error()->Message()};
    cards.push_back(card);
  }
  return cards;
}

void RegisterMonetisation() {
  // Statics outlast an Engine::Reset, so values left by the previous run are cleared before
  // anything is registered again.
  InAppHandler::ResetStatics();
  MediationHandler::ResetStatics();
  AdmobAdsManager::NotifyReward = nullptr;
  engine::Resources::RegisterPrefab(kCheckoutPath, BuildCheckout);
  engine::Resources::RegisterPrefab(kHouseAdPath, BuildHouseAd);

  // Opens a fresh checkout for the product. A product without a title is shown by its id.
  engine::store::LocalStore::Get().SetCheckout([](const engine::store::Product& product) {
    GameObject* checkout = engine::Resources::Instantiate(kCheckoutPath);
    if (auto* c = checkout ? checkout->GetComponent<CheckoutListner>() : nullptr)
      c->Show(product.metadata.title.empty() ? product.definition.id : product.metadata.title,
              product.metadata.priceLabel);
  });

  auto& network = engine::ads::HouseAdNetwork::Get();
  network.SetCards(LoadCards());
  network.SetPresenter({ShowFullScreen, HideFullScreen, DrawBanner});

  // The old observer has to go first, or a repeated registration would attach the ad components
  // twice to the same screen.
  engine::Resources::RemoveInstantiateObserver(PlacementObserver());
  PlacementObserver() = engine::Resources::AddInstantiateObserver([](const std::string& path, GameObject& object) {
    for (const AdPlacement& p : kAdPlacements)
      if (path == p.path) p.add(object);
  });
  // Needs no matching removal: the listeners are members of the Engine, and a reset replaces that
  // with a new one.
  engine::Engine::Get().AddSceneLoadedListener(MakeMonetisationObject);
}
