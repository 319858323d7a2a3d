#pragma once
// The runner's pieces of the horse mode: `print horse`, and both autopilots behind `autopilot on|off`.
namespace app {
void RegisterHorsePrinters();
// The car autopilot and the horse autopilot together: each rides only where its kind of level is.
void SetAutopilots(bool on);
}  // namespace app
