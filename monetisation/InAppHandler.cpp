/*
 * Loads the product catalogue, registers it with the purchase service and applies what a finished
 * purchase grants. Awake fills the three lists, Start hands them to the service, and OnInitialized
 * stores the two shared pointers that purchases and restores depend on. BuyProductID only starts a
 * purchase; the outcome arrives later in ProcessPurchase, which finds the product in the lists and
 * passes one-time goods to a Grant method. Those write the save record first and then tell the
 * open screens, so a screen that reads the record sees the new state.
 */
#include "monetisation/InAppHandler.h"

#include <array>

#include "core/GameManager.h"
#include "core/Toolbox.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "save/DB.h"
#include "save/PreferenceManager.h"

using engine::store::Product;
using engine::store::ProductType;
using engine::store::PurchaseProcessingResult;

namespace {

// The position is the enum value: ParseItemName casts the index to InAppItemName and ToString
// indexes with the value. A new item needs the same place in both, and the size raised.
constexpr std::array<const char*, 9> kItemNames = {"Coins",
                                                   "Stars",
                                                   "RemoveAds",
                                                   "UnlockAllLevels",
                                                   "UnlockAllVehicles",
                                                   "UnlockAll",
                                                   "SubscriptionWeekly",
                                                   "SubscriptionMonthly",
                                                   "SubscriptionQuaterly"};

// The match is exact, capitals included. On failure `out` is left as it was, so the entry keeps
// its struct's default type.
bool ParseItemName(const std::string& text, InAppItemName& out) {
  for (std::size_t i = 0; i < kItemNames.size(); ++i)
    if (text == kItemNames[i]) {
      out = static_cast<InAppItemName>(i);
      return true;
    }
  return false;
}

// Builds "Coins, Stars, RemoveAds, ..." for the error text; the separator is added only once
// something stands before it.
std::string KnownItemNames() {
  std::string all;
  for (const char* n : kItemNames) all += (all.empty() ? "" : ", ") + std::string(n);
  return all;
}

// Reads one entry's common fields; the type must be one of `allowed`.
template <class Entry>
Entry ReadEntry(engine::ContentReader& r, const std::string& where, std::initializer_list<InAppItemName> allowed) {
  Entry e;
  e.inAppName = r.String("name");
  e.inAppId = r.String("id");
  e.priceLabel = r.String("price");
  const std::string type = r.String("type");
  // Each check runs only while the reader has no error, so the first problem is the one reported:
  // a missing "id" is not reported again as an empty one.
  if (r.ok() && e.inAppId.empty()) r.Fail(where + "/id", "must not be empty");
  if (r.ok() && !ParseItemName(type, e.inAppType)) r.Fail(where + "/type", "expected one of " + KnownItemNames());
  // A known name can still be in the wrong list: "SubscriptionWeekly" under "consumable" parses
  // above and is rejected here.
  if (r.ok() && std::find(allowed.begin(), allowed.end(), e.inAppType) == allowed.end())
    r.Fail(where + "/type", "'" + type + "' does not belong in this list");
  return e;
}

// Sends an operation to every open screen that has it: the screens are reached by what they do,
// never by their class, so this folder includes no screen.
void TellOpenScreens(const char* operation) {
  GameManager* gm = Toolbox::GameManager();
  if (!gm) return;
  const auto screens = gm->ActiveUiObjects();  // a copy: an operation may close its screen
  // The check is made just before each send, because an operation sent to an earlier screen may
  // have destroyed a later one.
  for (const auto& screen : screens)
    if (engine::GameObject* object = screen.get(); object && !object->IsBeingDestroyed())
      object->SendMessage(operation);
}

void GameLog(const std::string& text) {
  if (GameManager* gm = Toolbox::GameManager()) gm->Log(text);
}

}  // namespace

const char* ToString(InAppItemName name) {
  // The cast to an unsigned type turns a negative value into a very large one, so the single
  // comparison below catches both ends and gives "".
  const auto i = static_cast<std::size_t>(name);
  return i < kItemNames.size() ? kItemNames[i] : "";
}

// ---------------------------------------------------------------- the catalogue

