#pragma once
// What the two result screens share: the save record, the run's lives, the scene loads and offers.
class Prefs_Data;
namespace engine {
class GameObject;
}

namespace ResultCommon {
Prefs_Data* Record();
// The run's remaining lives (the gameplay controller's); -1 without a controller.
int RunLives();
// Loads the gameplay scene of the current mode with its loading screen.
void LoadGameplay(float delay);
// The waiting box "PLEASE WAIT!" / "LOADING...".
void ShowWaiting();
// The pack offers: the Menu_Option click, then the waiting box with the network, else the connection message.
void PackOffer();
void OpenStoreListing();
// Draws the vehicle to lend; with no locked vehicle the trial offer is hidden.
void OfferTrialIfAny(const Prefs_Data& prefs, engine::GameObject* offerButton);
}  // namespace ResultCommon
