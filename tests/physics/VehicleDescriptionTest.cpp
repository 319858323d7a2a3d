// Vehicle descriptions and the catalogue: every shipped vehicle loads; damaged files give one clear message.
#include <cmath>

#include "physics/PhysicsFixture.h"
#include "platform/vehicle/VehicleCatalogue.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleDescription.h"

using namespace engine;

// Every catalogue entry goes through the whole chain: its description is read, built into a car on
// fresh ground and driven with full gas. The scope trace names the vehicle file in any failure,
// since the same checks run for each entry.
TEST_F(PhysicsTest, EveryCatalogueVehicleLoadsAndDrives) {
  ContentError error;
  const auto catalogue = VehicleCatalogue::Load(&error);
  ASSERT_TRUE(catalogue) << error.Message();
  EXPECT_GE(catalogue->size(), 4u);
  for (const VehicleCatalogueEntry& entry : catalogue->vehicles()) {
    SCOPED_TRACE(entry.file);
    auto d = VehicleDescription::Load(entry.file, &error);
    ASSERT_TRUE(d) << error.Message();
    EXPECT_FALSE(d->name.empty());
    // Each one stands on its wheels and drives off.
    Engine::Reset();
    // Inputs are static and outlive a pass of the loop. Cleared here, the gas set for the previous
    // vehicle cannot move this one during its settling second.
    DrivingInput::Reset();
    Ground();
    VehicleController* v = BuildVehicle(*CreateGameObject("Car"), *d);
    Seconds(1);
    // Compared with the wheel count of the vehicle's own file, so the check also holds for a
    // vehicle that does not have four wheels.
    EXPECT_EQ(v->groundedWheels(), static_cast<int>(d->wheels.size()));
    DrivingInput::gas = 1;
    Seconds(2);
    EXPECT_GT(v->forwardSpeed(), 15);
    // The y of the up vector is the cosine of the tilt: 0.95 allows about 18 degrees, enough for
    // squat under gas but not for a car on its side.
    EXPECT_NEAR(v->transform().up().y, 1, 0.05f);
  }
}

namespace {
// A catalogue of `count` vehicles named V0, V1, ... built from two shipped files; `first` replaces entry 0.
std::string CatalogueOf(std::size_t count, const std::string& first = "") {
  std::string list;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) list += ", ";
    // Entry 1, for example, becomes name V1, cost 100 and file buggy.json; even entries use
    // sedan.json. Names differ and costs are never negative, so a fault can only come from the
    // count or from `first`.
    list += i == 0 && !first.empty()
                ? first
                : R"({"name": "V)" + std::to_string(i) + R"(", "cost": )" + std::to_string(100 * i) + R"(, "file": ")" +
                      (i % 2 ? "buggy.json" : "sedan.json") + "\"}";
  }
  return R"({"vehicles": [)" + list + "]}";
}
}  // namespace