engine::Result<InAppCatalogue> InAppCatalogue::FromText(const std::string& name, const std::string& text) {
  // All or nothing: a text that does not parse, or one bad entry in any list, returns an error and
  // no partial catalogue.
  auto file = engine::ContentFile::FromText(name, text);
  if (!file) return engine::Error{file.error().Message()};
  engine::ContentReader r(file->root(), name);
  InAppCatalogue c;
  using I = InAppItemName;
  r.Array("consumable", [&](engine::ContentReader& e, std::size_t i) {
    // The index counts from 0, so an empty id in the third consumable is reported at
    // "/consumable/2/id".
    const std::string where = "/consumable/" + std::to_string(i);
    auto entry = ReadEntry<ConsumableInApps>(e, where, {I::Coins, I::Stars});
    // A pack's quantity is read with the bounds 0 and 10,000,000, so a catalogue entry cannot take
    // coins away.
    entry.quantityToGive = e.Int("quantity", 0, 10'000'000);
    c.consumeableInApps.push_back(entry);
  });
  r.Array("nonConsumable", [&](engine::ContentReader& e, std::size_t i) {
    c.nonConsumeableInApps.push_back(ReadEntry<NonConsumeableInApps>(
        e, "/nonConsumable/" + std::to_string(i),
        {I::Coins, I::Stars, I::RemoveAds, I::UnlockAllLevels, I::UnlockAllVehicles, I::UnlockAll}));
  });
  r.Array("subscription", [&](engine::ContentReader& e, std::size_t i) {
    c.subscriptionInApps.push_back(
        ReadEntry<SubscriptionInApps>(e, "/subscription/" + std::to_string(i),
                                      {I::SubscriptionWeekly, I::SubscriptionMonthly, I::SubscriptionQuaterly}));
  });
  if (!r.ok()) return engine::Error{r.error()->Message()};
  return c;
}

engine::Result<InAppCatalogue> InAppCatalogue::Load() {
  auto text = engine::Files::ReadAll(engine::Files::ContentFolder() / kFile);
  // The file name is put in front because FromText, which names the file in its own errors, is not
  // reached.
  if (!text) return engine::Error{std::string(kFile) + ": " + text.error()};
  return FromText(kFile, *text);
}

// ---------------------------------------------------------------- life cycle

void InAppHandler::ResetStatics() {
  // Both are cleared together, as IsInitialized needs both. The next Start then finds no
  // controller and initialises again.
  m_StoreController = nullptr;
  m_StoreExtensionProvider = nullptr;
}

void InAppHandler::Awake() {
  // A damaged catalogue leaves the store empty: every purchase then fails with its log line.
  auto catalogue = InAppCatalogue::Load();
  if (!catalogue) {
    engine::Log::Error("store: " + catalogue.error() + "; no products can be bought");
    // The lists stay empty, yet Start still runs and registers an empty set of products.
    return;
  }
  consumeableInApps = std::move(catalogue->consumeableInApps);
  nonConsumeableInApps = std::move(catalogue->nonConsumeableInApps);
  subscriptionInApps = std::move(catalogue->subscriptionInApps);
}

void InAppHandler::Start() {
  instance = this;
  SetInstance(this);
  // Needs the lists from Awake, since their contents are copied into the builder here. The store
  // objects are shared, so a later controller that finds them does not initialise again.
  if (!m_StoreController) InitializePurchasing();
  // The level and vehicle grants reload the scene, which would otherwise destroy this object along
  // with it.
  engine::DontDestroyOnLoad(&gameObject());
}

void InAppHandler::OnDestroy() {
  // The service holds this object as its listener and must not call it once it is gone.
  engine::store::PurchaseService::Get().Forget(this);
}

void InAppHandler::InitializePurchasing() {
  if (IsInitialized()) return;
  engine::store::ConfigurationBuilder builder;
  // The list an entry stands in decides its store type, whatever its inAppType says. The name and
  // price label go along for display.
  for (const auto& e : consumeableInApps)
    builder.AddProduct(e.inAppId, ProductType::Consumable, {e.inAppName, e.priceLabel});
  for (const auto& e : nonConsumeableInApps)
    builder.AddProduct(e.inAppId, ProductType::NonConsumable, {e.inAppName, e.priceLabel});
  for (const auto& e : subscriptionInApps)
    builder.AddProduct(e.inAppId, ProductType::Subscription, {e.inAppName, e.priceLabel});
  engine::store::PurchaseService::Get().Initialize(this, builder);
}

bool InAppHandler::IsInitialized() const {
  // BuyProductID and RestorePurchases use the pointers with no null check of their own and rely on
  // this test.
  return m_StoreController && m_StoreExtensionProvider;
}

// Purchases are refused until this call. The pointers are kept, not owned, which is why
// ResetStatics has to drop them when the engine goes.
void InAppHandler::OnInitialized(engine::store::StoreController* controller,
                                 engine::store::ExtensionProvider* extensions) {
  engine::Log::Info("OnInitialized: PASS");
  m_StoreController = controller;
  m_StoreExtensionProvider = extensions;
}

