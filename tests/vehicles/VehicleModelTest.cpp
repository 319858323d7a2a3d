// The shipped vehicles: each a display model of its own, attribute bars that follow the physics, prices
// that rise with them, and wheels that turn, steer and ride the suspension.
#include <algorithm>
#include <cmath>
#include <set>

#include "gameplay/VehicleTemplates.h"
#include "gameplay/VehicleTriggerHandler.h"
#include "physics/PhysicsFixture.h"
#include "platform/Resources.h"
#include "platform/render/Render.h"
#include "platform/vehicle/VehicleCatalogue.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleDescription.h"

using namespace engine;

namespace {

std::vector<VehicleDescription> Shipped(const VehicleCatalogue& catalogue) {
  std::vector<VehicleDescription> out;
  for (const VehicleCatalogueEntry& e : catalogue.vehicles()) {
    ContentError error;
    auto d = VehicleDescription::Load(e.file, &error);
    EXPECT_TRUE(d) << error.Message();
    out.push_back(d ? *d : VehicleDescription::Default());
  }
  return out;
}

int Count(const VehicleDescription& d, ModelPart::Role role) {
  int n = 0;
  for (const ModelPart& p : d.model) n += p.role == role ? (p.mirror ? 2 : 1) : 0;
  return n;
}

}  // namespace

TEST(ShippedVehicles, AreTwentySevenDistinctModelsWithPaintGlassAndLamps) {
  ContentError error;
  const auto catalogue = VehicleCatalogue::Load(&error);
  ASSERT_TRUE(catalogue) << error.Message();
  ASSERT_EQ(catalogue->size(), 27u);
  const auto all = Shipped(*catalogue);
  std::set<std::string> looks;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const VehicleDescription& d = all[i];
    SCOPED_TRACE(catalogue->vehicles()[i].file);
    EXPECT_GE(d.model.size(), 8u) << "a box is not a vehicle";
    EXPECT_GE(Count(d, ModelPart::Role::Paint), 1);
    EXPECT_GE(Count(d, ModelPart::Role::Headlight), 2);
    EXPECT_GE(Count(d, ModelPart::Role::Taillight), 2);
    std::set<MeshKind> meshes;
    for (const ModelPart& p : d.model) meshes.insert(p.mesh);
    EXPECT_GE(meshes.size(), 2u) << "one kind of mesh only";
    // Every part lies near the chassis box, so nothing floats off the vehicle.
    const Vector3 reach = d.chassisSize * 0.5f + Vector3(0.6f, 1.8f, 0.6f);
    for (const ModelPart& p : d.model)
      for (int a = 0; a < 3; ++a) EXPECT_LE(std::abs(p.position[a] - d.chassisCenter[a]), reach[a]) << a;
    // No two vehicles share a model and a paint.
    nlohmann::json look = nlohmann::json::array({d.bodyColor.r, d.bodyColor.g, d.bodyColor.b, d.model.size()});
    for (const ModelPart& p : d.model) look.push_back({p.position.x, p.position.y, p.position.z, p.size.z});
    EXPECT_TRUE(looks.insert(look.dump()).second) << "looks like another vehicle";
  }
}

TEST(ShippedVehicles, PricesRiseWithTheAttributeBars) {
  ContentError error;
  const auto catalogue = VehicleCatalogue::Load(&error);
  ASSERT_TRUE(catalogue) << error.Message();
  const auto all = Shipped(*catalogue);
  const auto quality = [&](std::size_t i) {
    const AttributeBars b = AttributeBarsOf(all[i]);
    return (b.speed + b.accel + b.brake) / 3;
  };
  EXPECT_EQ(catalogue->vehicles()[0].cost, 0) << "the free-drive vehicle is open from the start";
  // Vehicle 0 is given, not bought; among the rest a clearly better vehicle never costs less.
  for (std::size_t i = 1; i < all.size(); ++i)
    for (std::size_t j = 1; j < all.size(); ++j)
      if (quality(i) > quality(j) + 0.02f) {
        EXPECT_GT(catalogue->vehicles()[i].cost, catalogue->vehicles()[j].cost)
            << catalogue->vehicles()[i].name << " against " << catalogue->vehicles()[j].name;
      }
}

