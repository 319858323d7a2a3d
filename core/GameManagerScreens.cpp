// The screen factory: one creation operation per screen resource; each makes one top-level instance
// at the origin and hands it its texts or value.
#include "core/GameManager.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "menus/MessageListner.h"
#include "menus/WaitingListener.h"
#include "platform/Log.h"
#include "platform/Resources.h"

// The garage's three dialogs come with their own Part; until then their screens do not exist.
#if __has_include("menus/MessageTryCarListner.h")
#include "menus/MessageTryCarListner.h"
#endif
#if __has_include("menus/UnlockMsgListner.h")
#include "menus/UnlockMsgListner.h"
#endif
#if __has_include("menus/LowCoinVehicleBuy.h")
#include "menus/LowCoinVehicleBuy.h"
#endif

namespace {
// The low-coin dialog offers its vehicle as a property or as a plain field.
template <class Dialog>
void SetCurVehicle(Dialog& d, int v) {
  if constexpr (requires { d.SetCurVehicle(v); })
    d.SetCurVehicle(v);
  else
    d.curVehicle = v;
}

template <class Listener>
void HandTexts(engine::GameObject* screen, const std::string& text, const std::string& heading) {
  if (!screen) return;
  if (auto* l = screen->GetComponentInChildren<Listener>(true)) l->UpdateTxt(text, heading);
}
}  // namespace

engine::GameObject* GameManager::CreateScreen(const std::string& path) {
  return engine::Resources::Instantiate(path, {0, 0, 0}, {1, 0, 0, 0}, nullptr);
}

void GameManager::InstantiateUI_Main() {
  CreateScreen("UI/Main");
}
void GameManager::InstantiateUI_HUD() {
  CreateScreen("UI/HUD");
}
engine::GameObject* GameManager::InstantiateUI_Loading() {
  return CreateScreen("UI/Loading");
}
engine::GameObject* GameManager::InstantiateUI_FakeLoading() {
  return CreateScreen("UI/FakeLoading");
}
void GameManager::InstantiateUI_Pause() {
  CreateScreen("UI/Pause");
}
void GameManager::InstantiateUI_Settings() {
  CreateScreen("UI/Settings");
}
void GameManager::InstantiateUI_LanguagePanel() {
  CreateScreen("UI/LanguagePanel");
}
void GameManager::InstantiateUI_ModeSelection() {
  CreateScreen("UI/ModeSelection");
}
void GameManager::InstantiateUI_RampMissionLevelSelection() {
  CreateScreen("UI/RampMissionLevelSelection");
}
void GameManager::InstantiateUI_VehicleSelection() {
  CreateScreen("UI/VehicleSelection");
}
void GameManager::InstantiateUI_Quit() {
  CreateScreen("UI/Quit");
}
void GameManager::InstantiateUI_Shop() {
  CreateScreen("UI/Store");
}
void GameManager::InstantiateUI_RateUs() {
  CreateScreen("UI/RateUs");
}
void GameManager::InstantiateUI_LevelComplete() {
  CreateScreen("UI/LevelComplete");
}
void GameManager::InstantiateUI_LevelFail() {
  CreateScreen("UI/LevelFail");
}
void GameManager::InstantiateUI_Revive() {
  CreateScreen("UI/Revive");
}
void GameManager::InstantiateUI_OutOfTime() {
  CreateScreen("UI/OutOfTime");
}
void GameManager::InstantiateUI_Blink() {
  CreateScreen("UI/Blink");
}
void GameManager::InstantiateUI_PrivacyPolicy() {
  CreateScreen("UI/PrivacyPolicy");
}
void GameManager::Instantiate_DailyReward() {
  CreateScreen("UI/DailyReward");
}
void GameManager::Instantiate_Sure() {
  CreateScreen("UI/Sure");
}

void GameManager::Instantiate_Message(const std::string& _str, const std::string& _heading) {
  HandTexts<MessageListner>(CreateScreen("UI/Message"), _str, _heading);
}

void GameManager::Instantiate_MessageTryCar(const std::string& _str, const std::string& _heading) {
  engine::GameObject* screen = CreateScreen("UI/MessageTryCar");
#if __has_include("menus/MessageTryCarListner.h")
  HandTexts<MessageTryCarListner>(screen, _str, _heading);
#else
  (void)_str;
  (void)_heading;
  if (screen) engine::Log::Error("UI/MessageTryCar: this build has no MessageTryCarListner; texts not handed over");
#endif
}

void GameManager::Instantiate_Message2(const std::string& _str, const std::string& _heading) {
  HandTexts<MessageListner>(CreateScreen("UI/Message2"), _str, _heading);
}

void GameManager::Instantiate_Waiting(const std::string& _str, const std::string& _heading) {
  HandTexts<WaitingListener>(CreateScreen("UI/Waiting"), _str, _heading);
}

void GameManager::Instantiate_SufficientMessage(const std::string& _str, const std::string& _heading) {
  HandTexts<MessageListner>(CreateScreen("UI/SufficeintMessage"), _str, _heading);
}

void GameManager::Instantiate_ModeLockedMessage(const std::string& _str, const std::string& _heading) {
  HandTexts<MessageListner>(CreateScreen("UI/ModeLockedMessage"), _str, _heading);
}

void GameManager::Instantiate_UnlockCarMsg(int _val) {
  engine::GameObject* screen = CreateScreen("UI/UnlockCarMsg");
  if (!screen) return;
#if __has_include("menus/UnlockMsgListner.h")
  if (auto* l = screen->GetComponentInChildren<UnlockMsgListner>(true)) l->EnableProduct(_val);
#else
  engine::Log::Error("UI/UnlockCarMsg: this build has no UnlockMsgListner; vehicle " + std::to_string(_val) +
                     " not handed over");
#endif
}

void GameManager::Instantiate_CoinEffect() {
  CreateScreen("UI/CoinsEffect");
  if (SoundsManager* sm = Toolbox::Soundmanager()) sm->PlaySound(sm->coinEffect);
}

void GameManager::Instantiate_MegaOffer() {
  CreateScreen("UI/MegaOfferVelcora");
}

void GameManager::Instantiate_LowCoinUnlockCar(int _val) {
  engine::GameObject* screen = CreateScreen("UI/LowCoinVehicleBuy");
  if (!screen) return;
#if __has_include("menus/LowCoinVehicleBuy.h")
  if (auto* l = screen->GetComponentInChildren<LowCoinVehicleBuy>(true)) SetCurVehicle(*l, _val);
#else
  engine::Log::Error("UI/LowCoinVehicleBuy: this build has no LowCoinVehicleBuy; vehicle " + std::to_string(_val) +
                     " not handed over");
#endif
}