// Sets no pointers, so if none were there before, later purchases and restores stop at
// IsInitialized with a log line.
void InAppHandler::OnInitializeFailed(engine::store::InitializationFailureReason reason) {
  engine::Log::Info(std::string("OnInitializeFailed InitializationFailureReason:") + engine::store::ToString(reason));
}

// ---------------------------------------------------------------- purchases

void InAppHandler::BuyProductID(const std::string& productId) {
  if (!IsInitialized()) {
    engine::Log::Info("BuyProductID FAIL. Not initialized.");
    return;
  }
  const Product* product = m_StoreController->WithID(productId);
  // Covers an id the store does not know, where the lookup gives null, and a known product that is
  // not on sale. The null test must come first.
  if (!product || !product->availableToPurchase) {
    engine::Log::Info(
        "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    return;
  }
  engine::Log::Info("Purchasing product asychronously: '" + product->definition.id + "'");
  // Nothing is granted at this point; the grant waits for ProcessPurchase.
  m_StoreController->InitiatePurchase(*product);
}

// The four shortcuts pass fixed ids, not the ones in Constants. Each works only if the catalogue
// has an entry with exactly that id; otherwise BuyProductID logs and returns.
void InAppHandler::Buy_RemoveAds() {
  BuyProductID("removeads");
}
void InAppHandler::Buy_UnlockAll_Levels() {
  BuyProductID("unlocklevels");
}
void InAppHandler::Buy_UnlockAll_Vehicles() {
  BuyProductID("unlockvehicle");
}
void InAppHandler::Buy_UnlockAll() {
  BuyProductID("unlockall");
}

// Searches the lists in a fixed order and stops at the first match, so an id that stands in two
// lists is handled as the earlier kind. Ids should therefore be unique across the whole catalogue.
PurchaseProcessingResult InAppHandler::ProcessPurchase(const Product& product) {
  const std::string& id = product.definition.id;
  const std::string pass = "ProcessPurchase: PASS. Product: '" + id + "'";
  // Coins are added to the balance, not set: 1,200 coins and a pack of 5,000 make 6,200. Without a
  // save record the coins are skipped.
  for (const auto& e : consumeableInApps) {
    if (e.inAppId != id) continue;
    if (e.inAppType == InAppItemName::Coins || e.inAppType == InAppItemName::Stars) engine::Log::Info(pass);
    // A coin pack pays what it says.
    if (e.inAppType == InAppItemName::Coins)
      if (DB* db = Toolbox::DB()) db->prefs.SetGoldCoins(db->prefs.GoldCoins() + e.quantityToGive);
    return PurchaseProcessingResult::Complete;
  }
  for (const auto& e : nonConsumeableInApps) {
    if (e.inAppId != id) continue;
    GrantOneTime(id, e.inAppType);
    return PurchaseProcessingResult::Complete;
  }
  for (const auto& e : subscriptionInApps) {
    if (e.inAppId != id) continue;
    // Loading admits only these three types to the list, so the else branch is for entries put
    // into the public vector some other way.
    if (e.inAppType == InAppItemName::SubscriptionWeekly || e.inAppType == InAppItemName::SubscriptionMonthly ||
        e.inAppType == InAppItemName::SubscriptionQuaterly)
      engine::Log::Info(pass);
    else
      engine::Log::Info("ProcessPurchase: FAIL. Unrecognized product: '" + id + "'");
    return PurchaseProcessingResult::Complete;
  }
  return PurchaseProcessingResult::Complete;
}

// The id is used only for the log line; the type alone picks the grant. Granting twice is harmless
// for the flags, which are set to fixed values and not counted up.
void InAppHandler::GrantOneTime(const std::string& id, InAppItemName type) {
  const std::string pass = "ProcessPurchase: PASS. Product: '" + id + "'";
  switch (type) {
    case InAppItemName::RemoveAds:
      engine::Log::Info(pass);
      GrantRemoveAds();
      return;
    case InAppItemName::UnlockAllLevels:
      engine::Log::Info(pass);
      GrantAllLevels();
      return;
    case InAppItemName::UnlockAllVehicles:
      engine::Log::Info(pass);
      GrantAllVehicles();
      return;
    case InAppItemName::UnlockAll:
      engine::Log::Info(pass);
      GrantMegaOffer();
      return;
    default:
      return;
  }
}

void InAppHandler::GrantRemoveAds() {
  GameLog("NoAds_Bought");
  // The same fact is kept in the save record, under two keys and in PreferenceManager. A reader
  // may look at any one of them, so they have to change together, here and in GrantMegaOffer.
  if (DB* db = Toolbox::DB()) db->prefs.SetNoAdsPurchased(true);
  engine::PlayerPrefs::SetInt("isRemovedAdsPurchased", 1);
  engine::PlayerPrefs::SetInt("NoAdsPurchased", 1);
  PreferenceManager::SetAdsStatus(1);
  TellOpenScreens("removeAds_Status");
}

void InAppHandler::GrantAllLevels() {
  GameLog("All_Levels_Bought");
  if (DB* db = Toolbox::DB()) {
    db->prefs.UnlockAllLevels();
    db->prefs.SetAllLevelsUnlocked(true);
  }
  // The level screen refreshes its view before it hides its unlock button.
  TellOpenScreens("RefreshView");
  TellOpenScreens("UnlockAllLevelsHandling");
  // Comes last because loading the scene can take away the screens that were just told.
  ReloadScene();
}

void InAppHandler::GrantAllVehicles() {
  GameLog("AllVehicles_Bought");
  if (DB* db = Toolbox::DB()) db->prefs.UnlockAllVehicles();
  // Three names because the messages go out by operation, not by screen class; renaming an
  // operation on a screen means changing its text here too.
  TellOpenScreens("UnlockAllCarsButtonHandling");
  TellOpenScreens("UnlockAllCarsBtn");
  TellOpenScreens("unlockAllCar_status");
  ReloadScene();
}

// Joins the no-ads, level and vehicle grants under one purchase. Unlike GrantAllLevels and
// GrantAllVehicles it does not reload the scene, so the open screens stay and are updated by the
// messages alone.
void InAppHandler::GrantMegaOffer() {
  GameLog("MegaOffer_Bought");
  if (DB* db = Toolbox::DB()) {
    db->prefs.SetMegaOfferPurchased(true);
    db->prefs.SetAllLevelsUnlocked(true);
    db->prefs.SetNoAdsPurchased(true);
  }
  engine::PlayerPrefs::SetInt("NoAdsPurchased", 1);
  engine::PlayerPrefs::SetInt("isRemovedAdsPurchased", 1);
  PreferenceManager::SetAdsStatus(1);
  if (DB* db = Toolbox::DB()) {
    db->prefs.UnlockAllVehicles();
    db->prefs.UnlockAllLevels();
  }
  TellOpenScreens("UnlockAllCarsButtonHandling");
  TellOpenScreens("UnlockAllCarsBtn");
  TellOpenScreens("MegaPurchaseHandling");
}

// The engine's own load, not the game manager's: no loading screen and no save.
void InAppHandler::ReloadScene() {
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex);
}

