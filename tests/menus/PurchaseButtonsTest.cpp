// The purchase-like buttons of the menus and the pause screen: with the network each starts its purchase
// on the running purchase controller and shows the waiting box; without it the no-network message and
// nothing else. The settings' restore, and the store's own rules.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/PurchaseController.h"
#include "core/UIManager.h"
#include "menus/MenuScene.h"
#include "menus/StoreListner.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "support/GameHarness.h"

namespace {
// Stands in for the purchase controller and starts no purchase. A call with a product id records
// the id, the others record their own name, which is why the expected values below mix entries
// such as packtwo and Buy_RemoveAds.
class RecordingStore : public PurchaseController {
 public:
  void BuyProductID(const std::string& id) override { bought.push_back(id); }
  void Buy_RemoveAds() override { bought.push_back("Buy_RemoveAds"); }
  void Buy_UnlockAll_Levels() override { bought.push_back("Buy_UnlockAll_Levels"); }
  void Buy_UnlockAll_Vehicles() override { bought.push_back("Buy_UnlockAll_Vehicles"); }
  void Buy_UnlockAll() override { bought.push_back("Buy_UnlockAll"); }
  void RestorePurchases() override { bought.push_back("RestorePurchases"); }
  std::vector<std::string> bought;
};
}  // namespace

class PurchaseButtonsTest : public GameHarness {
 protected:
  void OpenMenu() {
    Boot();
    RegisterMenuScene();
    engine::Engine::Get().LoadSceneImmediately(1);
    Frames(1);
    // Installed after the menu has started, so it is the instance that the buttons find from here
    // on. It is kept across scene loads because the controller's static instance and this fixture
    // both go on pointing at it.
    store = engine::CreateGameObject("Store")->AddComponent<RecordingStore>();
    engine::DontDestroyOnLoad(&store->gameObject());
    PurchaseController::SetInstance(store);
  }
  // The instance and the reachability are global and would carry over into the next test. The
  // pointer is cleared before the harness tears down, so it does not outlast the recorder.
  void TearDown() override {
    PurchaseController::SetInstance(nullptr);
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    GameHarness::TearDown();
  }
  // Closes whatever was created from a path starting with UI/, whichever overlay it is. Searching
  // backwards from position 0 can match only at the very start, which makes it a prefix test.
  static void CloseAll() {
    for (engine::Component* c : engine::AllComponents())
      if (engine::Resources::PathOf(c->gameObject()).rfind("UI/", 0) == 0) engine::Destroy(&c->gameObject());
  }
  RecordingStore* store = nullptr;
};

TEST_F(PurchaseButtonsTest, EachButtonStartsItsPurchaseOnlyWithTheNetwork) {
  // Each row runs once online and once offline. The mega offer button on the main menu has an
  // empty purchase: it opens a screen and buys nothing, yet it needs the network all the same.
  const struct {
    int panel;
    const char* overlay;  // opened over the panel first, or nullptr
    const char* button;
    const char* purchase;  // "" for a button that only opens something
    const char* opens;     // the screen it opens with the network
  } cases[] = {
      {MenuScene::kModeSelection, nullptr, "OnPress_UnlockAllLevels", "Buy_UnlockAll_Levels", "UI/Waiting"},
      {MenuScene::kLevelSelection, nullptr, "OnPress_UnlockAllLevels", "Buy_UnlockAll_Levels", "UI/Waiting"},
      {MenuScene::kGarage, nullptr, "OnPress_UnlockAllVehicle", "Buy_UnlockAll_Vehicles", "UI/Waiting"},
      {MenuScene::kGarage, nullptr, "OnPress_RemoveAds", "Buy_RemoveAds", "UI/Waiting"},
      {MenuScene::kMainMenu, nullptr, "OnPress_MegaOfferButton", "", "UI/MegaOfferVelcora"},
      {MenuScene::kMainMenu, "UI/MegaOfferVelcora", "OnPress_GotIt", "Buy_UnlockAll", "UI/Waiting"},
      {MenuScene::kMainMenu, "UI/Store", "OnPress_Pack2", "packtwo", "UI/Waiting"},
      {MenuScene::kMainMenu, "UI/Store", "OnPress_Pack4", "packfour", "UI/Waiting"},
      {MenuScene::kMainMenu, "UI/Store", "OnPress_Pack5", "Buy_UnlockAll_Vehicles", "UI/Waiting"},
      {MenuScene::kMainMenu, "UI/Store", "OnPress_Pack6", "Buy_RemoveAds", "UI/Waiting"},
      {MenuScene::kMainMenu, "UI/Pause", "OnPress_RemoveAds", "Buy_RemoveAds", "UI/Waiting"},
  };
  OpenMenu();
  for (const bool online : {true, false}) {
    engine::Application::SetInternetReachability(online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                        : engine::NetworkReachability::NotReachable);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.button) + (online ? " online" : " offline"));
      CloseAll();
      Frames(1);
      engine::FindObjectOfType<UIManager>()->ShowUI(c.panel);
      Frames(1);
      // The second closing removes what the panel opened for itself, such as the main menu's daily
      // reward. Otherwise a leftover screen could be counted as opened by the button. The row's
      // own overlay comes afterwards so that it survives.
      CloseAll();
      Frames(1);
      if (c.overlay) engine::Resources::Instantiate(c.overlay);
      Frames(1);
      // Emptied right before the press, so the list holds the calls of this one button.
      store->bought.clear();
      Press(c.button);
      // The dereference reads the first character, which is the terminator for an empty string. A
      // purchase is thus expected only when online and when the row names one; in every other case
      // the list must be empty.
      const std::vector<std::string> expected =
          online && *c.purchase ? std::vector<std::string>{c.purchase} : std::vector<std::string>{};
      EXPECT_EQ(store->bought, expected);
      EXPECT_EQ(Count(c.opens), online ? 1 : 0);
      EXPECT_EQ(Count("UI/Message"), online ? 0 : 1);
    }
  }
}

