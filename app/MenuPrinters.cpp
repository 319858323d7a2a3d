/*
 * Gives scripts a JSON view of the menus: the current panel, the choices for the next run and the
 * garage's vehicle. The printers are registered at static initialisation and again by
 * RegisterGame. They search the scene at each call, so the answer follows scene changes; panel and
 * garage give null when their object is not there.
 */
#include "app/MenuPrinters.h"

#include "app/Printers.h"
#include "core/MenuChoices.h"
#include "core/UIManager.h"
#include "menus/GarageVehicles.h"
#include "menus/VehicleSelectionListner.h"
#include "platform/Object.h"

namespace app {

namespace {
// Asks about the whole hierarchy, so a button under a hidden parent counts as not shown. A null
// reference does too.
bool Shown(const engine::GameObject* o) {
  return o && o->activeInHierarchy();
}
}  // namespace

void RegisterMenuPrinters() {
  AddPrinter("panel", {false,
                       [](const std::string&) -> nlohmann::json {
                         auto* ui = engine::FindObjectOfType<UIManager>();
                         if (!ui || !ui->curUIObj) return nullptr;
                         return {{"index", ui->curUiIndex}, {"name", ui->curUIObj->name}};
                       },
                       "the menu sequencer's shown panel: index and name (null outside the menu scene)"});
  AddPrinter("choices", {false,
                         [](const std::string&) -> nlohmann::json {
                           // Reads static values that need no scene object, so unlike its
                           // neighbours this printer has no null answer.
                           return {{"freeMode", MenuChoices::freeMode},
                                   {"country", MenuChoices::count_no},
                                   {"environment", MenuChoices::envir_no}};
                         },
                         "the menus' choices for the next run: freeMode, country, environment"});
  AddPrinter("garage", {false,
                        [](const std::string&) -> nlohmann::json {
                          auto* g = engine::FindObjectOfType<VehicleSelectionListner>();
                          if (!g) return nullptr;
                          const int i = g->curVehicleIndex;
                          const VehicleSelection_Vehicle* v = GarageVehicles::ForIndex(i);
                          return {{"index", i},
                                  {"name", v ? nlohmann::json(v->name) : nlohmann::json(nullptr)},
                                  {"owned", g->Owned(i)},
                                  {"price", v ? nlohmann::json(v->cost) : nlohmann::json(nullptr)},
                                  {"play", Shown(g->play)},
                                  {"select", Shown(g->select)},
                                  {"buy", Shown(g->unlockVehicle)},
                                  {"try", Shown(g->getTryRewardedBtn)}};
                        },
                        "the garage's shown vehicle: index, name, owned, price, and whether play, select, buy "
                        "and try are shown"});
}

}  // namespace app

namespace {
// Scripts are checked before the game boots, so the printers must be known from the start.
const bool kRegistered = (app::RegisterMenuPrinters(), true);
}  // namespace
