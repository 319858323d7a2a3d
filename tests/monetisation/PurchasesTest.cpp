// The purchase controller on the local store: each product's grant with the screens that are open,
// the log lines of every failure, restore, and the checkout answered by the player.
#include "monetisation/Constants.h"
#include "monetisation/MonetisationFixture.h"
#include "platform/PlayerPrefs.h"
#include "save/PreferenceManager.h"

using engine::store::CheckoutAnswer;

namespace {

// Buys products through the purchase controller on the local store and compares the result with a
// table of expected grants. A recording screen offers these operations, so the calls a grant makes
// on open screens land in `screenCalls` in order, while the fixture counts scene loads and keeps
// the log. The answer of the checkout is either scripted before the purchase or given by pressing
// a button. A purchase finishes in later frames, so the tests run the game for a while before they
// look at the save.
const std::vector<std::string> kScreenOperations = {
    "removeAds_Status", "RefreshView",         "UnlockAllLevelsHandling", "UnlockAllCarsButtonHandling",
    "UnlockAllCarsBtn", "unlockAllCar_status", "MegaPurchaseHandling"};

// What one approved purchase must change, starting from a new game. `coins` is the difference to
// the balance before; the flags are the states expected afterwards, so a false one also checks
// that nothing extra was granted.
struct GrantCase {
  const char* product;
  std::vector<std::string> screenCalls;  // in order
  bool reloads;
  bool adsOff;
  bool allLevels;
  bool allVehicles;
  int coins;  // added
};

// "removeads" and "noads" are two ids with the same grant. "unlocklevels" and "unlockvehicle"
// reload the scene, while "unlockall" does not and calls MegaPurchaseHandling instead of
// unlockAllCar_status. The coin packs touch no screen operation.
const GrantCase kGrants[] = {
    {"removeads", {"removeAds_Status"}, false, true, false, false, 0},
    {"noads", {"removeAds_Status"}, false, true, false, false, 0},
    {"unlocklevels", {"RefreshView", "UnlockAllLevelsHandling"}, true, false, true, false, 0},
    {"unlockvehicle",
     {"UnlockAllCarsButtonHandling", "UnlockAllCarsBtn", "unlockAllCar_status"},
     true,
     false,
     false,
     true,
     0},
    {"unlockall",
     {"UnlockAllCarsButtonHandling", "UnlockAllCarsBtn", "MegaPurchaseHandling"},
     false,
     true,
     true,
     true,
     0},
    {"packone", {}, false, false, false, false, Constants::inAppId_CoinsReward_5000},
    {"packtwo", {}, false, false, false, false, Constants::inAppId_CoinsReward_20000},
    {"packthree", {}, false, false, false, false, Constants::inAppId_CoinsReward_40000},
    {"packfour", {}, false, false, false, false, Constants::inAppId_CoinsReward_90000},
};

bool AllVehiclesUnlocked(const Prefs_Data& p) {
  return p.AreAllCarsUnlocked();
}

}  // namespace

