// Level files, the track builder, the scenery behaviours and the autopilot that proves every shipped
// level can be finished.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/LevelTest.h"
#include "core/CommonMethods.h"
#include "core/GameplayHooks.h"
#include "core/Toolbox.h"
#include "gameplay/AnimateHeli.h"
#include "gameplay/AnimateMaterial.h"
#include "gameplay/AnimationAirepllane.h"
#include "gameplay/Autopilot.h"
#include "gameplay/HeroStunt.h"
#include "gameplay/LevelContent.h"
#include "gameplay/Particle_Handler.h"
#include "gameplay/Rotate.h"
#include "gameplay/RotatingRamp.h"
#include "gameplay/Texture_Move.h"
#include "gameplay/TrackBuilder.h"
#include "gameplay/TrackMover.h"
#include "platform/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/VehicleCatalogue.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleDescription.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

std::string Refusal(const std::string& text) {
  auto file = ContentFile::FromText("levels/x.json", text);
  if (!file) return file.error().Message();
  auto recipe = LevelContent::ReadRecipe(*file);
  return recipe ? std::string() : recipe.error().Message();
}

const std::string kHead = R"("version": 1, "time": 60, "lives": 2, )";
std::string WithSegments(const std::string& segments) {
  return "{" + kHead + R"("segments": [{"kind": "stop"}, )" + segments + R"(, {"kind": "finish"}]})";
}

GameObject* FindBelow(Transform& t, const std::string& name) {
  if (t.gameObject().name == name) return &t.gameObject();
  for (Transform* child : t.children())
    if (GameObject* found = FindBelow(*child, name)) return found;
  return nullptr;
}

}  // namespace

TEST(LevelFile, MalformedFilesAreRefusedWithPlaceAndProblem) {
  struct Case {
    std::string text, expected;
  };
  const Case cases[] = {
      {"{", "levels/x.json at byte"},
      {"{" + kHead + R"("segments": []})", "levels/x.json at /segments"},
      {R"({"version": 1, "lives": 2, "segments": [{"kind": "stop"}]})", "levels/x.json at /time: missing"},
      {R"({"version": 1, "time": 60, "lives": 0, "segments": [{"kind": "stop"}]})", "levels/x.json at /lives"},
      {WithSegments(R"({"kind": "corkscrew"})"), "at /segments/1/kind: unknown segment kind 'corkscrew'"},
      // A loop taken slower than it needs falls off its top; one whose exit is within a road's width of its
      // entry drives into itself.
      {WithSegments(R"({"kind": "loop", "radius": 10, "speed": 70})"),
       "at /segments/1/speed: a loop of radius 10 needs at least 80 km/h"},
      {WithSegments(R"({"kind": "loop", "radius": 10})"), "at /segments/1/speed"},  // the cruise speed, 70
      {WithSegments(R"({"kind": "loop", "radius": 10, "speed": 100, "offset": 12})"), "at /segments/1/offset"},
      {WithSegments(R"({"kind": "herostunt"}, {"kind": "herostunt"})"), "at /segments/2: a level has at most one"},
      {WithSegments(R"({"kind": "flip", "tag": "Roll"})"), "at /segments/1/tag"},
      {WithSegments(R"({"kind": "turntable", "length": 20})"), "at /segments/1/spin: missing"},
      {WithSegments(R"({"kind": "card", "number": 1.5})"), "at /segments/1/number: must be 1, 2 or 3"},
      {WithSegments(R"({"kind": "card", "number": 2}, {"kind": "card", "number": 2})"),
       "at /segments/2/number: a level has one card of each number"},
      {"{" + kHead +
           R"("segments": [{"kind": "stop"}, {"kind": "finish"}], "ramps": [{"position": [0,0,0], "slope": 3}]})",
       "at /ramps/0/slope: not a key of a ramp"},
      {WithSegments(R"({"kind": "ramp", "length": 10})"), "at /segments/1/angle: missing"},
      {WithSegments(R"({"kind": "ramp", "length": 10, "angle": 80})"), "at /segments/1/angle"},
      {WithSegments(R"({"kind": "straight", "length": 10, "angel": 3})"),
       "at /segments/1/angel: not a key of a straight"},
      {WithSegments(R"({"kind": "coins", "count": 2.5})"), "at /segments/1/count: must be a whole number"},
      {WithSegments(R"({"kind": "coins", "count": 2, "tag": "Gold"})"), "at /segments/1/tag"},
      {"{" + kHead + R"("segments": [{"kind": "finish"}]})", "needs exactly one \"stop\" segment"},
      {"{" + kHead + R"("colour": 1, "segments": [{"kind": "stop"}, {"kind": "finish"}]})",
       "at /colour: not a key of a level file"},
      {"{" + kHead +
           R"("segments": [{"kind": "stop"}, {"kind": "finish"}], "scenery": [{"behaviour": "Dance", "position": [0,0,0]}]})",
       "at /scenery/0/behaviour: unknown scenery behaviour 'Dance'"},
  };
  for (const Case& c : cases) {
    const std::string refusal = Refusal(c.text);
    EXPECT_NE(refusal.find(c.expected), std::string::npos) << c.text << "\n  refused with: '" << refusal << "'";
  }
  EXPECT_EQ(Refusal(WithSegments(R"({"kind": "straight", "length": 10})")), "");
  EXPECT_EQ(Refusal(WithSegments(R"({"kind": "loop", "radius": 10, "speed": 80, "offset": 13})")), "");
  EXPECT_EQ(Refusal(WithSegments(R"({"kind": "flip", "tag": "FlipVertical"}, {"kind": "herostunt"})")), "");
}

