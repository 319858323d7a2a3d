// The screen factory: one creation operation per screen resource; each makes one top-level instance
// at the origin and hands it its texts or value. The resource paths are in one table; a new screen
// is one row there and, where it needs one, a one-line creation operation.
#include <array>
#include <string_view>

#include "core/GameManager.h"
#include "core/Screen.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace {

// Each value doubles as the index of its row in kScreens, so a new screen goes before Count, at
// the same position as its row. Count is no screen: it gives the table its size.
enum class GameScreen {
  Main,
  HUD,
  Loading,
  FakeLoading,
  Pause,
  Settings,
  LanguagePanel,
  ModeSelection,
  RampMissionLevelSelection,
  VehicleSelection,
  Quit,
  Shop,
  RateUs,
  LevelComplete,
  LevelFail,
  Revive,
  OutOfTime,
  Blink,
  PrivacyPolicy,
  DailyReward,
  Sure,
  Message,
  MessageTryCar,
  Message2,
  Waiting,
  SufficientMessage,
  ModeLockedMessage,
  UnlockCarMsg,
  CoinEffect,
  MegaOffer,
  LowCoinUnlockCar,
  Count
};

// Lookups go by index and never read `screen`; it is there so that RowsInOrder can compare each
// row with its position.
struct ScreenRow {
  GameScreen screen;
  const char* path;
};

// The resource paths exactly as the game has always had them (the shop is "UI/Store").
constexpr std::array<ScreenRow, static_cast<std::size_t>(GameScreen::Count)> kScreens = {{
    {GameScreen::Main, "UI/Main"},
    {GameScreen::HUD, "UI/HUD"},
    {GameScreen::Loading, "UI/Loading"},
    {GameScreen::FakeLoading, "UI/FakeLoading"},
    {GameScreen::Pause, "UI/Pause"},
    {GameScreen::Settings, "UI/Settings"},
    {GameScreen::LanguagePanel, "UI/LanguagePanel"},
    {GameScreen::ModeSelection, "UI/ModeSelection"},
    {GameScreen::RampMissionLevelSelection, "UI/RampMissionLevelSelection"},
    {GameScreen::VehicleSelection, "UI/VehicleSelection"},
    {GameScreen::Quit, "UI/Quit"},
    {GameScreen::Shop, "UI/Store"},
    {GameScreen::RateUs, "UI/RateUs"},
    {GameScreen::LevelComplete, "UI/LevelComplete"},
    {GameScreen::LevelFail, "UI/LevelFail"},
    {GameScreen::Revive, "UI/Revive"},
    {GameScreen::OutOfTime, "UI/OutOfTime"},
    {GameScreen::Blink, "UI/Blink"},
    {GameScreen::PrivacyPolicy, "UI/PrivacyPolicy"},
    {GameScreen::DailyReward, "UI/DailyReward"},
    {GameScreen::Sure, "UI/Sure"},
    {GameScreen::Message, "UI/Message"},
    {GameScreen::MessageTryCar, "UI/MessageTryCar"},
    {GameScreen::Message2, "UI/Message2"},
    {GameScreen::Waiting, "UI/Waiting"},
    {GameScreen::SufficientMessage, "UI/SufficeintMessage"},
    {GameScreen::ModeLockedMessage, "UI/ModeLockedMessage"},
    {GameScreen::UnlockCarMsg, "UI/UnlockCarMsg"},
    {GameScreen::CoinEffect, "UI/CoinsEffect"},
    {GameScreen::MegaOffer, "UI/MegaOfferVelcora"},
    {GameScreen::LowCoinUnlockCar, "UI/LowCoinVehicleBuy"},
}};

// Evaluated at compile time. Two swapped rows fail the comparison, and so does a forgotten one:
// the array's last element is then zero-initialised, which reads as Main (0) at index 30.
constexpr bool RowsInOrder() {
  for (std::size_t i = 0; i < kScreens.size(); ++i)
    if (static_cast<std::size_t>(kScreens[i].screen) != i) return false;
  return true;
}
// Create indexes the table without a check, so a misplaced row would open the wrong screen; this
// stops the build instead.
static_assert(RowsInOrder(), "one row per screen, in the order of GameScreen");

// The enum value picks the row: Shop is 11, and kScreens[11] holds "UI/Store". The null parent
// makes the instance top-level. Callers that use the result must expect null, and Count must not
// be passed, since it would index one past the end.
engine::GameObject* Create(GameScreen screen) {
  return engine::Resources::Instantiate(kScreens[static_cast<std::size_t>(screen)].path, {0, 0, 0}, {1, 0, 0, 0},
                                        nullptr);
}

// The message-like screens take a text and a heading (ScreenTexts); a missing screen was logged
// by the resources already.
void CreateWithTexts(GameScreen screen, const std::string& text, const std::string& heading) {
  engine::GameObject* created = Create(screen);
  if (!created) return;
  // The receiver is looked up by the ScreenTexts interface, on the root or below it, so this code
  // needs no screen class. When none is found the screen stays open without its texts, and the log
  // keeps the text that was lost.
  if (auto* receiver = created->GetComponentInChildren<ScreenTexts>(true))
    receiver->UpdateTxt(text, heading);
  else
    engine::Log::Error(std::string(kScreens[static_cast<std::size_t>(screen)].path) +
                       ": the screen takes no texts; \"" + text + "\" not shown");
}

