/*
 * Connects the promotion components to the engine and the menus. RegisterPromotion only installs
 * hooks: a starter that resets the shared state and builds the lasting promotion object, a
 * callback for the full-screen promotion, and two listeners that put icons on instantiated objects
 * and on the menu scene. The hooks find the manager by object name and read the settings when they
 * run, so they hold no pointers from an earlier run. PromotionState gathers the same shared state
 * as JSON.
 */
#include "promotion/Promotion.h"

#include <string_view>

#include "core/AdIconHandler.h"
#include "core/Toolbox.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/ui/UI.h"
#include "promotion/AdIconListner.h"
#include "promotion/FullScreen_IntersController.h"
#include "promotion/MainAdsManagerController.h"
#include "promotion/PromoSettings.h"
#include "promotion/QRT_AdIDs.h"
#include "promotion/QRT_AdIcon_Loader.h"
#include "promotion/QRT_AdIcon_Shower.h"
#include "promotion/QRT_ReaderXMLController.h"

namespace UI = engine::UI;
using P = engine::UI::Placement;

namespace {

// The screens that carry the icon, and where it sits on each: above their MORE GAMES button.
struct IconPlace {
  // Compared in full with the path an object was instantiated from.
  std::string_view path;
  P placement;
};
const IconPlace kIconPlaces[] = {
    {"UI/Loading", P::At({1, 1}, {-200, -290}, {220, 220})},
    {"UI/FakeLoading", P::At({1, 1}, {-200, -290}, {220, 220})},
};
// On the menu scene: its own layer at the left edge, under every dialog.
constexpr int kMenuIconOrder = 5;

// Cycler is the component that drives the icon; it needs the fields cycleSeconds and icon.
template <class Cycler>
void AddIcon(engine::Transform* parent, const P& placement, float cycleSeconds) {
  // FillSlots looks for this very name to see whether a slot is already filled; the two must stay
  // the same.
  engine::GameObject* holder = UI::Element(parent, "AdIcon", placement);
  auto* cycler = holder->AddComponent<Cycler>();
  cycler->cycleSeconds = cycleSeconds;
  engine::Button* icon = UI::MakeButton(&holder->transform(), "Icon", P::Fill(), "", cycler, "OnPress_AdIcon");
  icon->GetComponent<engine::Image>()->color = engine::Color::White();  // the picture as it is
  cycler->icon = icon;
}

// Every icon slot at or below `root`.
void CollectSlots(engine::Transform& root, std::vector<engine::Transform*>& slots) {
  // The root itself can be a slot, and the search goes on below a match.
  if (root.gameObject().name == kAdIconSlotName) slots.push_back(&root);
  for (engine::Transform* child : root.children()) CollectSlots(*child, slots);
}

// A slot may be met twice, once when its object is instantiated and again when the menu scene is
// loaded; one that already holds an icon is left alone, so it does not get a second.
void FillSlots(const std::vector<engine::Transform*>& slots, float cycleSeconds) {
  for (engine::Transform* slot : slots)
    if (!slot->Find("AdIcon")) AddIcon<AdIconListner>(slot, P::Fill(), cycleSeconds);
}

MainAdsManagerController* Manager() {
  engine::GameObject* o = engine::Find(kPromotionObjectName);
  // Null until the starter has made the object; callers must check.
  return o ? o->GetComponent<MainAdsManagerController>() : nullptr;
}

void StartPromotion(engine::GameObject&) {
  // The state is cleared before the components exist, so they cannot start from the lists of an
  // earlier run.
  QRT_AdIDs::Reset();
  // A static, so it would otherwise keep its value into the next start.
  FullScreen_IntersController::next = 0;
  // Must come before Get, so that the sample time below is this run's.
  PromoSettings::Reload();
  const PromoSettings& settings = PromoSettings::Get();
  engine::GameObject* o = engine::CreateGameObject(kPromotionObjectName);
  engine::DontDestroyOnLoad(o);
  o->AddComponent<QRT_AdIcon_Loader>();
  o->AddComponent<MainAdsManagerController>()->sampleSeconds = settings.frameRateSampleSeconds;
  // Added last, when the loader and the manager are already on the object.
  o->AddComponent<QRT_ReaderXMLController>();
}

// The id of the installed observer; 0 while there is none.
int instantiateObserver = 0;

}  // namespace

