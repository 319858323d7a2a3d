/*
 * Answers `print horse` with a JSON snapshot of the horse level and switches the car and horse
 * autopilots as one. The printer is registered during static initialisation, long before a scene
 * exists, so its lambda looks up the objects afresh at each call and keeps no pointer between
 * calls.
 */
#include "app/HorsePrinters.h"

#include "app/Printers.h"
#include "gameplay/Autopilot.h"
#include "horse/GamePlayHolderScript.h"
#include "horse/HorseAutopilot.h"
#include "horse/ObjectiveHandler.h"
#include "platform/rider/HorseController.h"

namespace app {

void RegisterHorsePrinters() {
  AddPrinter("horse", {false,
                       [](const std::string&) -> nlohmann::json {
                         const ObjectiveHandler* objectives = ObjectiveHandler::instance.get();
                         // Each link is tested before the next is followed, so asking from the
                         // menu, say, gives null instead of a crash.
                         if (!objectives || !objectives->Player) return nullptr;
                         auto* horse = objectives->Player->GetComponent<engine::HorseController>();
                         if (!horse) return nullptr;
                         nlohmann::json h = horse->Describe();
                         h["level"] = objectives->currentLevel;
                         h["mounted"] = horse->rider && horse->rider->mounted();
                         const GamePlayHolderScript* holder = GamePlayHolderScript::instance.get();
                         // A missing holder does not void the answer: panels becomes an empty
                         // list, and gamewin is static, so it can be read without one.
                         h["panels"] = holder ? holder->ShownPanels() : std::vector<std::string>{};
                         h["gamewin"] = GamePlayHolderScript::gamewin;
                         return h;
                       },
                       "the horse scene: level, gait, speed (m/s), grounded, mounted, position, heading, "
                       "the holder's panels shown and gamewin (null outside the horse scene)"});
}

void SetAutopilots(bool on) {
  Autopilot::SetOn(on);
  HorseAutopilot::SetOn(on);
}

}  // namespace app

namespace {
// Scripts are checked before the game boots, so the printers must be known from the start.
const bool kRegistered = (app::RegisterHorsePrinters(), true);
}  // namespace