TEST(AttributeBars, FollowTopSpeedPullAndBrakesWithinTheTyresGrip) {
  struct Case {
    const char* what;
    float mass, torque, brake, top, grip;
    bool allDriven;
    AttributeBars expected;
  };
  // Four wheels of 0.5 m; g = 9.81.
  const Case cases[] = {
      {"plain", 1000, 2000, 1000, 130, 2, false, {0.5f, 4.0f / 8, 8.0f / 25}},
      {"pull capped by grip", 1000, 20000, 1000, 130, 0.5f, false, {0.5f, 0.5f * 9.81f / 8, 0.5f * 9.81f / 25}},
      {"brakes capped by grip", 1000, 2000, 100000, 130, 2, true, {0.5f, 4.0f / 8, 2 * 9.81f / 25}},
      {"heavier pulls less", 2000, 2000, 1000, 130, 2, false, {0.5f, 2.0f / 8, 4.0f / 25}},
      {"bars stop at full", 500, 2000, 1000, 400, 2, false, {1, 1, 16.0f / 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VehicleDescription d = VehicleDescription::Default();
    for (WheelDescription& w : d.wheels) {
      w.radius = 0.5f;
      w.drive = c.allDriven || w.name.rfind("Rear", 0) == 0;
    }
    d.mass = c.mass;
    d.tuning.engineTorque = c.torque;
    d.tuning.brakeTorque = c.brake;
    d.tuning.maxspeed = c.top;
    d.tuning.friction = c.grip;
    const AttributeBars b = AttributeBarsOf(d);
    EXPECT_NEAR(b.speed, c.expected.speed, 1e-4f);
    EXPECT_NEAR(b.accel, c.expected.accel, 1e-4f);
    EXPECT_NEAR(b.brake, c.expected.brake, 1e-4f);
  }
  // Only the driven wheels carry the pull: small driven wheels pull harder.
  VehicleDescription d = VehicleDescription::Default();
  d.mass = 1000;
  d.tuning.engineTorque = 2000;
  for (WheelDescription& w : d.wheels) w.radius = w.drive ? 0.25f : 1.0f;
  EXPECT_NEAR(AttributeBarsOf(d).accel, 1, 1e-4f);
}

TEST(VehicleModel, DamagedPartsSayWhereAndWhat) {
  const std::string head = R"({"name": "A", "mass": 900, "chassis": {"center": [0, 0.7, 0], "size": [1.8, 0.8, 4]},
      "wheels": [{"position": [-1, 0.3, 1], "radius": 0.3, "steer": true}, {"position": [1, 0.3, -1], "radius": 0.3, "drive": true}],
      "engine": {"torque": 2000, "brakeTorque": 2000, "maxSpeed": 150, "reverseSpeed": 20}, )";
  struct Case {
    std::string model, where, what;
  };
  const Case cases[] = {
      {R"([])", "/model", "expected from 1"},
      {R"([{"mesh": "cone", "position": [0, 1, 0], "size": [1, 1, 1]}])", "/model/0/mesh",
       "'cone' is none of box, chamfer, wedge, frustum, cylinder, sphere"},
      {R"([{"role": "chrome", "position": [0, 1, 0], "size": [1, 1, 1]}])", "/model/0/role", "'chrome' is none of"},
      {R"([{"position": [0, 1, 0]}])", "/model/0/size", "missing"},
      {R"([{"position": [0, 1, 0], "size": [1, 0, 1]}])", "/model/0/size", "at least 0.005 m"},
      {R"([{"position": [0, 1, 30], "size": [1, 1, 1]}])", "/model/0/position", "within 20 m"},
      {R"([{"position": [0, 1, 0], "size": [1, 1, 1], "rotation": [0, 400, 0]}])", "/model/0/rotation", "±360"},
      {R"([{"position": [0, 1, 0], "size": [1, 1, 1], "color": [1, 0, 0]}])", "/model/0/color",
       "not a key of a model part"},
      {R"([{"position": [0, 1, 0], "size": [1, 1, 1], "colour": [2, 0, 0]}])", "/model/0/colour/0", "from 0 to 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    ContentError error;
    EXPECT_FALSE(VehicleDescription::FromJson(nlohmann::json::parse(head + R"("model": )" + c.model + "}"),
                                              "vehicles/x.json", &error));
    EXPECT_EQ(error.where, c.where);
    EXPECT_NE(error.what.find(c.what), std::string::npos) << error.what;
  }
  // Without a model the chassis gives a plain one.
  ContentError error;
  const auto plain = VehicleDescription::FromJson(nlohmann::json::parse(head + R"("downForce": 1})"), "x", &error);
  ASSERT_TRUE(plain) << error.Message();
  EXPECT_FALSE(plain->model.empty());
}

TEST_F(PhysicsTest, TheModelIsBuiltFromItsPartsWithMirrorsLampsFirstAndRoleColours) {
  VehicleDescription d = VehicleDescription::Default();
  d.bodyColor = {0.1f, 0.2f, 0.9f, 1};
  const auto part = [](MeshKind mesh, ModelPart::Role role, Vector3 at, Vector3 size) {
    ModelPart p;
    p.mesh = mesh;
    p.role = role;
    p.position = at;
    p.size = size;
    return p;
  };
  const ModelPart paint = part(MeshKind::ChamferBox, ModelPart::Role::Paint, {0, 0.6f, 0}, {1.6f, 0.5f, 4});
  ModelPart mirror = part(MeshKind::Wedge, ModelPart::Role::Accent, {0.5f, 1, 1}, {0.2f, 0.2f, 0.2f});
  mirror.rotation = {0, 30, 10};
  mirror.mirror = true;
  ModelPart sign = part(MeshKind::Box, ModelPart::Role::Headlight, {0, 1.4f, 0}, {0.5f, 0.1f, 0.2f});
  sign.colour = Color{1, 0.5f, 0, 1};
  d.model = {paint, mirror, sign};
  GameObject* root = CreateGameObject("Car");
  GameObject* body = BuildBodyModel(&root->transform(), d);
  const auto renderers = body->GetComponentsInChildren<MeshRenderer>();
  ASSERT_EQ(renderers.size(), 4u);
  // The lamp comes first (the garage lights the first renderer); its glow is its own colour.
  EXPECT_EQ(renderers[0]->material().color.g, 0.5f);
  EXPECT_GT(renderers[0]->material().emissionColor.r, 0.5f);
  EXPECT_EQ(renderers[1]->mesh, MeshKind::ChamferBox);
  EXPECT_EQ(renderers[1]->material().color.b, 0.9f);
  EXPECT_EQ(renderers[1]->material().emissionColor.r, 0);
  const Transform& left = renderers[2]->transform();
  const Transform& right = renderers[3]->transform();
  EXPECT_EQ(renderers[2]->material().color.r, d.accentColor.r);
  EXPECT_FLOAT_EQ(right.localPosition().x, -left.localPosition().x);
  EXPECT_FLOAT_EQ(right.localPosition().z, left.localPosition().z);
  // The mirror image turns the other way.
  const Vector3 l = left.localRotation() * Vector3(1, 0, 0), r = right.localRotation() * Vector3(1, 0, 0);
  EXPECT_NEAR(l.x, r.x, 1e-4f);
  EXPECT_NEAR(l.y, -r.y, 1e-4f);
  EXPECT_NEAR(l.z, -r.z, 1e-4f);
}

// The controller moves each wheel's model: it spins with the speed, the front ones steer, and every one
// rides up and down with its spring.
TEST_F(PhysicsTest, WheelModelsSpinSteerAndFollowTheSuspension) {
  Ground();
  VehicleController* v = BuildVehicle(*CreateGameObject("Car"), VehicleDescription::Default());
  Seconds(1);
  auto wheels = v->gameObject().GetComponentsInChildren<WheelCollider>();
  ASSERT_EQ(wheels.size(), 4u);
  const auto localOf = [&](WheelCollider* w) {
    return v->transform().InverseTransformPoint(w->model->transform().position());
  };
  std::vector<float> restY;
  for (WheelCollider* w : wheels) {
    ASSERT_TRUE(w->model);
    EXPECT_TRUE(w->model->transform().Find("Rim"));
    EXPECT_TRUE(w->model->transform().Find("SpokeA"));
    // Loaded, the spring is shorter than at rest: the wheel sits higher in the body than its place.
    restY.push_back(localOf(w).y);
    EXPECT_GT(restY.back(), w->transform().localPosition().y + 0.005f);
  }
  const Quaternion before = wheels[2]->model->transform().rotation();
  DrivingInput::gas = 1;
  DrivingInput::steer = 1;
  Seconds(1);
  // Spinning: the rear wheel's model has turned about its axle.
  EXPECT_LT(std::abs(glm::dot(before, wheels[2]->model->transform().rotation())), 0.999f);
  for (WheelCollider* w : wheels) {
    const Vector3 forward =
        glm::inverse(v->transform().rotation()) * (w->model->transform().rotation() * Vector3(1, 0, 0));
    // The axle of a steered wheel points away from the body's side axis; a fixed one does not.
    if (w->steer)
      EXPECT_GT(std::abs(forward.z), 0.2f) << w->gameObject().name;
    else
      EXPECT_LT(std::abs(forward.z), 0.02f) << w->gameObject().name;
  }
  // In the air the springs stretch out: the wheels hang lower than when they carried the body.
  DrivingInput::gas = 0;
  DrivingInput::steer = 0;
  v->rigidbody()->Teleport(v->transform().position() + Vector3(0, 5, 0), v->transform().rotation());
  Steps(3);
  for (std::size_t i = 0; i < wheels.size(); ++i) EXPECT_LT(localOf(wheels[i]).y, restY[i] - 0.01f);
}

// Each vehicle index spawns its own vehicle: its whole look under `realCar` (so the flip show can hide
// it), and only vehicle 0 with the flip show's four models, each a full copy with wheels.
TEST_F(PhysicsTest, EveryTemplateCarriesItsLookUnderRealCarAndVehicleZeroTheFlipModels) {
  RegisterVehicleTemplates();
  ContentError error;
  const auto catalogue = VehicleCatalogue::Load(&error);
  ASSERT_TRUE(catalogue) << error.Message();
  std::set<float> masses;
  for (int i = 0; i < 27; ++i) {
    SCOPED_TRACE(i);
    GameObject* car = Resources::Instantiate("Prefabs/Vehicles/" + std::to_string(i));
    ASSERT_NE(car, nullptr);
    const auto d = VehicleDescription::Load(catalogue->vehicles()[static_cast<std::size_t>(i)].file, &error);
    ASSERT_TRUE(d) << error.Message();
    EXPECT_EQ(car->GetComponent<Rigidbody>()->mass, d->mass);
    masses.insert(d->mass);
    auto* triggers = car->GetComponent<VehicleTriggerHandler>();
    ASSERT_NE(triggers, nullptr);
    ASSERT_TRUE(triggers->realCar);
    Transform& look = triggers->realCar->transform();
    EXPECT_TRUE(look.Find("Body"));
    for (WheelCollider* w : car->GetComponentsInChildren<WheelCollider>())
      EXPECT_EQ(w->model->transform().parent(), &look) << w->gameObject().name;
    // Nothing drawn is left outside realCar but the boost flame and the flip show.
    for (MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>(true)) {
      const Transform* t = &r->transform();
      while (t->parent() && t->parent() != &car->transform()) t = t->parent();
      const std::string& top = t->gameObject().name;
      EXPECT_TRUE(top == "realCar" || top == "NosParticales" || top == "flipCar") << top;
    }
    EXPECT_EQ(static_cast<bool>(triggers->flipCar), i == 0);
    if (i == 0) {
      Transform& flip = triggers->flipCar->transform();
      ASSERT_EQ(flip.childCount(), 4);
      for (Transform* model : flip.children()) {
        EXPECT_FALSE(model->gameObject().activeSelf());
        EXPECT_TRUE(model->Find("Body"));
        EXPECT_EQ(model->gameObject().GetComponentsInChildren<MeshRenderer>(true).size(),
                  look.gameObject().GetComponentsInChildren<MeshRenderer>(true).size());
      }
    }
    Destroy(car);
    Frames(1);
  }
  EXPECT_GE(masses.size(), 20u) << "light buggies to heavy trucks";
}