void RegisterPromotion() {
  RegisterFullScreenPromotionScene();
  AdIconHandler::SetStarter(StartPromotion);
  AdIconHandler::SetFullScreenPromotion([] {
    MainAdsManagerController* m = Manager();
    // Without a manager the answer is false, as when nothing was shown.
    return m && m->show_My_Inster();
  });
  // On a repeated registration the old observer goes first, so that one instantiated object is not
  // handled twice.
  if (instantiateObserver) engine::Resources::RemoveInstantiateObserver(instantiateObserver);
  instantiateObserver = engine::Resources::AddInstantiateObserver([](const std::string& path, engine::GameObject& o) {
    // Read at each call and not captured, so a reload reaches objects made later.
    const float cycle = PromoSettings::Get().iconCycleSeconds;
    for (const IconPlace& place : kIconPlaces)
      if (path == place.path) AddIcon<QRT_AdIcon_Shower>(&o.transform(), place.placement, cycle);
    // Slots are looked for in whatever is instantiated, not just in the two loading screens.
    std::vector<engine::Transform*> slots;
    CollectSlots(o.transform(), slots);
    FillSlots(slots, cycle);
  });
  engine::Engine::Get().AddSceneLoadedListener([](const engine::Scene& scene) {
    if (scene.buildIndex != kMenuSceneIndex) return;
    const float cycle = PromoSettings::Get().iconCycleSeconds;
    std::vector<engine::Transform*> slots;
    for (engine::RectTransform* rect : engine::FindObjectsOfType<engine::RectTransform>(true))
      if (rect->gameObject().name == kAdIconSlotName) slots.push_back(&rect->transform());
    // Slots win: the separate layer is made only for a menu that has none, so the menu does not
    // show both.
    if (!slots.empty()) return FillSlots(slots, cycle);
    // A menu without slots: the icon on a layer of its own.
    engine::GameObject* layer = UI::MakeCanvas("PromotionIcons", kMenuIconOrder);
    AddIcon<AdIconListner>(&layer->transform(), P::At({0, 0.5f}, {150, 0}, {220, 220}), cycle);
  });
}

nlohmann::json PromotionState() {
  using nlohmann::json;
  // Stays null in the output while there is no reader.
  json reader = nullptr;
  if (const QRT_ReaderXMLController* r = QRT_ReaderXMLController::Current())
    reader = {{"type_xml", XMLTypeName(r->type_xml)},
              {"Game_UR", r->Game_UR},
              {"Account_UR", r->Account_UR},
              {"time_MainLoading", r->time_MainLoading}};
  json icons = json::array();
  if (const AdIconHandler* h = Toolbox::AdIconHandler())
    for (std::size_t i = 0; i < h->GameIcon.size() && i < h->GameLinks.size(); ++i)
      icons.push_back({{"picture", h->GameIcon[i]}, {"page", h->GameLinks[i]}});
  json measured = nullptr;
  if (const MainAdsManagerController* m = Manager(); m && m->measuredFrameRate)
    measured = {{"fps", *m->measuredFrameRate},
                {"class", m->frameRateClass ? json(*m->frameRateClass) : json(nullptr)}};
  const AdOrderHandler& orders = QRT_AdIDs::adorderhandler;
  return {
      {"Iconlist", QRT_AdIDs::Iconlist},
      {"FullInst_list", QRT_AdIDs::FullInst_list},
      {"icons", icons},
      {"switches",
       {{"Check_Banner", QRT_AdIDs::Check_Banner},
        {"Check_FullScreen", QRT_AdIDs::Check_FullScreen},
        {"Check_Native", QRT_AdIDs::Check_Native},
        {"Check_Firebase", QRT_AdIDs::Check_Firebase},
        {"checkAdIcon", QRT_AdIDs::checkAdIcon},
        {"icon_firstload", QRT_AdIDs::icon_firstload},
        {"fullinters_firstload", QRT_AdIDs::fullinters_firstload},
        {"icon_iterate", QRT_AdIDs::icon_iterate},
        {"fullinters_iterate", QRT_AdIDs::fullinters_iterate},
        {"is_ParsingDone", QRT_AdIDs::is_ParsingDone},
        {"Ads_Purchase", QRT_AdIDs::Ads_Purchase}}},
      {"tables",
       {{"performance", orders.Names(AdOrderHandler::kPerformanceOrder)},
        {"framerate", orders.Names(AdOrderHandler::kFrameRateOrder)}}},
      {"frameRate", measured},
      {"reader", reader},
  };
}