TEST(LevelFile, ShippedLevelsHaveTwoLivesAndARacingLine) {
  for (int mode = 0; mode < 2; ++mode) {
    auto levels = LevelContent::LoadLevels(mode);
    ASSERT_TRUE(levels) << levels.error();
    ASSERT_EQ(levels->size(), 20u);
    for (const Level& l : *levels) EXPECT_EQ(l.lives, 2);
    auto recipe = LevelContent::LoadRecipe(mode, 3);
    ASSERT_TRUE(recipe) << recipe.error();
    EXPECT_GT(recipe->racingLine.size(), 50u);
    EXPECT_TRUE(std::any_of(recipe->racingLine.begin(), recipe->racingLine.end(),
                            [](const RacingLinePoint& p) { return p.boost; }));
  }
  EXPECT_FALSE(LevelContent::LoadRecipe(0, 99));
  EXPECT_EQ(LevelContent::ResourceFolder(0), "ScriptableObj/Levels_Mode1/");
  EXPECT_EQ(LevelContent::ResourceFolder(7), "ScriptableObj/Levels_Mode2/");
}

// A respawn at a checkpoint starts standing still: the straight road from it to the next take-off must
// be long enough to come up to the take-off's speed (80 km/h in 60 m at a modest 4 m/s²).
TEST(LevelFile, ACheckpointBeforeATakeOffLeavesARunUp) {
  using Kind = TrackSegment::Kind;
  const Kind straightOn[] = {Kind::Straight,     Kind::Boost,     Kind::Coins, Kind::Cinematic,
                             Kind::BoostPointer, Kind::HeroStunt, Kind::Flip,  Kind::Card};
  for (int mode = 0; mode < 2; ++mode)
    for (int index = 0; index < static_cast<int>(LevelContent::LevelFiles(mode).size()); ++index) {
      const auto recipe = LevelContent::LoadRecipe(mode, index);
      ASSERT_TRUE(recipe) << recipe.error();
      const auto placed = LevelContent::LayOut(*recipe);
      const auto& segments = recipe->segments;
      for (std::size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].kind != Kind::Checkpoint) continue;
        std::size_t j = i + 1;
        while (j < segments.size() &&
               std::find(std::begin(straightOn), std::end(straightOn), segments[j].kind) != std::end(straightOn))
          ++j;
        if (j < segments.size() && segments[j].kind == Kind::Ramp) {
          EXPECT_GE(glm::length(placed[j].start - placed[i].start), 60 - 1e-3f)
              << app::LevelTestSceneName(mode, index) << ": the checkpoint at segment " << i;
        }
      }
    }
}

TEST(LevelFile, LayOutTurnsRightForAPositiveCurve) {
  LevelRecipe r;
  r.segments = {{TrackSegment::Kind::Curve, 0, 90, 20}};
  const auto placed = LevelContent::LayOut(r);
  EXPECT_NEAR(placed[0].end.x, 20, 1e-3);
  EXPECT_NEAR(placed[0].end.z, 20, 1e-3);
  EXPECT_NEAR(placed[0].endHeading, 90, 1e-3);
  // A heading of 90 runs along +X, the way an object turned 90 degrees about Y faces.
  const Vector3 f = Euler(0, 90, 0) * Vector3(0, 0, 1);
  EXPECT_NEAR(glm::length(f - LevelContent::Forward(90)), 0, 1e-4);
}

// A loop leaves along the heading it came in on, shifted to the right by its offset, and its road is a
// helix: the tangent at the start is the track's heading, so the vehicle enters it without a kink.
TEST(LevelFile, ALoopLeavesAlongItsHeadingBesideItsEntry) {
  for (const float heading : {0.0f, 90.0f, -135.0f}) {
    LevelRecipe r;
    r.startHeading = heading;
    r.segments = {{TrackSegment::Kind::Loop, 0, 0, 10}};
    r.segments[0].speed = 100;
    const auto placed = LevelContent::LayOut(r);
    const float shift = LevelContent::LoopShift(r, r.segments[0]);
    EXPECT_EQ(shift, r.roadWidth + 4);
    const Vector3 across = placed[0].end - placed[0].start;
    EXPECT_NEAR(glm::length(across), shift, 1e-3);
    EXPECT_NEAR(glm::dot(across, LevelContent::Right(heading)),
                shift * std::cos(glm::radians(LevelContent::LoopLean(10, shift))), 1e-3);
    EXPECT_NEAR(placed[0].endHeading, heading, 1e-4);
    const auto first = LevelContent::LoopAt(placed[0], 10, shift, 0),
               last = LevelContent::LoopAt(placed[0], 10, shift, 1);
    EXPECT_NEAR(glm::length(first.position - placed[0].start), 0, 1e-4);
    EXPECT_NEAR(glm::length(last.position - placed[0].end), 0, 1e-3);
    const Vector3 tangent =
        glm::normalize(LevelContent::LoopAt(placed[0], 10, shift, 0.001f).position - first.position);
    EXPECT_NEAR(glm::dot(tangent, LevelContent::Forward(heading)), 1, 1e-3) << heading;
    const auto top = LevelContent::LoopAt(placed[0], 10, shift, 0.5f);
    EXPECT_NEAR(top.position.y, 20, 1e-3);
    EXPECT_NEAR(top.normal.y, -1, 1e-4);  // upside down, toward the centre
  }
  EXPECT_NEAR(LevelContent::LoopEntrySpeed(10), 79.7f, 0.1f);
}