TEST_F(PhysicsTest, DamagedCataloguesSayWhereAndWhat) {
  struct Case {
    std::string json;
    std::string where;
    std::string what;
  };
  // Apart from the empty list, each case changes either the count or entry 0 of an otherwise good
  // catalogue. In the duplicate case entry 0 takes the name V1, so the clash is reported at entry
  // 1, where the name is met for the second time.
  const Case cases[] = {
      {R"({"vehicles": []})", "/vehicles", "expected from 1"},
      {CatalogueOf(26), "/vehicles", "expected 27 vehicles, one for each vehicle index, not 26"},
      {CatalogueOf(28), "/vehicles", "not 28"},
      {CatalogueOf(27, R"({"name": "V1", "cost": 0, "file": "sedan.json"})"), "/vehicles/1/name", "appears twice"},
      // The bars come from the vehicle file; a catalogue that still lists them would drift from it.
      {CatalogueOf(27, R"({"name": "A", "cost": 5, "speed": 0.5, "file": "sedan.json"})"), "/vehicles/0/speed",
       "not a key of a catalogue entry"},
      {CatalogueOf(27, R"({"name": "A", "cost": -1, "file": "sedan.json"})"), "/vehicles/0/cost", "must be from"},
      {CatalogueOf(27, R"({"name": "A", "cost": 5})"), "/vehicles/0/file", "missing"},
      {CatalogueOf(27, R"({"name": "A", "cost": 5, "file": "tank.json"})"), "/vehicles/0/file",
       "no vehicle file vehicles/tank.json"},
      {CatalogueOf(27, R"({"name": "A", "cost": 5, "file": "../skies.json"})"), "/vehicles/0/file",
       "beside the catalogue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // A new error for each case, so a message left by an earlier one cannot satisfy the checks.
    ContentError error;
    EXPECT_FALSE(VehicleCatalogue::FromJson(nlohmann::json::parse(c.json), "vehicles/catalogue.json", &error));
    EXPECT_EQ(error.file, "vehicles/catalogue.json");
    EXPECT_EQ(error.where, c.where);
    // The place must match exactly, but only a part of the message is compared, so its wording can
    // grow without breaking the test.
    EXPECT_NE(error.what.find(c.what), std::string::npos) << error.what;
  }
  // The order of the file is the vehicle index.
  ContentError error;
  // The same generator without a replacement must load, which shows that the cases above fail for
  // their own fault and not for the generated entries.
  const auto all =
      VehicleCatalogue::FromJson(nlohmann::json::parse(CatalogueOf(27)), "vehicles/catalogue.json", &error);
  ASSERT_TRUE(all) << error.Message();
  ASSERT_EQ(all->size(), 27u);
  EXPECT_EQ(all->vehicles()[1].name, "V1");
  // Entry 26 costs 100 * 26 = 2600.
  EXPECT_EQ(all->vehicles()[26].cost, 2600);
  // The entry says only buggy.json; the folder comes from the catalogue path passed in.
  EXPECT_EQ(all->vehicles()[1].file, "vehicles/buggy.json");
}

TEST_F(PhysicsTest, DamagedVehicleDescriptionsSayWhereAndWhat) {
  // These fragments are valid and carry no outer commas, so each case can join them in any order
  // and swap one for a broken part. Two wheels are the fewest accepted, and one of them has to
  // drive.
  const std::string wheels =
      R"("wheels": [{"position": [-1, 0.3, 1], "radius": 0.3, "steer": true},
                    {"position": [1, 0.3, -1], "radius": 0.3, "drive": true}])";
  const std::string engineOk =
      R"("engine": {"torque": 2000, "brakeTorque": 2000, "maxSpeed": 150, "reverseSpeed": 20})";
  const std::string chassis = R"("chassis": {"center": [0, 0.7, 0], "size": [1.8, 0.8, 4]})";
  struct Case {
    std::string json;
    std::string where;
    std::string what;
  };
  // The case with the torque "lots" also lacks reverseSpeed, which the next case shows to be
  // required; the error must still name the torque. The misspelt boost key must be refused, not
  // skipped, or a typing slip would silently leave the default in place.
  const Case cases[] = {
      {"{\"name\": \"A\", " + chassis + ", " + wheels + ", " + engineOk + "}", "/mass", "missing"},
      {"{\"name\": \"A\", \"mass\": -5, " + chassis + ", " + wheels + ", " + engineOk + "}", "/mass", "must be from"},
      {"{\"name\": \"A\", \"mass\": 900, " + chassis + ", " + engineOk +
           R"(, "wheels": [{"position": [0, 0, 1], "radius": 0.3}, {"position": [0, 0, -1], "radius": 0.3}]})",
       "/wheels", "no wheel has \"drive\""},
      {"{\"name\": \"A\", \"mass\": 900, " + chassis + ", " + engineOk +
           R"(, "wheels": [{"position": [0, 0, 1], "radius": 9, "drive": true}, {"position": [0, 0, -1], "radius": 0.3}]})",
       "/wheels/0/radius", "must be from"},
      {"{\"name\": \"A\", \"mass\": 900, " + chassis + ", " + engineOk + R"(, "wheels": []})", "/wheels",
       "expected from 2"},
      {"{\"name\": \"A\", \"mass\": 900, " + wheels + ", " + engineOk +
           R"(, "chassis": {"center": [0, 0.7, 0], "size": [1.8, 0.8, 400]}})",
       "/chassis/size", "within 20 m"},
      {"{\"name\": \"A\", \"mass\": 900, " + chassis + ", " + wheels + R"(, "engine": {"torque": "lots"}})",
       "/engine/torque", "expected a number"},
      {"{\"name\": \"A\", \"mass\": 900, " + chassis + ", " + wheels +
           R"(, "engine": {"torque": 2000, "brakeTorque": 2000, "maxSpeed": 150}})",
       "/engine/reverseSpeed", "missing"},
      {"{\"name\": \"A\", \"mass\": 900, " + chassis + ", " + wheels + ", " + engineOk + R"(, "boost": {"drian": 5}})",
       "/boost/drian", "not a known boost value"},
      {"{\"name\": \"A\", \"mass\": 900, " + chassis + ", " + wheels +
           R"(, "engine": {"torque": 2000, "brakeTorque": 2000, "maxSpeed": 150, "reverseSpeed": 20, "gears": 2.5}})",
       "/engine/gears", "expected a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    ContentError error;
    auto d = VehicleDescription::FromJson(nlohmann::json::parse(c.json), "vehicles/bad.json", &error);
    EXPECT_FALSE(d);
    EXPECT_EQ(error.file, "vehicles/bad.json");
    EXPECT_EQ(error.where, c.where);
    EXPECT_NE(error.what.find(c.what), std::string::npos) << error.what;
  }
}