TEST_F(MonetisationTest, EveryProductGrantsWhatItSaysWithTheScreensOpenAndNothingWhenNotApproved) {
  // Three answers for nine products make 27 rounds, each in a new game, so one product's grant
  // cannot hide that another's is missing.
  for (const CheckoutAnswer answer : {CheckoutAnswer::Approve, CheckoutAnswer::Cancel, CheckoutAnswer::Fail}) {
    for (const GrantCase& g : kGrants) {
      SCOPED_TRACE(std::string(g.product) + " " + engine::store::ToString(answer));
      TearDown();
      SetUp();
      BootAndSettle();
      ASSERT_TRUE(Purchases().IsInitialized());
      // The list belongs to the test object and survives the restart above, so the calls of the
      // previous round have to be dropped here.
      screenCalls.clear();
      OpenScreen(kScreenOperations);
      Frames(1);
      const int coinsBefore = Prefs().GoldCoins();
      // With a scripted answer the store replies by itself; without one it opens the checkout
      // screen and waits for the player.
      Store().SetScriptedAnswer(answer);
      Purchases().BuyProductID(g.product);
      EXPECT_TRUE(Logged("Purchasing product asychronously: '" + std::string(g.product) + "'"));
      // The purchase line is logged at once, but the store's answer comes in later frames.
      RunFor(0.5);
      const std::vector<std::string>& calls = screenCalls;
      if (answer != CheckoutAnswer::Approve) {
        EXPECT_TRUE(calls.empty());
        EXPECT_FALSE(Logged("ProcessPurchase: PASS. Product: '" + std::string(g.product) + "'"));
        EXPECT_TRUE(Logged(
            "OnPurchaseFailed: FAIL. Product: '" + std::string(g.product) +
            "', PurchaseFailureReason: " + (answer == CheckoutAnswer::Cancel ? "UserCancelled" : "PaymentDeclined")));
        // True means that ads are still on, which is why the approved case below compares the
        // negated value.
        EXPECT_TRUE(PreferenceManager::GetAdsStatus());
        EXPECT_FALSE(Prefs().AllLevelsUnlocked());
        EXPECT_EQ(Prefs().GoldCoins(), coinsBefore);
        EXPECT_EQ(sceneLoads, 0);
        continue;
      }
      // Exactly one line, so a purchase handed over twice fails even where a second grant would
      // change nothing in the save.
      EXPECT_EQ(Lines("ProcessPurchase: PASS. Product: '" + std::string(g.product) + "'"), 1);
      EXPECT_EQ(calls, g.screenCalls);
      EXPECT_EQ(sceneLoads, g.reloads ? 1 : 0);
      EXPECT_EQ(!PreferenceManager::GetAdsStatus(), g.adsOff);
      // Switching ads off must show in the save as well as under the PlayerPrefs key checked next,
      // so neither copy may be left behind.
      EXPECT_EQ(Prefs().NoAdsPurchased(), g.adsOff);
      EXPECT_EQ(engine::PlayerPrefs::GetInt("NoAdsPurchased"), g.adsOff ? 1 : 0);
      EXPECT_EQ(Prefs().AllLevelsUnlocked(), g.allLevels);
      EXPECT_EQ(AllVehiclesUnlocked(Prefs()), g.allVehicles);
      EXPECT_EQ(Prefs().GoldCoins(), coinsBefore + g.coins);
      EXPECT_EQ(Prefs().MegaOfferPurchased(), std::string(g.product) == "unlockall");
      EXPECT_TRUE(offMainThread.empty()) << offMainThread.front();
    }
  }
}

TEST_F(MonetisationTest, UnknownProductsAndAnUninitialisedStoreStartNoPurchase) {
  BootAndSettle();
  Purchases().BuyProductID("nosuchthing");
  EXPECT_TRUE(
      Logged("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase"));
  // A completion for an id in no list changes nothing and is finished.
  engine::store::Product stray{{"stray", "stray", engine::store::ProductType::Consumable}, {}, true};
  const int coins = Prefs().GoldCoins();
  EXPECT_EQ(Purchases().ProcessPurchase(stray), engine::store::PurchaseProcessingResult::Complete);
  EXPECT_EQ(Prefs().GoldCoins(), coins);

  TearDown();
  SetUp();
  Boot();
  // Switched off after Boot but before any frame runs, while the store's start-up is still waiting
  // for its answer. BootAndSettle would be too late here, as it lets the start-up finish.
  Store().SetAvailable(false);
  RunFor(1);
  EXPECT_TRUE(Logged("OnInitializeFailed InitializationFailureReason:PurchasingUnavailable"));
  EXPECT_FALSE(Purchases().IsInitialized());
  Purchases().Buy_UnlockAll();
  EXPECT_TRUE(Logged("BuyProductID FAIL. Not initialized."));
  Purchases().RestorePurchases();
  EXPECT_TRUE(Logged("RestorePurchases FAIL. Not initialized."));
}

TEST_F(MonetisationTest, InitialisingAgainDoesNothing) {
  BootAndSettle();
  Purchases().InitializePurchasing();
  RunFor(1);
  // BootAndSettle emptied the log after the first start-up, so a line found here could only come
  // from the second call.
  EXPECT_FALSE(Logged("OnInitialized: PASS"));
}

