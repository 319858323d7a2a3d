// What the screen factory hands the screens it creates: texts to the message-like screens, a
// vehicle to the vehicle dialogs, and the try-car box's way into the garage. The dialogs whose
// behaviours are not written yet are stood in for by small screens registered under their paths.
#include "core/Screen.h"
#include "menus/Garage.h"
#include "menus/MessageListner.h"
#include "support/GameHarness.h"

namespace {
class FakeTryCarBox : public Screen, public ScreenTexts {
 public:
  void UpdateTxt(const std::string& text, const std::string& heading) override { texts = text + "|" + heading; }
  std::string texts;
};

class FakeVehicleDialog : public Screen {
 public:
  FakeVehicleDialog() {
    BindOperations(ScreenOperations<FakeVehicleDialog>{SCREEN_OPERATION(FakeVehicleDialog, EnableProduct),
                                                       SCREEN_OPERATION(FakeVehicleDialog, SetCurVehicle)});
  }
  void EnableProduct(int v) { product = v; }
  void SetCurVehicle(int v) { curVehicle = v; }
  int product = -1;
  int curVehicle = -1;
};

class FakeGarage : public engine::Behaviour, public Garage {
 public:
  void OnPress_Play() override { ++plays; }
  int plays = 0;
};
}  // namespace

class HandOverTest : public GameHarness {};

TEST_F(HandOverTest, TheFactoryHandsTextsAndVehiclesToWhatTheScreenCarries) {
  engine::Resources::RegisterPrefab("UI/MessageTryCar",
                                    [](engine::GameObject& root) { root.AddComponent<FakeTryCarBox>(); });
  engine::Resources::RegisterPrefab("UI/UnlockCarMsg",
                                    [](engine::GameObject& root) { root.AddComponent<FakeVehicleDialog>(); });
  engine::Resources::RegisterPrefab("UI/LowCoinVehicleBuy",
                                    [](engine::GameObject& root) { root.AddComponent<FakeVehicleDialog>(); });
  engine::Resources::RegisterPrefab("UI/MegaOfferVelcora", [](engine::GameObject& root) {
    root.AddComponent<Screen>();  // takes nothing
  });
  Boot();
  GM().Instantiate_MessageTryCar("THIS CAR IS UNLOCKED.", "CONGRATULATIONS");
  auto* box = engine::FindObjectOfType<FakeTryCarBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->texts, "THIS CAR IS UNLOCKED.|CONGRATULATIONS");
  EXPECT_EQ(Screens(), std::vector<std::string>{"UI/MessageTryCar"});  // a Screen joins the list

  GM().Instantiate_UnlockCarMsg(3);
  GM().Instantiate_LowCoinUnlockCar(4);
  auto dialogs = engine::FindObjectsOfType<FakeVehicleDialog>();
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0]->product, 3);
  EXPECT_EQ(dialogs[1]->curVehicle, 4);
  EXPECT_FALSE(Logged("not handed over"));

  // A screen that carries no receiver says so once, by path, and nothing else breaks.
  engine::Resources::RegisterPrefab("UI/UnlockCarMsg", [](engine::GameObject& root) { root.AddComponent<Screen>(); });
  GM().Instantiate_UnlockCarMsg(5);
  EXPECT_TRUE(Logged("UI/UnlockCarMsg: the screen has no EnableProduct; vehicle 5 not handed over"));
  engine::Resources::RegisterPrefab("UI/MessageTryCar", [](engine::GameObject& root) { root.AddComponent<Screen>(); });
  GM().Instantiate_MessageTryCar("text", "heading");
  EXPECT_TRUE(Logged("UI/MessageTryCar: the screen takes no texts"));
}

TEST_F(HandOverTest, PlayWithTryCarPressesTheGaragesPlayWhenThereIsOneAndTheBoxStays) {
  Boot();
  GM().Instantiate_Message("THIS CAR IS UNLOCKED.", "CONGRATULATIONS");
  auto* box = engine::FindObjectOfType<MessageListner>();
  ASSERT_NE(box, nullptr);
  box->OnPress_PlayWithTryCar();  // no garage: only the click
  EXPECT_EQ(SoundCount("SoundSource:buttonPress"), 1);

  auto* garage = engine::CreateGameObject("Garage")->AddComponent<FakeGarage>();
  box->OnPress_PlayWithTryCar();
  EXPECT_EQ(garage->plays, 1);
  Frames(1);
  EXPECT_EQ(Count("UI/Message"), 1);
}