void InAppHandler::OnPurchaseFailed(const Product& product, engine::store::PurchaseFailureReason reason) {
  // Logs the store's own id, which can differ from the definition.id in the other purchase lines;
  // keep that in mind when matching a failure to its start.
  engine::Log::Info("OnPurchaseFailed: FAIL. Product: '" + product.definition.storeSpecificId +
                    "', PurchaseFailureReason: " + engine::store::ToString(reason));
}

// ---------------------------------------------------------------- restore and the log-only operations

void InAppHandler::RestorePurchases() {
  if (!IsInitialized()) {
    engine::Log::Info("RestorePurchases FAIL. Not initialized.");
    return;
  }
  // The provider is known to be there after the check above, but the restorer is null on a
  // platform that has none.
  engine::store::TransactionRestorer* restorer = m_StoreExtensionProvider->restorer();
  if (!restorer) {
    engine::Log::Info("RestorePurchases FAIL. Not supported on this platform. Current = LinuxPlayer");
    return;
  }
  engine::Log::Info("RestorePurchases started ...");
  // The callback captures nothing, so it can still run after this object is gone.
  restorer->RestoreTransactions([](bool result) {
    engine::Log::Info(std::string("RestorePurchases continuing: ") + (result ? "True" : "False") +
                      ". If no further messages, no purchases available to restore.");
  });
}

void InAppHandler::OnPurchaseComplete(const std::string&) {
  engine::Log::Error("Coins have been added successfully");
}

// A separate overload, not the service callback: the service reports a failure through the one
// that takes a product and a reason.
void InAppHandler::OnPurchaseFailed() {
  engine::Log::Error("Purchase Failed");
}

void InAppHandler::RemoveAdsPurchased() {
  engine::Log::Error("Remove Ads purchased!");
}
