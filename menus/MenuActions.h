#pragma once
// The few steps many menu screens share: sounds, the no-network and waiting boxes, coin rewards,
// links, and starting a purchase through the purchase controller.
#include <string>

#include "platform/DateTime.h"

class Prefs_Data;
class UIManager;
class SoundsManager;
namespace engine {
class Component;
class AudioClip;
}  // namespace engine

namespace MenuActions {

inline constexpr const char* kNoNetworkText = "Internet Connection Error! Try to reconnect.";
inline constexpr const char* kNoNetworkHeading = "Message";
inline constexpr const char* kWaitingText = "PLEASE WAIT!";
inline constexpr const char* kWaitingHeading = "LOADING...";

// The save record in use; nullptr (a logged fault) when the save store is missing.
Prefs_Data* Prefs();
// A clip of the sound manager, by its member.
void Play(const engine::AudioClip* SoundsManager::*clip);
void PlayButtonPress();
// The coin balance in plain decimal.
std::string CoinsText();

// True when the network is reachable; otherwise shows the no-network message box.
bool NetworkOrMessage();
void ShowWaiting();
// The purchase-like buttons: with network the purchase (when a controller runs; otherwise one log
// line), then the waiting box; without network the no-network box.
enum class Purchase { UnlockAllLevels, UnlockAllVehicles, UnlockAll, RemoveAds };
void BuyWithNetworkCheck(Purchase purchase);
void BuyProduct(const std::string& productId);
void StartPurchase(Purchase purchase);

// Logs the reward line, adds 1000 coins through the coin setter and shows the coin effect.
void RewardCoins(const std::string& logLine);

// The overlays every top bar opens: the daily reward and the settings with the click; the store's
// buttons are written without it.
void OpenDailyReward();
void OpenSettings();
void OpenStore();

void OpenRateUs();
void OpenDeveloperPage();
void OpenDeveloperPageCP1();
void OpenPrivacyPolicy();

// The panel sequencer above a panel; nullptr for an overlay.
UIManager* Sequencer(const engine::Component& panel);

// "{0}H {1}M {2}S" of the time left until `moment`: hours counted over whole days, negative when past.
std::string CountdownString(engine::DateTime moment, engine::DateTime now);

}  // namespace MenuActions
