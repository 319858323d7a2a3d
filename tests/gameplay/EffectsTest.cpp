// The track's pick-up effects: sparks where a coin was taken and a flash at a checkpoint, seen when a
// vehicle with the real trigger handler drives through them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gameplay/LevelContent.h"
#include "gameplay/TrackBuilder.h"
#include "gameplay/VehicleTriggerHandler.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

GameObject* FindBelow(Transform& t, const std::function<bool(const GameObject&)>& is) {
  if (is(t.gameObject())) return &t.gameObject();
  for (Transform* child : t.children())
    if (GameObject* found = FindBelow(*child, is)) return found;
  return nullptr;
}

class PickUpEffects : public EngineTest {
 protected:
  // Along +Z: the stop line at 10 m, a checkpoint at 20 m, one coin at 22 m, the finish at 44 m.
  GameObject* BuildLevel() {
    auto file = ContentFile::FromText("levels/x.json", R"({"version": 1, "time": 60, "lives": 2, "segments": [
        {"kind": "straight", "length": 10}, {"kind": "stop"}, {"kind": "straight", "length": 10},
        {"kind": "checkpoint"}, {"kind": "coins", "count": 1}, {"kind": "straight", "length": 20},
        {"kind": "finish"}]})");
    EXPECT_TRUE(file);
    auto recipe = LevelContent::ReadRecipe(*file);
    EXPECT_TRUE(recipe) << recipe.error().Message();
    return BuildLevelObject(*recipe, nullptr);
  }
  // A player's vehicle as the trigger handler sees one, moved by hand.
  GameObject* Car(float z) {
    GameObject* car = CreateGameObject("Car");
    car->tag = "Player";
    car->transform().SetPosition({0, 1, z});
    car->AddComponent<Rigidbody>()->isKinematic = true;
    car->AddComponent<BoxCollider>()->size = {2, 1.5f, 4};
    car->AddComponent<VehicleTriggerHandler>();
    return car;
  }
  void DriveTo(GameObject* car, float z) {
    while (car->transform().position().z < z) {
      car->transform().SetPosition(car->transform().position() + Vector3(0, 0, 0.5f));
      Frames(1);
    }
  }
};

TEST_F(PickUpEffects, ATakenCoinLeavesSparksAndACheckpointFlashes) {
  GameObject* level = BuildLevel();
  Ref<GameObject> coin(FindBelow(level->transform(), [](const GameObject& o) { return o.tag == "Coin"; }));
  ASSERT_TRUE(coin);
  const std::string sparksName = coin->name + "Sparks";
  GameObject* sparks = FindBelow(level->transform(), [&](const GameObject& o) { return o.name == sparksName; });
  GameObject* flash = FindBelow(level->transform(), [](const GameObject& o) { return o.name == "Flash"; });
  ASSERT_TRUE(sparks && flash);
  auto* coinSparks = sparks->GetComponent<ParticleEmitter>();
  auto* checkpointFlash = flash->GetComponent<ParticleEmitter>();
  GameObject* car = Car(4);
  Frames(1);
  EXPECT_FALSE(sparks->activeInHierarchy());
  EXPECT_FALSE(flash->activeInHierarchy());

  DriveTo(car, 18.6f);  // the nose through the checkpoint, short of the coin
  EXPECT_TRUE(flash->activeInHierarchy());
  EXPECT_GT(checkpointFlash->particles().size(), 20u);
  EXPECT_FALSE(sparks->activeInHierarchy()) << "no sparks before the coin is taken";

  DriveTo(car, 24);  // through the coin
  Frames(1);
  EXPECT_FALSE(coin) << "the pick-up takes the coin";
  ASSERT_TRUE(sparks->activeInHierarchy());
  EXPECT_GT(coinSparks->particles().size(), 10u);
  RunFor(1);
  EXPECT_TRUE(coinSparks->particles().empty()) << "a burst, not a stream";
  RunFor(1.5);
  EXPECT_FALSE(flash->activeInHierarchy()) << "the checkpoint's effects go off after 2 s";
}

}  // namespace