// The racing line's speeds: a gate adds no point (one at the cruise speed dragged a fast run down before a
// jump), a jump is flown at its take-off's speed, and loops and take-offs hold.
TEST(LevelFile, TheRacingLineFliesJumpsAtTheTakeOffsSpeedAndGatesAddNoPoint) {
  auto file = ContentFile::FromText("levels/x.json", WithSegments(R"({"kind": "straight", "length": 8, "speed": 100},
      {"kind": "cinematic"}, {"kind": "ramp", "length": 8, "angle": 10, "speed": 100},
      {"kind": "gap", "length": 8}, {"kind": "landing", "length": 8, "angle": 5},
      {"kind": "straight", "length": 8}, {"kind": "loop", "radius": 8, "speed": 110})"));
  ASSERT_TRUE(file);
  auto recipe = LevelContent::ReadRecipe(*file);
  ASSERT_TRUE(recipe) << recipe.error().Message();
  // A point every 4 m or less: 2 on each flat 8 m piece, 3 up the ramp and down the landing (their slopes
  // are a little longer), the loop's 13, the run-out's 8 and the end.
  const auto& line = recipe->racingLine;
  ASSERT_EQ(line.size(), 2u + 3 + 2 + 3 + 2 + 13 + 8 + 1);
  const struct {
    std::size_t point;
    float speed;
    bool hold;
  } expected[] = {{0, 100, false}, {1, 100, false}, {2, 100, true},  {4, 100, true},  {5, 100, true},
                  {7, 100, false}, {10, 70, false}, {12, 110, true}, {24, 110, true}, {25, 70, false}};
  for (const auto& e : expected) {
    EXPECT_EQ(line[e.point].targetSpeed, e.speed) << e.point;
    EXPECT_EQ(line[e.point].hold, e.hold) << e.point;
  }
  EXPECT_TRUE(line[12].boost);
}

class LevelBuild : public EngineTest {};

TEST_F(LevelBuild, TheLevelObjectCarriesEveryNamedPiece) {
  for (int index : {0, 1, 2, 3}) {
    auto recipe = LevelContent::LoadRecipe(1, index);
    ASSERT_TRUE(recipe) << recipe.error();
    GameObject* root = BuildLevelObject(*recipe, nullptr);
    Transform& t = root->transform();
    for (const char* name : {"CarSpawnLevel", "NewCarPosition", "EndCamera", "IntroCameraForLevel1", "CarStop",
                             "DriverDance", "CDCamera321", "LevelComplete", "FailZone"})
      EXPECT_TRUE(FindBelow(t, name)) << index << ": no " << name;
    EXPECT_EQ(FindBelow(t, "CarStop")->tag, "CarStop");
    EXPECT_EQ(FindBelow(t, "LevelComplete")->tag, "LevelComplete");
    GameObject* end = FindBelow(t, "EndCamera");
    EXPECT_FALSE(end->activeSelf());
    EXPECT_TRUE(end->GetComponent<Camera>());
    EXPECT_FALSE(FindBelow(t, "DriverDance")->transform().GetChild(0)->gameObject().activeSelf());
    Transform& countdown = FindBelow(t, "CDCamera321")->transform();
    ASSERT_EQ(countdown.childCount(), 3);
    for (Transform* cam : countdown.children()) EXPECT_TRUE(cam->gameObject().GetComponent<Camera>());
    for (int i = 0; i < 3; ++i) {
      GameObject* carrier = FindBelow(t, "StartAnimation" + std::to_string(i));
      ASSERT_TRUE(carrier);
      EXPECT_FALSE(carrier->activeSelf());
      EXPECT_TRUE(carrier->GetComponent<Animator>());
      EXPECT_EQ(carrier->GetComponent<CommonMethods>()->OnStart.size(), 2u);
      EXPECT_TRUE(carrier->transform().Find("SpawnPoint"));
      EXPECT_TRUE(carrier->transform().Find("IntroCamera"));
    }
    const char* cut[] = {"CutScenenCameraForLevel2", "CutScenenCameraForLevel1", "CutScenenCameraForLevel3"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(FindBelow(t, cut[i]) != nullptr, i == index) << index << " " << cut[i];
    EXPECT_EQ(FindBelow(t, "GangsterMale") != nullptr, index == 2);
    Destroy(root);
    Frames(1);
  }
  auto map = LevelContent::LoadFreeMap();
  ASSERT_TRUE(map) << map.error();
  GameObject* free = BuildLevelObject(*map, nullptr);
  EXPECT_EQ(free->name, "FreeModeLevel");
  EXPECT_TRUE(FindBelow(free->transform(), "FreeMode_SpawnPosition"));
  EXPECT_TRUE(FindBelow(free->transform(), "New_SpawnPosition"));
  int pads = 0;
  for (BoxCollider* c : free->GetComponentsInChildren<BoxCollider>(true))
    pads += c->gameObject().tag == "FreeModeBoost";
  EXPECT_GE(pads, 2);
}

namespace {
struct Box3 {
  Vector3 min, max;
  bool Overlaps(const Box3& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y && min.z < o.max.z &&
           o.min.z < max.z;
  }
};
// The axis-aligned box, in the frame `m` maps to, around a box of half extents `half`.
Box3 BoxIn(const glm::mat4& m, const Vector3& half) {
  Box3 b{Vector3(1e9f), Vector3(-1e9f)};
  for (float x : {-1.0f, 1.0f})
    for (float y : {-1.0f, 1.0f})
      for (float z : {-1.0f, 1.0f}) {
        const Vector3 p(m * glm::vec4(x * half.x, y * half.y, z * half.z, 1));
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
      }
  return b;
}
}  // namespace

// A trigger is drawn only as markers: nothing opaque and solid-looking stands where the vehicle drives
// through (coins and cards are the things meant to be driven into).
TEST_F(LevelBuild, TriggersAreDrawnOnlyAsMarkers) {
  auto recipe = LevelContent::LoadRecipe(0, 3);
  ASSERT_TRUE(recipe) << recipe.error();
  GameObject* root = BuildLevelObject(*recipe, nullptr);
  for (BoxCollider* volume : root->GetComponentsInChildren<BoxCollider>(true)) {
    if (!volume->isTrigger()) continue;
    const std::string& tag = volume->gameObject().tag;
    if (tag == "Coin" || tag == "GameCoins" || tag.starts_with("card")) continue;
    // In the volume's own frame, so a gate turned with the track is measured as it stands.
    const glm::mat4 toVolume = glm::inverse(volume->transform().localToWorldMatrix());
    const Box3 zone = BoxIn(glm::mat4(1), volume->size * 0.5f - Vector3(0.01f));
    for (MeshRenderer* r : volume->gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
      const Box3 b = BoxIn(toVolume * r->transform().localToWorldMatrix(), Vector3(0.5f));
      if (!b.Overlaps(zone)) continue;
      EXPECT_TRUE(r->sharedMaterial().color.a < 1 || b.max.y - b.min.y <= 0.05f)
          << volume->gameObject().name << ": " << r->gameObject().name << " stands in the volume";
    }
    for (BoxCollider* solid : volume->gameObject().GetComponentsInChildren<BoxCollider>(true))
      EXPECT_TRUE(solid->isTrigger()) << volume->gameObject().name << " has a solid part inside";
  }
}

TEST_F(LevelBuild, ARefusedLevelBuildsNothingAndSaysWhy) {
  EXPECT_EQ(LoadAndBuildLevel(0, 99, nullptr), nullptr);
  EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                          [](const std::string& l) { return l.find("no level of index 99") != std::string::npos; }));
  EXPECT_NE(LoadAndBuildLevel(1, 0, nullptr), nullptr);
}