TEST_F(PhysicsTest, AnUnreadableDescriptionFallsBackToTheBuiltInSedanWithOneMessage) {
  const VehicleDescription d = VehicleDescription::LoadOrDefault("vehicles/no-such-car.json");
  EXPECT_EQ(d.name, "Sedan");
  EXPECT_EQ(d.wheels.size(), 4u);
  // Must stop the test on failure, because the next line indexes the first message.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("vehicles/no-such-car.json"), std::string::npos);
}

TEST_F(PhysicsTest, BuildVehicleMakesWheelsAndTunesTheController) {
  VehicleDescription d = VehicleDescription::Default();
  // The three values are set after the defaults are taken, so finding them on the controller shows
  // that BuildVehicle passes on the description it was given.
  d.tuning.engineTorque = 1234;
  d.tuning.maxspeed = 99;
  d.tuning.downForce = 3;
  GameObject* car = CreateGameObject("Car");
  VehicleController* v = BuildVehicle(*car, d);
  EXPECT_EQ(v->tuning.engineTorque, 1234);
  EXPECT_EQ(v->tuning.maxspeed, 99);
  EXPECT_EQ(v->tuning.downForce, 3);
  ASSERT_NE(car->GetComponent<Rigidbody>(), nullptr);
  EXPECT_EQ(car->GetComponent<Rigidbody>()->mass, d.mass);
  auto wheels = car->GetComponentsInChildren<WheelCollider>();
  ASSERT_EQ(wheels.size(), 4u);
  for (WheelCollider* w : wheels) EXPECT_TRUE(w->model);
  EXPECT_EQ(car->transform().Find("RearLeft")->gameObject().GetComponent<WheelCollider>()->drive, true);
}

TEST_F(PhysicsTest, EveryTuningRowReadsItsOwnMember) {
  // Each row gets a value of its own from inside its range; a row pointing at another row's member,
  // or a key read twice, gives the wrong value back.
  nlohmann::json file = nlohmann::json::object();
  // Holds the expected values in the order of Fields(); the second loop walks the same table and
  // matches them by position.
  std::vector<float> given;
  int i = 0;
  for (const VehicleTuning::Field& f : VehicleTuning::Fields()) {
    // The counter rises before use, so the first row sits at 0.12 of its range and the next at
    // 0.14: 12 and 14 for a range of 0 to 100. The fraction reaches 1 at row 45; a longer table
    // needs a smaller step to stay within the limits.
    const float value = f.min + (f.max - f.min) * (0.1f + 0.02f * static_cast<float>(++i));
    const bool whole = std::holds_alternative<int VehicleTuning::*>(f.member);
    given.push_back(whole ? std::round(value) : value);
    // An empty group puts the key at the top level of the file; otherwise it goes into the group's
    // object, which the index operator creates on first use.
    nlohmann::json& at = *f.group ? file[f.group][f.key] : file[f.key];
    // Whole-number members need a JSON integer, as the reader refuses a fraction for them.
    at = whole ? nlohmann::json(static_cast<int>(std::round(value))) : nlohmann::json(value);
    EXPECT_FALSE(std::string(f.help).empty()) << f.key;
  }
  ContentReader r(file, "vehicles/all.json");
  VehicleTuning t;
  t.Read(r);
  ASSERT_TRUE(r.ok()) << r.error()->Message();
  i = 0;
  for (const VehicleTuning::Field& f : VehicleTuning::Fields()) {
    // The member pointer is to an int or a float; the visitor reads either one as a float so that
    // both compare with the same list.
    const float read = std::visit([&](auto member) { return static_cast<float>(t.*member); }, f.member);
    // Exact equality is sound here: JSON holds the float as a double, and the way there and back
    // loses nothing.
    EXPECT_EQ(read, given[static_cast<std::size_t>(i++)]) << f.group << "/" << f.key;
  }
}