TEST_F(MonetisationTest, TheCheckoutAsksThePlayer) {
  BootAndSettle();
  Purchases().Buy_UnlockAll();
  Frames(1);
  ASSERT_EQ(Count("UI/Checkout"), 1);
  Press("OnPress_Cancel");
  RunFor(0.5);
  EXPECT_TRUE(Logged("OnPurchaseFailed: FAIL. Product: 'unlockall', PurchaseFailureReason: UserCancelled"));
  EXPECT_FALSE(Prefs().MegaOfferPurchased());

  // A cancelled checkout must not leave the product pending; the same product can be bought
  // straight away.
  Purchases().Buy_UnlockAll();
  Frames(1);
  Press("OnPress_Buy");
  RunFor(0.5);
  EXPECT_TRUE(Prefs().MegaOfferPurchased());
  EXPECT_EQ(Count("UI/Checkout"), 0);
}

TEST_F(MonetisationTest, RestoreGivesBackTheBoughtOneTimeProducts) {
  BootAndSettle();
  Store().SetScriptedAnswer(CheckoutAnswer::Approve);
  Purchases().Buy_RemoveAds();
  Purchases().BuyProductID("packone");  // one at a time: this one waits its turn and fails
  RunFor(0.5);
  EXPECT_TRUE(Logged("OnPurchaseFailed: FAIL. Product: 'packone', PurchaseFailureReason: ExistingPurchasePending"));
  // Only the one-time product is kept for a later restore. The coin pack was refused because the
  // first purchase was still open.
  EXPECT_EQ(Store().KeptPurchases(), std::set<std::string>{"removeads"});
  // Drops the lines of the original purchase, so the single "PASS" counted below comes from the
  // restore.
  Clear();
  Purchases().RestorePurchases();
  RunFor(0.5);
  EXPECT_TRUE(Logged("RestorePurchases started ..."));
  EXPECT_EQ(Lines("ProcessPurchase: PASS. Product: 'removeads'"), 1);
  EXPECT_TRUE(Logged("RestorePurchases continuing: True. If no further messages, no purchases available to restore."));
  // The restored product must be processed before the closing line is written. The checks above
  // have already shown that both lines exist, so neither index is -1.
  EXPECT_GT(IndexOf("RestorePurchases continuing: True. If no further messages, no purchases available to restore."),
            IndexOf("ProcessPurchase: PASS. Product: 'removeads'"));
}

TEST_F(MonetisationTest, TheCatalogueHoldsTheProductsTheOperationsBuy) {
  auto catalogue = InAppCatalogue::Load();
  ASSERT_TRUE(catalogue) << catalogue.error();
  std::map<std::string, InAppItemName> oneTime;
  for (const auto& e : catalogue->nonConsumeableInApps) oneTime[e.inAppId] = e.inAppType;
  EXPECT_EQ(oneTime["removeads"], InAppItemName::RemoveAds);
  EXPECT_EQ(oneTime["noads"], InAppItemName::RemoveAds);
  EXPECT_EQ(oneTime["unlocklevels"], InAppItemName::UnlockAllLevels);
  EXPECT_EQ(oneTime["unlockvehicle"], InAppItemName::UnlockAllVehicles);
  EXPECT_EQ(oneTime["unlockall"], InAppItemName::UnlockAll);
  std::map<std::string, int> packs;
  for (const auto& e : catalogue->consumeableInApps) packs[e.inAppId] = e.quantityToGive;
  // Compares the whole map, so a pack too many fails as well as a missing one or a wrong amount.
  EXPECT_EQ(packs,
            (std::map<std::string, int>{{Constants::inAppId_coins_5000, Constants::inAppId_CoinsReward_5000},
                                        {Constants::inAppId_coins_20000, Constants::inAppId_CoinsReward_20000},
                                        {Constants::inAppId_coins_40000, Constants::inAppId_CoinsReward_40000},
                                        {Constants::inAppId_coins_90000, Constants::inAppId_CoinsReward_90000}}));
  // "Gold" is not a known product type, so loading must give an error and not skip the entry.
  auto bad = InAppCatalogue::FromText("store/catalogue.json",
                                      R"({"consumable": [], "nonConsumable": [{"name": "x", "id": "x", "type": "Gold",
                                          "price": "1"}], "subscription": []})");
  ASSERT_FALSE(bad);
  // The error has to point to the faulty value: entry 0 of "nonConsumable", field "type".
  EXPECT_NE(bad.error().find("/nonConsumable/0/type"), std::string::npos) << bad.error();
}