TEST_F(LevelBuild, AMovingPlatformsPoseIsAFunctionOfLevelTime) {
  TrackMover m;
  m.origin = {1, 2, 3};
  m.axis = {1, 0, 0};
  m.amplitude = 4;
  m.period = 8;
  EXPECT_NEAR(glm::length(m.PositionAt(0) - m.origin), 0, 1e-5);
  EXPECT_NEAR(m.PositionAt(2).x, 5, 1e-4);   // a quarter swing: all the way right
  EXPECT_NEAR(m.PositionAt(6).x, -3, 1e-4);  // three quarters: all the way left
  EXPECT_NEAR(glm::length(m.PositionAt(8) - m.origin), 0, 1e-4);
  // A turntable: its heading a function of level time too, whole turns and all.
  TrackMover turn;
  turn.rotation = Euler(0, 30, 0);
  turn.spin = -20;
  const struct {
    double time;
    float heading;
  } turns[] = {{0, 30}, {1.5, 0}, {18, 30}, {3600 * 10 + 0.5, 20}};
  for (const auto& t : turns) {
    const Vector3 f = turn.RotationAt(t.time) * Vector3(0, 0, 1);
    EXPECT_NEAR(glm::length(f - LevelContent::Forward(t.heading)), 0, 1e-3) << t.time;
  }
}