TEST_F(PurchaseButtonsTest, TheSettingsRestoreThePurchases) {
  OpenMenu();
  CloseAll();
  Frames(1);
  engine::Resources::Instantiate("UI/Settings");
  Frames(1);
  // Restoring passes straight to the controller under its own name, with no product involved.
  Press("OnPress_RestorePurchase");
  EXPECT_EQ(store->bought, std::vector<std::string>{"RestorePurchases"});
}

TEST_F(PurchaseButtonsTest, TheFirstPackShowsTheWaitingBoxEvenOffline) {
  OpenMenu();
  // Goes offline after the menu is open. Unlike the packs in the table above, this one must still
  // reach the controller and show the waiting box, with no message about the network.
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  CloseAll();
  Frames(1);
  engine::Resources::Instantiate("UI/Store");
  Frames(1);
  Press("OnPress_Pack1");
  EXPECT_EQ(store->bought, std::vector<std::string>{"packone"});
  EXPECT_EQ(Count("UI/Waiting"), 1);
  EXPECT_EQ(Count("UI/Message"), 0);
}

TEST_F(PurchaseButtonsTest, WithoutAControllerAButtonSaysSoOnceAndStillWaits) {
  OpenMenu();
  // Removes the recorder that OpenMenu has just installed, so the order matters. The press must
  // then leave exactly one log line naming the purchase that could not start, and the waiting box
  // appears regardless.
  PurchaseController::SetInstance(nullptr);
  engine::FindObjectOfType<UIManager>()->ShowUI(MenuScene::kLevelSelection);
  Frames(1);
  CloseAll();
  Frames(1);
  Press("OnPress_UnlockAllLevels");
  EXPECT_EQ(CountLogged("no purchase controller running; Buy_UnlockAll_Levels not started"), 1);
  EXPECT_EQ(Count("UI/Waiting"), 1);
}

TEST_F(PurchaseButtonsTest, TheStoreHidesUnlockAllWhenEverythingIsOwnedAndFollowsTheBalance) {
  OpenMenu();
  for (const bool allOwned : {false, true}) {
    SCOPED_TRACE(allOwned);
    CloseAll();
    Frames(1);
    auto& owned = Prefs().vehiclesUnlocked;
    // The vehicles are set before the store is opened, since the button is checked as the store
    // comes up. In the first round just the starting car is owned, so there is still something to
    // unlock.
    owned.assign(owned.size(), allOwned);
    owned[0] = true;
    engine::Resources::Instantiate("UI/Store");
    Frames(1);
    auto* shop = engine::FindObjectOfType<StoreListner>();
    EXPECT_EQ(shop->allVehiclesUnlockButton->activeSelf(), !allOwned);
    // Writes the field directly instead of going through SetGoldCoins. The label must still follow
    // within a frame, so the store cannot depend on being told about a change.
    Prefs().goldCoins = 1234;  // a grant that announces nothing
    Frames(1);
    EXPECT_EQ(shop->coinsTxt->text, "1234");
  }
}

// Each coin pack's card shows the coins and the price its product has in the store's catalogue.
TEST_F(PurchaseButtonsTest, TheStoreCardsShowWhatEachPackSells) {
  OpenMenu();
  CloseAll();
  Frames(1);
  engine::Resources::Instantiate("UI/Store");
  Frames(1);
  const auto text = engine::Files::ReadAll(engine::Files::ContentFolder() / "store" / "catalogue.json");
  ASSERT_TRUE(text);
  const nlohmann::json catalogue = nlohmann::json::parse(*text);
  const char* const ids[] = {"packone", "packtwo", "packthree", "packfour"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(ids[i]);
    // Stays null when no entry has the id, and then the is_object check stops the test before
    // quantity and price are read from it.
    nlohmann::json product;
    for (const nlohmann::json& p : catalogue["consumable"])
      if (p["id"] == ids[i]) product = p;
    ASSERT_TRUE(product.is_object());
    // The cards are numbered from one in the order of the ids: index 0 is packone on the card
    // Pack1.
    engine::GameObject* card = engine::Find("Pack" + std::to_string(i + 1));
    ASSERT_NE(card, nullptr);
    std::string coins = card->transform().Find("Coins")->gameObject().GetComponent<engine::Text>()->text;
    // Spaces are dropped because a label may group its digits: "10 000" would match a quantity of
    // 10000. The quantity is a number in the catalogue and is turned into text, while the price is
    // stored as text already.
    std::erase(coins, ' ');
    EXPECT_EQ(coins, std::to_string(product["quantity"].get<int>()));
    std::string price = card->transform().Find("Price/Text")->gameObject().GetComponent<engine::Text>()->text;
    std::erase(price, ' ');
    EXPECT_EQ(price, product["price"].get<std::string>());
  }
}