// The vehicle screens take their vehicle through a named operation on the screen's root.
void CreateWithVehicle(GameScreen screen, std::string_view operation, int vehicle) {
  engine::GameObject* created = Create(screen);
  if (!created) return;
  // A result of 0 means that nothing took the operation. For "EnableProduct" with vehicle 4 the
  // log then says "UI/UnlockCarMsg: the screen has no EnableProduct; vehicle 4 not handed over",
  // and the screen stays open. The name is matched as a string at run time, so renaming the
  // operation on the screen must be repeated here.
  if (created->SendMessage(operation, vehicle) == 0)
    engine::Log::Error(std::string(kScreens[static_cast<std::size_t>(screen)].path) + ": the screen has no " +
                       std::string(operation) + "; vehicle " + std::to_string(vehicle) + " not handed over");
}

}  // namespace

// Each call makes a new instance without looking for one already open; the same goes for the other
// operations here. The pointer is dropped, so the screen has to close itself.
void GameManager::InstantiateUI_Main() {
  Create(GameScreen::Main);
}
void GameManager::InstantiateUI_HUD() {
  Create(GameScreen::HUD);
}
// Hands back the instance, unlike most operations here, so that the caller can keep hold of the
// loading screen; null when it could not be created.
engine::GameObject* GameManager::InstantiateUI_Loading() {
  return Create(GameScreen::Loading);
}
// Same contract as InstantiateUI_Loading, for the screen that BuildFakeLoading makes with its own
// behaviour, loadingscreen.
engine::GameObject* GameManager::InstantiateUI_FakeLoading() {
  return Create(GameScreen::FakeLoading);
}
void GameManager::InstantiateUI_Pause() {
  Create(GameScreen::Pause);
}
void GameManager::InstantiateUI_Settings() {
  Create(GameScreen::Settings);
}
void GameManager::InstantiateUI_LanguagePanel() {
  Create(GameScreen::LanguagePanel);
}
void GameManager::InstantiateUI_ModeSelection() {
  Create(GameScreen::ModeSelection);
}
void GameManager::InstantiateUI_RampMissionLevelSelection() {
  Create(GameScreen::RampMissionLevelSelection);
}
void GameManager::InstantiateUI_VehicleSelection() {
  Create(GameScreen::VehicleSelection);
}
void GameManager::InstantiateUI_Quit() {
  Create(GameScreen::Quit);
}
void GameManager::InstantiateUI_Shop() {
  Create(GameScreen::Shop);
}
void GameManager::InstantiateUI_RateUs() {
  Create(GameScreen::RateUs);
}
void GameManager::InstantiateUI_LevelComplete() {
  Create(GameScreen::LevelComplete);
}
void GameManager::InstantiateUI_LevelFail() {
  Create(GameScreen::LevelFail);
}
void GameManager::InstantiateUI_Revive() {
  Create(GameScreen::Revive);
}
void GameManager::InstantiateUI_OutOfTime() {
  Create(GameScreen::OutOfTime);
}
// The prefab behind this path is built by BuildBlink; its flash covers the screen but lets clicks
// through.
void GameManager::InstantiateUI_Blink() {
  Create(GameScreen::Blink);
}
void GameManager::InstantiateUI_PrivacyPolicy() {
  Create(GameScreen::PrivacyPolicy);
}
void GameManager::Instantiate_DailyReward() {
  Create(GameScreen::DailyReward);
}
void GameManager::Instantiate_Sure() {
  Create(GameScreen::Sure);
}
// The body text comes first and the heading second; both are strings, so swapped arguments still
// compile. MediationHandler passes "Internet Connection Error! Try to reconnect." with the heading
// "Message".
void GameManager::Instantiate_Message(const std::string& _str, const std::string& _heading) {
  CreateWithTexts(GameScreen::Message, _str, _heading);
}
void GameManager::Instantiate_MessageTryCar(const std::string& _str, const std::string& _heading) {
  CreateWithTexts(GameScreen::MessageTryCar, _str, _heading);
}
void GameManager::Instantiate_Message2(const std::string& _str, const std::string& _heading) {
  CreateWithTexts(GameScreen::Message2, _str, _heading);
}
// The waiting box of a rewarded offer whose video is still loading: "PLEASE WAIT!" is the text and
// "LOADING..." the heading.
void GameManager::Instantiate_Waiting(const std::string& _str, const std::string& _heading) {
  CreateWithTexts(GameScreen::Waiting, _str, _heading);
}
// The table spells this path "UI/SufficeintMessage", so a search for the operation's name does not
// find the resource. The path here and the one the prefab is registered under have to change
// together.
void GameManager::Instantiate_SufficientMessage(const std::string& _str, const std::string& _heading) {
  CreateWithTexts(GameScreen::SufficientMessage, _str, _heading);
}
void GameManager::Instantiate_ModeLockedMessage(const std::string& _str, const std::string& _heading) {
  CreateWithTexts(GameScreen::ModeLockedMessage, _str, _heading);
}
// UnlockMsgListner's EnableProduct(_val).
void GameManager::Instantiate_UnlockCarMsg(int _val) {
  CreateWithVehicle(GameScreen::UnlockCarMsg, "EnableProduct", _val);
}
void GameManager::Instantiate_CoinEffect() {
  Create(GameScreen::CoinEffect);
  // The sound comes from the sounds manager and not from the effect's object, so it does not
  // depend on the effect having been created. Without a manager the coins appear silently.
  if (SoundsManager* sm = Toolbox::Soundmanager()) sm->PlaySound(sm->coinEffect);
}
void GameManager::Instantiate_MegaOffer() {
  Create(GameScreen::MegaOffer);
}
// LowCoinVehicleBuy's curVehicle, set by its SetCurVehicle operation.
void GameManager::Instantiate_LowCoinUnlockCar(int _val) {
  // Uses the same hand-over as the unlock message but a different operation name, because each of
  // the two screens exposes its own.
  CreateWithVehicle(GameScreen::LowCoinUnlockCar, "SetCurVehicle", _val);
}