// The level hands its hero stunt to the player's vehicle (whose trigger handler meets the mark), and
// the mark sets the figure off once.
TEST_F(LevelBuild, AHeroStuntIsHandedToTheVehicleAndPerformsOnceAtItsMark) {
  auto file = ContentFile::FromText("levels/x.json", WithSegments(R"({"kind": "straight", "length": 20},
      {"kind": "herostunt"}, {"kind": "straight", "length": 20})"));
  ASSERT_TRUE(file);
  auto recipe = LevelContent::ReadRecipe(*file);
  ASSERT_TRUE(recipe) << recipe.error().Message();
  GameObject* root = BuildLevelObject(*recipe, nullptr);
  GameObject* hero = FindBelow(root->transform(), "Hero");
  GameObject* mark = nullptr;
  for (BoxCollider* c : root->GetComponentsInChildren<BoxCollider>(true))
    if (c->gameObject().tag == "HeroStunt") mark = &c->gameObject();
  ASSERT_TRUE(hero && mark);
  EXPECT_FALSE(hero->activeSelf());
  GameObject* car = CreateGameObject("Car");
  BuildVehicle(*car, VehicleDescription::LoadOrDefault("vehicles/sedan.json"));
  Frames(31);
  const auto stunts = car->GetComponents<HeroStunt>();
  ASSERT_EQ(stunts.size(), 1u);
  EXPECT_EQ(stunts[0]->hero, hero);
  const float low = hero->transform().position().y;
  stunts[0]->OnTriggerEnter(*mark->GetComponent<BoxCollider>());
  EXPECT_TRUE(hero->activeSelf());
  EXPECT_EQ(mark->tag, "Untagged");
  RunFor(1.2);
  EXPECT_GT(hero->transform().position().y, low + 1);
  RunFor(5);
  EXPECT_FALSE(hero->activeSelf());
  Frames(31);
  EXPECT_EQ(car->GetComponents<HeroStunt>().size(), 1u);  // handed over once
}

// A card pick-up carries its tag, and the card it turns up waits with its animator off until the trigger
// handler enables it.
TEST_F(LevelBuild, ACardPickUpTurnsUpItsPlayingCard) {
  auto file = ContentFile::FromText("levels/x.json", WithSegments(R"({"kind": "straight", "length": 20},
      {"kind": "card", "number": 3}, {"kind": "straight", "length": 30})"));
  ASSERT_TRUE(file);
  auto recipe = LevelContent::ReadRecipe(*file);
  ASSERT_TRUE(recipe) << recipe.error().Message();
  GameObject* root = BuildLevelObject(*recipe, nullptr);
  int picks = 0;
  for (BoxCollider* c : root->GetComponentsInChildren<BoxCollider>(true)) picks += c->gameObject().tag == "card3";
  EXPECT_EQ(picks, 1);
  GameObject* show = Find("PlayingCardAnimation3");
  ASSERT_TRUE(show);
  auto* animator = show->GetComponent<Animator>();
  ASSERT_TRUE(animator);
  EXPECT_FALSE(animator->enabled());
  Transform* card = show->transform().Find("Card");
  EXPECT_LT(card->localScale().x, 0.1f);
  animator->SetEnabled(true);
  RunFor(1);
  EXPECT_GT(card->localScale().x, 2.9f);
}

namespace {
// The gameplay scene's side of the start-animation hooks, as far as the carriers reach it.
class RecordingHooks : public GameplayHooks {
 public:
  GameObject* camera = nullptr;
  int gasCalls = 0;
  Transform* spawn = nullptr;
  void AssignStartCinematicCamera(GameObject* c) override { camera = c; }
  void GasForCarStartAnimation() override { ++gasCalls; }
  Transform* VehicleSpawnPoint() override { return spawn; }
  void ClearStartAnimationSkipped() override {}
};
}  // namespace

TEST_F(LevelBuild, AStartAnimationAssignsItsCameraCarriesTheSpawnPointAndReleasesTheVehicle) {
  auto recipe = LevelContent::LoadRecipe(0, 3);
  ASSERT_TRUE(recipe) << recipe.error();
  GameObject* root = BuildLevelObject(*recipe, nullptr);
  auto* hooks = CreateGameObject("Hooks")->AddComponent<RecordingHooks>();
  Toolbox::Set_GameplayHooks(hooks);
  GameObject* carrier = FindBelow(root->transform(), "StartAnimation1");
  Transform* spawn = carrier->transform().Find("SpawnPoint");
  hooks->spawn = spawn;
  const Vector3 from = spawn->localPosition();
  carrier->SetActive(true);
  RunFor(0.4);
  EXPECT_EQ(hooks->camera, nullptr);  // 0.5 s after the carrier starts
  EXPECT_FALSE(carrier->GetComponent<Animator>()->enabled());
  RunFor(0.2);
  EXPECT_EQ(hooks->camera, &carrier->transform().Find("IntroCamera")->gameObject());
  EXPECT_TRUE(carrier->GetComponent<Animator>()->enabled());
  RunFor(2);
  EXPECT_EQ(hooks->gasCalls, 0);
  EXPECT_GT(glm::length(spawn->localPosition() - from), 5);  // on its way
  RunFor(3);
  EXPECT_EQ(hooks->gasCalls, 1);
  EXPECT_NEAR(glm::length(spawn->localPosition() - Vector3(0, 0.6f, -14)), 0, 1e-3);
  Toolbox::Set_GameplayHooks(nullptr);
}

// ---------------------------------------------------------------- scenery behaviours

class Scenery : public EngineTest {
 protected:
  Collider* Player() {
    GameObject* o = CreateGameObject("Car");
    o->tag = "Player";
    return o->AddComponent<BoxCollider>();
  }
};

TEST_F(Scenery, ARotatingRampCarriesOnlyThePlayerWhileItIsOn) {
  GameObject* ramp = CreateGameObject("Ramp");
  auto* carry = ramp->AddComponent<RotatingRamp>();
  Collider* car = Player();
  GameObject* box = CreateGameObject("Crate");
  Collider* crate = box->AddComponent<BoxCollider>();
  carry->OnTriggerEnter(*crate);
  EXPECT_EQ(box->transform().parent(), nullptr);
  carry->OnTriggerEnter(*car);
  EXPECT_EQ(car->transform().parent(), &ramp->transform());
  carry->OnTriggerExit(*car);
  EXPECT_EQ(car->transform().parent(), nullptr);
}

TEST_F(Scenery, TurningAndScrollingFollowGameTime) {
  GameObject* sign = CreateGameObject("Sign");
  sign->AddComponent<Rotate>();
  GameObject* board = CreateGameObject("Board");
  auto* renderer = board->AddComponent<MeshRenderer>();
  board->AddComponent<AnimateMaterial>();
  Frames(1);
  const float y0 = sign->transform().eulerAngles().y;
  const Vector2 o0 = renderer->material().GetTextureOffset("_MainTex");
  RunFor(0.5);
  EXPECT_NEAR(sign->transform().eulerAngles().y - y0, 50, 2);  // 100 degrees a second
  // 0.2 a physics step: 25 steps in half a second.
  EXPECT_NEAR(renderer->material().GetTextureOffset("_MainTex").x - o0.x, 5, 0.25f);
  Time::SetTimeScale(0);
  RunFor(0.5);
  EXPECT_NEAR(sign->transform().eulerAngles().y - y0, 50, 2);
}

TEST_F(Scenery, TheFinaleGateHelicopterAndAirplane) {
  auto controller = std::make_shared<AnimatorController>();
  controller->parameters = {{"GateOpen", AnimatorParameter::Type::Bool, false},
                            {"HeliGate", AnimatorParameter::Type::Bool, false}};
  controller->states.push_back({"Closed", 1, true, 1, {}, {}});
  GameObject* heli = CreateGameObject("Heli");
  auto* animator = heli->AddComponent<Animator>();
  animator->SetController(controller);
  animator->SetEnabled(false);
  auto* gate = heli->AddComponent<AnimateHeli>();
  gate->GateOpneStartRamp();
  EXPECT_TRUE(animator->enabled());
  EXPECT_TRUE(animator->GetBool("GateOpen"));
  EXPECT_FALSE(animator->GetBool("HeliGate"));
  gate->CloseGate();
  EXPECT_TRUE(animator->GetBool("HeliGate"));
  gate->AnimateHelicaptor();
  GameObject* plane = CreateGameObject("Plane");
  plane->transform().SetLocalPosition({5, 20, 7});
  plane->AddComponent<AnimationAirepllane>()->AnimateAirplane();
  RunFor(0.25);
  EXPECT_EQ(heli->transform().localPosition().z, 0);  // 0.3 s of delay first
  RunFor(8);
  EXPECT_NEAR(heli->transform().localPosition().z, -800, 1e-2);
  EXPECT_NEAR(plane->transform().localPosition().x, -200, 1e-2);
  EXPECT_EQ(plane->transform().localPosition().z, 7);
}

TEST_F(Scenery, TextureMoveWithNoDirectionKeepsTheOffsetAtZero) {
  GameObject* o = CreateGameObject("Pad");
  auto* renderer = o->AddComponent<MeshRenderer>();
  auto* move = o->AddComponent<Texture_Move>();
  move->rend = renderer;
  move->move_onTrigger = true;
  move->OnTriggerEnter(*Player());
  RunFor(1);
  EXPECT_EQ(renderer->material().GetTextureOffset("_MainTex"), Vector2(0, 0));
  move->move_x_offset = true;
  RunFor(0.5);
  EXPECT_GT(renderer->material().GetTextureOffset("_MainTex").x, 0.5f);
  EXPECT_EQ(renderer->material().GetTextureOffset("_MainTex").y, 0);
}

TEST_F(Scenery, ParticlesJustOnceGoOffAtTheFirstEntrysTime) {
  GameObject* o = CreateGameObject("Gate");
  GameObject* spark = CreateGameObject("Spark", &o->transform());
  auto* effects = o->AddComponent<Particle_Handler>();
  effects->JustOnce = true;
  effects->particals.emplace_back(spark);
  Frames(1);
  EXPECT_FALSE(spark->activeSelf());  // not alwaysOn
  Collider* car = Player();
  effects->OnTriggerEnter(*car);
  EXPECT_TRUE(spark->activeSelf());
  RunFor(1);
  effects->OnTriggerEnter(*car);  // again within 2 s: on again, the first switch-off still stands
  RunFor(1.1);
  EXPECT_FALSE(spark->activeSelf());
  effects->OnTriggerEnter(*car);
  RunFor(0.5);
  EXPECT_TRUE(spark->activeSelf());
}

// ---------------------------------------------------------------- the autopilot on every shipped level

namespace {

struct Outcome {
  bool ran = false, complete = false, failed = false, outOfTime = false;
  int lives = 0, coins = 0, timeLimit = 0;
  double seconds = 0;               // of game time from the stop line to the finish
  double wallSeconds = 0;           // of real time for the whole drive
  double gameSeconds = 0;           // of game time for the whole drive
  std::vector<std::string> events;  // every trigger contact with its frame, and where the vehicle stopped
};

// One line of the drive: frame, position, forward speed (km/h), the up vector's height, wheels on the
// ground, and the pedals and steering as pressed.
void Trace(int frame) {
  auto* vehicle = FindObjectOfType<VehicleController>();
  if (!vehicle) return;
  const Vector3 p = vehicle->transform().position(), up = vehicle->transform().up();
  std::printf(
      "TRACE %5d pos %8.2f %7.2f %8.2f  v %6.1f  up %5.2f %5.2f %5.2f  wheels %d  gas %.0f brake %.0f steer %+.0f nos "
      "%.0f\n",
      frame, p.x, p.y, p.z, vehicle->forwardSpeed(), up.x, up.y, up.z, vehicle->groundedWheels(), DrivingInput::gas,
      DrivingInput::brake, DrivingInput::steer, DrivingInput::nos);
}

// Where each segment of the level starts, to read a trace against.
void PrintSegments(const Result<LevelRecipe>& recipe) {
  if (!recipe) return;
  const auto placed = LevelContent::LayOut(*recipe);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const char* kind = "?";
    for (const LevelContent::SegmentKind& k : LevelContent::SegmentKinds())
      if (k.kind == recipe->segments[i].kind) kind = k.name;
    std::printf("SEGMENT %2zu %-10s from %8.2f %7.2f %8.2f to %8.2f %7.2f %8.2f\n", i, kind, placed[i].start.x,
                placed[i].start.y, placed[i].start.z, placed[i].end.x, placed[i].end.y, placed[i].end.z);
  }
}

// Where the vehicle comes down after each jump (a quarter of a second or more with no wheel on the
// road): the straight piece of road under it, how far along it and how far right of its centre line. A
// landing that comes near the road's edge shows here before it costs a life somewhere in the sweep.
class Touchdowns {
 public:
  explicit Touchdowns(const LevelRecipe& recipe) : recipe_(recipe), placed_(LevelContent::LayOut(recipe)) {}

  void Frame() {
    auto* vehicle = FindObjectOfType<VehicleController>();
    if (!vehicle) return;
    const Vector3 p = vehicle->transform().position();
    // A respawn moves the vehicle far in one frame: its first contact after that is no landing.
    if (std::hypot(p.x - last_.x, p.z - last_.z) > 5) airFrames_ = kNotDriving;
    last_ = p;
    if (vehicle->groundedWheels() == 0) {
      ++airFrames_;
      return;
    }
    if (airFrames_ >= 15) Print(p);
    airFrames_ = 0;
  }

 private:
  void Print(const Vector3& p) const {
    for (std::size_t i = 0; i < placed_.size(); ++i) {
      const LevelContent::SegmentPlacement& s = placed_[i];
      const TrackSegment::Kind kind = recipe_.segments[i].kind;
      if (kind == TrackSegment::Kind::Curve || kind == TrackSegment::Kind::Loop) continue;
      const Vector3 forward = LevelContent::Forward(s.heading), right = LevelContent::Right(s.heading);
      const Vector3 d = p - s.start;
      const float along = d.x * forward.x + d.z * forward.z, across = d.x * right.x + d.z * right.z;
      const float length = std::hypot(s.end.x - s.start.x, s.end.z - s.start.z);
      if (along < 0 || along > length || std::abs(across) > recipe_.roadWidth) continue;
      std::printf("LANDING %zu %s %.1f %+.1f %.1f\n", i, KindName(kind), along, across, recipe_.roadWidth / 2);
      return;
    }
  }

  static const char* KindName(TrackSegment::Kind kind) {
    for (const LevelContent::SegmentKind& k : LevelContent::SegmentKinds())
      if (k.kind == kind) return k.name;
    return "?";
  }

  const LevelRecipe& recipe_;
  std::vector<LevelContent::SegmentPlacement> placed_;
  // Frames with no wheel on the road since the last contact; the drop of the spawn is no landing either.
  static constexpr int kNotDriving = -1000;
  Vector3 last_{0, 0, 0};
  int airFrames_ = kNotDriving;
};

Outcome Drive(int sceneIndex, const std::function<void()>& eachFrame = {}) {
  ResetGlobalState();
  app::RegisterLevelTestScenes();
  Outcome out;
  const int observer =
      PhysicsWorld::Get().AddTriggerObserver([&](const Collider& self, const Collider& other, TriggerPhase phase) {
        if (phase == TriggerPhase::Stay || !self.GetComponentInParent<VehicleController>()) return;
        out.events.push_back(std::to_string(Time::frameCount()) + " " + other.gameObject().name + " " +
                             TriggerPhaseName(phase));
      });
  const auto began = std::chrono::steady_clock::now();
  Engine::Get().LoadSceneImmediately(sceneIndex);
  Autopilot::SetOn(true);
  auto* run = FindObjectOfType<app::LevelTestRun>();
  // A level ends at its finish; the free-drive map, which has none, after a minute (once round).
  const int frames = run && run->timeLimit > 0 ? 60 * (run->timeLimit + 30) : 60 * 60;
  int frame = 0;
  // SWEEP_TRACE=N: every N frames where the vehicle is, how fast, which way is up and what it presses.
  const char* traceText = std::getenv("SWEEP_TRACE");
  const int trace = traceText ? std::max(1, std::atoi(traceText)) : 0;
  for (; run && frame < frames && !run->complete && !run->failed && !run->outOfTime; ++frame) {
    Engine::Get().Tick(1.0 / 60);
    if (trace && frame % trace == 0) Trace(frame);
    if (eachFrame) eachFrame();
  }
  out.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  out.gameSeconds = frame / 60.0;
  if (run) {
    out.ran = true;
    out.complete = run->complete;
    out.failed = run->failed;
    out.outOfTime = run->outOfTime;
    out.lives = run->lives;
    out.coins = run->coins;
    out.timeLimit = run->timeLimit;
    out.seconds = run->endTime - run->startTime;
    const Vector3 p = run->transform().position();
    char where[96];
    std::snprintf(where, sizeof where, "end %.6f %.6f %.6f", p.x, p.y, p.z);
    out.events.emplace_back(where);
  }
  PhysicsWorld::Get().RemoveTriggerObserver(observer);
  ResetGlobalState();
  return out;
}

// Every fall with what came before it, and what happened last.
std::string WhatWentWrong(const std::vector<std::string>& events) {
  std::string last;
  for (std::size_t i = 0; i < events.size(); ++i)
    if (events[i].find("FailZone enter") != std::string::npos)
      last += "\n  fell after " + events[i > 2 ? i - 3 : 0] + ", " + events[i > 1 ? i - 2 : 0] + ", " +
              events[i > 0 ? i - 1 : 0] + ": " + events[i];
  for (std::size_t i = events.size() > 12 ? events.size() - 12 : 0; i < events.size(); ++i) last += "\n  " + events[i];
  return last;
}

}  // namespace

class LevelAutopilotScene : public EngineTest {};

TEST_F(LevelAutopilotScene, ItDrivesOnlyThroughTheOnScreenButtons) {
  app::RegisterLevelTestScenes();
  Engine::Get().LoadSceneImmediately(app::kLevelTestFirstScene + 3);
  GameObject* buttons = Find("DrivingControls");
  ASSERT_TRUE(buttons);
  buttons->SetActive(false);
  Autopilot::SetOn(true);
  EXPECT_TRUE(Autopilot::IsOn());
  RunFor(3);
  auto* vehicle = FindObjectOfType<VehicleController>();
  EXPECT_LT(vehicle->speed(), 2);  // no buttons, no driving
  EXPECT_EQ(DrivingInput::gas, 0);
  buttons->SetActive(true);
  RunFor(3);
  EXPECT_GT(vehicle->speed(), 20);
  Autopilot::SetOn(false);
  RunFor(0.1);
  EXPECT_FALSE(Autopilot::IsOn());
  EXPECT_TRUE(UI::ButtonsPressBoundTo(Autopilot::kGas).front()->isPressed() == false);
}

// A respawn puts the vehicle back along the line; the autopilot picks the line up there and drives on.
TEST_F(LevelAutopilotScene, ItFindsTheLineAgainAfterTheVehicleIsPutBack) {
  app::RegisterLevelTestScenes();
  Engine::Get().LoadSceneImmediately(app::kLevelTestFirstScene + 3);
  Autopilot::SetOn(true);
  auto* run = FindObjectOfType<app::LevelTestRun>();
  RunFor(15);
  ASSERT_TRUE(run->started);
  ASSERT_FALSE(run->complete);
  ASSERT_TRUE(PlaceVehicleBefore("CarStop", 5));
  for (int i = 0; i < 60 * 60 && !run->complete; ++i) Frames(1);
  EXPECT_TRUE(run->complete);
  EXPECT_EQ(run->lives, 2);
  EXPECT_FALSE(PlaceVehicleBefore("NoSuchGate"));
}

// A vehicle dropped on its roof lies there a moment, then the gameplay's stabiliser turns it back onto its
// wheels where it lies, and the autopilot drives on.
TEST_F(LevelAutopilotScene, AVehicleOnItsRoofIsTurnedBackOntoItsWheels) {
  app::RegisterLevelTestScenes();
  Engine::Get().LoadSceneImmediately(app::kLevelTestFirstScene + 3);
  RunFor(0.5);
  auto* vehicle = FindObjectOfType<VehicleController>();
  const Transform& t = vehicle->transform();
  const Vector3 at = t.position();
  vehicle->rigidbody()->Teleport(at + Vector3(0, 2, 0),
                                 t.rotation() * glm::angleAxis(glm::pi<float>(), Vector3(0, 0, 1)));
  RunFor(1.2);
  EXPECT_LT(t.up().y, -0.8f) << "still on its roof";
  RunFor(4);
  EXPECT_GT(t.up().y, 0.9f);
  EXPECT_LT(glm::length(t.position() - at), 4) << "got up where it lay";
  Autopilot::SetOn(true);
  RunFor(4);
  EXPECT_GT(vehicle->speed(), 20);
}

namespace {
// The HUD's side of a boost-pointer pad: its boost press lets the game run on.
class PointerPad : public Behaviour {
 public:
  int presses = 0;
  PointerPad() {
    Expose("OnPress_NOS", std::function<void()>([this] {
             ++presses;
             Time::SetTimeScale(1);
           }));
    Expose("OnRelease_NOS", std::function<void()>([] {}));
  }
};
}  // namespace

TEST_F(LevelAutopilotScene, ABoostPointerPadIsAnsweredWithABoostPress) {
  app::RegisterLevelTestScenes();
  Engine::Get().LoadSceneImmediately(app::kLevelTestFirstScene + 3);
  Find("NOS")->SetActive(false);
  auto* pad = CreateGameObject("Pad")->AddComponent<PointerPad>();
  GameObject* canvas = UI::MakeCanvas("PointerCanvas", 20);
  UI::MakeButton(&canvas->transform(), "Boost", UI::Placement::Centered({0, 0}, {200, 200}), "BOOST", nullptr, "")
      ->BindPress(pad, "OnPress_NOS", "OnRelease_NOS");
  Autopilot::SetOn(true);
  Frames(2);
  EXPECT_EQ(pad->presses, 0);
  Time::SetTimeScale(0.0001f);
  Frames(3);
  EXPECT_EQ(pad->presses, 1);
  EXPECT_EQ(Time::timeScale(), 1);
}

// One test a level, so CI names the level that fails and runs them side by side. Each reports its time
// left and how much faster than real time it ran (measured, never asserted).
struct ShippedLevel {
  int mode, index;
};

class LevelDrive : public ::testing::TestWithParam<ShippedLevel> {};

TEST_P(LevelDrive, IsFinishedInTimeWithALifeLeftAndTheSameEveryRun) {
  const auto [mode, index] = GetParam();
  const int scene = app::kLevelTestFirstScene + mode * 20 + index;
  const Outcome first = Drive(scene);
  ASSERT_TRUE(first.ran) << "no level test run (is there a level file?)";
  EXPECT_TRUE(first.complete) << "not finished; last:" << WhatWentWrong(first.events);
  EXPECT_GE(first.lives, 1);
  EXPECT_GT(first.coins, 0);
  const Outcome second = Drive(scene);
  EXPECT_EQ(first.events, second.events) << "ran differently the second time";
  EXPECT_EQ(first.coins, second.coins);
  std::printf("%s: %.1f s of %d (%.0f %% left), %d lives, %d coins; %.1f s of game time in %.2f s (%.0fx)\n",
              app::LevelTestSceneName(mode, index).c_str(), first.seconds, first.timeLimit,
              100 * (1 - first.seconds / std::max(first.timeLimit, 1)), first.lives, first.coins, first.gameSeconds,
              first.wallSeconds, first.gameSeconds / std::max(first.wallSeconds, 1e-6));
}

// Every level file there is (ShippedLevelsHaveTwoLivesAndARacingLine asks for twenty a mode).
std::vector<ShippedLevel> EveryLevel() {
  std::vector<ShippedLevel> levels;
  for (int mode = 0; mode < 2; ++mode)
    for (int index = 0; index < static_cast<int>(LevelContent::LevelFiles(mode).size()); ++index)
      levels.push_back({mode, index});
  return levels;
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelDrive, ::testing::ValuesIn(EveryLevel()),
                         [](const ::testing::TestParamInfo<ShippedLevel>& level) {
                           char name[32];
                           std::snprintf(name, sizeof name, "%s%02d", level.param.mode == 0 ? "Korvex" : "Talsorn",
                                         level.param.index);
                           return std::string(name);
                         });

TEST(LevelDriveFree, TheFreeDriveMapsLoopIsDrivenRoundWithEveryCoin) {
  const Outcome first = Drive(app::kLevelTestFreeScene);
  EXPECT_EQ(first.coins, 200);  // the ten coins on the loop's back straight
  EXPECT_EQ(first.lives, 3);
  // Round and back where it began: the road is a closed loop and the line ends at its start.
  float x = 1e9f, y = 1e9f, z = 1e9f;
  ASSERT_FALSE(first.events.empty());
  std::sscanf(first.events.back().c_str(), "end %f %f %f", &x, &y, &z);
  EXPECT_LT(std::hypot(x, z), 15) << first.events.back();
  EXPECT_TRUE(std::any_of(first.events.begin(), first.events.end(),
                          [](const std::string& e) { return e.find("RotatingRamp enter") != std::string::npos; }));
  EXPECT_EQ(first.events, Drive(app::kLevelTestFreeScene).events);
}

// The sweep (tools/vehicle-sweep, `make sweep`): the garage vehicle SWEEP_VEHICLE through the level test
// SWEEP_LEVEL ("MODE-INDEX" or "free"), printed as one row of its table. 27 vehicles by 41 levels is far
// too heavy for CI, so it only runs when asked for.
TEST(LevelSweep, DISABLED_OneVehicleOnOneLevel) {
  const char* vehicleText = std::getenv("SWEEP_VEHICLE");
  const char* level = std::getenv("SWEEP_LEVEL");
  if (!vehicleText || !level) GTEST_SKIP() << "set SWEEP_VEHICLE and SWEEP_LEVEL";
  ContentError error;
  const auto catalogue = VehicleCatalogue::Load(&error);
  ASSERT_TRUE(catalogue) << error.Message();
  const std::size_t vehicle = std::strtoul(vehicleText, nullptr, 10);
  ASSERT_LT(vehicle, catalogue->size());
  int mode = 0, index = 0;
  const bool free = std::string(level) == "free";
  ASSERT_TRUE(free || std::sscanf(level, "%d-%d", &mode, &index) == 2) << level;
  app::SetLevelTestVehicle(catalogue->vehicles()[vehicle].file);
  const Result<LevelRecipe> recipe = free ? LevelContent::LoadFreeMap() : LevelContent::LoadRecipe(mode, index);
  ASSERT_TRUE(recipe) << recipe.error();
  if (std::getenv("SWEEP_TRACE")) PrintSegments(recipe);
  Touchdowns touchdowns(*recipe);
  const Outcome o = Drive(free ? app::kLevelTestFreeScene : app::kLevelTestFirstScene + mode * 20 + index,
                          [&] { touchdowns.Frame(); });
  app::SetLevelTestVehicle("vehicles/sedan.json");
  ASSERT_TRUE(o.ran) << level;
  // The free-drive map has no finish: it is done when the vehicle is back where the loop began.
  std::string result = o.complete ? "complete" : o.failed ? "failed" : o.outOfTime ? "outoftime" : "stuck";
  int timeLeft = static_cast<int>(o.timeLimit - o.seconds);
  if (free) {
    float x = 1e9f, y = 1e9f, z = 1e9f;
    std::sscanf(o.events.back().c_str(), "end %f %f %f", &x, &y, &z);
    result = std::hypot(x, z) < 15 ? "complete" : "stuck";
    timeLeft = 0;
  }
  if (std::getenv("SWEEP_VERBOSE")) std::printf("%s\n", WhatWentWrong(o.events).c_str());
  std::printf("SWEEP %zu %s %s %d %d\n", vehicle, level, result.c_str(), o.lives, o.complete || free ? timeLeft : 0);
}
