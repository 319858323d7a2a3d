// The garage holds the catalogue's 27 vehicles: browsing goes through all of them, and buying every
// one with coins owns the whole garage, after which it stops offering the unlock-all purchase and the
// mega offer.
#include <gtest/gtest.h>

#include "core/UIManager.h"
#include "menus/GarageVehicles.h"
#include "menus/MenuScene.h"
#include "menus/VehicleSelectionListner.h"
#include "platform/Engine.h"
#include "support/GameHarness.h"

class GarageTest : public GameHarness {
 protected:
  static void CloseOverlays() {
    for (const char* path : {"UI/DailyReward", "UI/MegaOfferVelcora", "UI/LowCoinVehicleBuy"})
      while (engine::GameObject* o = Instance(path)) engine::Destroy(o);
  }
  void ShowGarage() {
    CloseOverlays();
    Frames(1);
    engine::FindObjectOfType<UIManager>()->ShowUI(MenuScene::kGarage);
    Frames(1);
  }
};

TEST_F(GarageTest, BuyingEveryVehicleOwnsTheWholeGarage) {
  Boot();
  RegisterMenuScene();
  engine::Engine::Get().LoadSceneImmediately(1);
  Frames(1);
  ASSERT_EQ(GarageVehicles::Count(), 27);
  int total = 0;
  for (const VehicleSelection_Vehicle& v : GarageVehicles::All()) total += v.cost;
  Prefs().SetGoldCoins(total);
  ShowGarage();
  EXPECT_EQ(Count("UI/MegaOfferVelcora"), 1) << "offered while vehicles are locked";
  CloseOverlays();
  auto* garage = engine::FindObjectOfType<VehicleSelectionListner>();
  ASSERT_EQ(garage->vehiclesPrefabs.size(), 27u);
  for (int i = 1; i < 27; ++i) {
    Press("OnPress_Next");
    ASSERT_EQ(garage->curVehicleIndex, i);
    EXPECT_EQ(garage->vehicleName->text, GarageVehicles::ForIndex(i)->name);
    // Only the shown vehicle's model stands on the stand.
    for (std::size_t m = 0; m < garage->vehiclesPrefabs.size(); ++m)
      EXPECT_EQ(garage->vehiclesPrefabs[m]->activeSelf(), static_cast<int>(m) == i) << m;
    EXPECT_FALSE(Prefs().AreAllCarsUnlocked());
    Press("OnPress_UnlockVehicle");
    EXPECT_TRUE(Prefs().vehiclesUnlocked[static_cast<std::size_t>(i)]) << i;
  }
  EXPECT_EQ(Prefs().goldCoins, 0);
  EXPECT_TRUE(Prefs().AreAllCarsUnlocked());
  // Entered again, the garage no longer sells what is all owned.
  engine::FindObjectOfType<UIManager>()->ShowUI(MenuScene::kMainMenu);
  ShowGarage();
  EXPECT_EQ(Count("UI/MegaOfferVelcora"), 0);
  EXPECT_FALSE(garage->unlockAllCarsBtn->activeSelf());
}
