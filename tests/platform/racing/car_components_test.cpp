// The per-car components: the controller's values, the player-vehicle
// record, and the modification set-up that runs the customisation managers.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/racing/modification_applier.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/vehicle_controller.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Builds cars from scene text, from a template and by hand, then checks the values their
// components end up with and the calls ModificationApplier makes to the customisation managers.
// Hand-built cars that need set-up are kept inactive while their parts are added, because
// activation is what fills in the record and runs the managers. Results are therefore read only
// after SetActive(true). The fake managers append to a list owned by the test, so the order of the
// entries is the order of the calls.
TEST(CarComponents, SceneFilesSetEveryValueByItsName) {
  TestWorld t;
  // Keys match the fields letter for letter: the controller has maxspeed, the record maxSpeed. The
  // record's torque, brake and speed figures differ from the controller's (400 against 410, 3000
  // against 3100, 220 against 230), so a value copied over the scene's own would fail below.
  ASSERT_TRUE(t.loadSceneText("Track", R"({"objects": [{"name": "Car", "components": [
      {"type": "VehicleController", "maxEngineTorque": 410, "brakeTorque": 3100, "steerHelperAngularVelStrength": 0.2,
       "steerHelperLinearVelStrength": 0.25, "maxspeed": 230, "useNOS": true, "useTurbo": true, "lowBeamHeadLightsOn": true,
       "highBeamHeadLightsOn": true, "canControl": false, "engineRunning": true},
      {"type": "PlayerVehicle", "score": 1500.5, "distance": 12.25, "nearMisses": 7, "highSpeedTotal": 30, "opposideDirectionTotal": 4.5,
       "damage": 0.5, "currentEngineTorque": 400, "currentBrakeTorque": 3000, "currentHandlingStrength": 0.2, "currentSpeed": 220,
       "maxEngineTorque": 650, "maxBrakeTorque": 4500, "maxHandlingStrength": 0.4, "maxSpeed": 290},
      {"type": "ModificationApplier", "defaultColor": [0.1, 0.2, 0.3, 1]}]}]})"));
  GameObject* car = t.world.find("Car");
  auto* c = car->getComponent<VehicleController>();
  EXPECT_FLOAT_EQ(c->maxEngineTorque, 410);
  EXPECT_FLOAT_EQ(c->brakeTorque, 3100);
  EXPECT_FLOAT_EQ(c->steerHelperAngularVelStrength, 0.2f);
  EXPECT_FLOAT_EQ(c->steerHelperLinearVelStrength, 0.25f);
  EXPECT_FLOAT_EQ(c->maxspeed, 230);
  EXPECT_TRUE(c->useNOS && c->useTurbo && c->lowBeamHeadLightsOn && c->highBeamHeadLightsOn && c->engineRunning);
  EXPECT_FALSE(c->canControl);

  auto* p = car->getComponent<PlayerVehicle>();
  EXPECT_FLOAT_EQ(p->score, 1500.5f);
  EXPECT_FLOAT_EQ(p->distance, 12.25f);
  EXPECT_EQ(p->nearMisses, 7);
  EXPECT_FLOAT_EQ(p->highSpeedTotal, 30);
  EXPECT_FLOAT_EQ(p->opposideDirectionTotal, 4.5f);
  EXPECT_FLOAT_EQ(p->damage, 0.5f);
  // Values the scene gives win over the controller's.
  EXPECT_FLOAT_EQ(p->currentEngineTorque, 400);
  EXPECT_FLOAT_EQ(p->currentBrakeTorque, 3000);
  EXPECT_FLOAT_EQ(p->currentHandlingStrength, 0.2f);
  EXPECT_FLOAT_EQ(p->currentSpeed, 220);
  EXPECT_FLOAT_EQ(p->maxEngineTorque, 650);
  EXPECT_FLOAT_EQ(p->maxBrakeTorque, 4500);
  EXPECT_FLOAT_EQ(p->maxHandlingStrength, 0.4f);
  EXPECT_FLOAT_EQ(p->maxSpeed, 290);
  EXPECT_FLOAT_EQ(car->getComponent<ModificationApplier>()->defaultColor.z, 0.3f);
}

TEST(CarComponents, EngineOperationsWorkByName) {
  TestWorld t;
  auto& c = t.world.createObject("Car").addComponent<VehicleController>();
  // The call's own result is asserted first, so a name the registry refuses stops the test here
  // instead of showing up as a wrong flag.
  ASSERT_TRUE(t.world.registry().call(c, "StartEngine", Arg()));
  EXPECT_TRUE(c.engineRunning);
  ASSERT_TRUE(t.world.registry().call(c, "KillEngine", Arg()));
  EXPECT_FALSE(c.engineRunning);
  ASSERT_TRUE(t.world.registry().call(c, "SetCanControl", Arg(false)));
  EXPECT_FALSE(c.canControl);
}

TEST(CarComponents, StatsTheTemplateLeavesOutComeFromTheController) {
  TestWorld t;
  // The shipped sedan gives only ceilings; its own stats are its controller's.
  GameObject& sedan = t.world.instantiate(t.world.templates().get("cars/sedan"));
  auto* p = sedan.getComponent<PlayerVehicle>();
  // These numbers belong to the shipped sedan template, so retuning that car means changing them
  // here too.
  EXPECT_FLOAT_EQ(p->currentEngineTorque, 320);
  EXPECT_FLOAT_EQ(p->currentBrakeTorque, 2200);
  EXPECT_FLOAT_EQ(p->currentHandlingStrength, 0.12f);
  EXPECT_FLOAT_EQ(p->currentSpeed, 210);
  EXPECT_FLOAT_EQ(p->maxEngineTorque, 520);
  EXPECT_FLOAT_EQ(p->maxSpeed, 260);

  // No ceilings given: the stats are the ceilings.
  GameObject& bare = t.world.createObject("Bare");
  // Inactive, so that the speeds set below are in place when activation fills the record's gaps.
  bare.SetActive(false);
  bare.addComponent<VehicleController>().maxspeed = 180;
  auto& record = bare.addComponent<PlayerVehicle>();
  // 170 differs from the controller's 180 on purpose. Ending with currentSpeed 170 shows that a
  // given stat is kept, and maxSpeed 170 shows that the missing ceiling comes from the record's
  // stat and not from the controller.
  record.currentSpeed = 170;
  bare.SetActive(true);
  EXPECT_FLOAT_EQ(record.currentSpeed, 170);
  EXPECT_FLOAT_EQ(record.maxSpeed, 170);
  // Neither component was given an engine torque here, so the two fields are compared with each
  // other and the check holds for any default.
  EXPECT_FLOAT_EQ(record.maxEngineTorque, record.currentEngineTorque);
}

// Modification set-up ----------------------------------------------------------

using Calls = std::vector<std::string>;

// These strings are what the expected lists below are written in. A kind without a case here comes
// out as "?", which matches no expected entry.
const char* nameOf(CustomisationKind k) {
  switch (k) {
    case CustomisationKind::Spoiler: return "spoiler";
    case CustomisationKind::Siren: return "siren";
    case CustomisationKind::Wheel: return "wheel";
    case CustomisationKind::Paint: return "paint";
    case CustomisationKind::Upgrade: return "upgrade";
  }
  return "?";
}

// Records each call in the test's list and does nothing else. The list is borrowed, so it has to
// be alive whenever the car is activated.
struct FakeManager : CustomisationManager {
  CustomisationKind what = CustomisationKind::Paint;
  Calls* calls = nullptr;
  FakeManager(CustomisationKind k, Calls* c) : what(k), calls(c) {}
  CustomisationKind kind() const override { return what; }
  void Initialize() override { calls->push_back(nameOf(what)); }
  // The prefix keeps the two passes apart in the one list: "prepare wheel" against plain "wheel".
  void Prepare() override { calls->push_back(std::string("prepare ") + nameOf(what)); }
};

// A fake upgrade manager that tunes the engine, as the real one does.
struct TuningManager : CustomisationManager {
  CustomisationKind kind() const override { return CustomisationKind::Upgrade; }
  // Adds to the torque instead of setting it, so a second run would show: 400 becomes 500 after
  // one call and 600 after two. The controller is looked up through the parents because this
  // manager sits on a child, and one must exist there.
  void Initialize() override { gameObject().getComponentInParent<VehicleController>()->maxEngineTorque += 100; }
};

// One car layout and the calls it should give. The expected list holds the Initialize calls alone;
// the test works out the prepare entries from the managers.
struct SetupCase {
  const char* label;
  // Where each manager sits: "" the car root, else a child path; built in this order.
  std::vector<std::pair<CustomisationKind, const char*>> managers;
  Calls expected;
};

class ModificationSetupOrder : public ::testing::TestWithParam<SetupCase> {};

// The first activation should give one prepare per manager and then the ordered initialising;
// later ones give the initialising alone. For OnlyUpgrade that is "prepare upgrade", "upgrade" the
// first time and just "upgrade" after that.
TEST_P(ModificationSetupOrder, InitialisesInOrderOnEveryActivation) {
  const SetupCase& c = GetParam();
  TestWorld t;
  Calls calls;
  GameObject& car = t.world.createObject("Car");
  // Nothing may run until every manager is in its place, or the order would depend on how the car
  // was built.
  car.SetActive(false);
  car.addComponent<ModificationApplier>();
  for (auto& [kind, where] : c.managers) {
    GameObject* at = &car;
    if (*where) {
      // A child already at that path is reused, so several managers can share one object.
      at = car.find(where);
      if (!at) at = &car.createChild(where);
    }
    at->addComponent<FakeManager>(kind, &calls);
  }
  car.SetActive(true);
  Calls prepares;
  for (auto& [kind, where] : c.managers) prepares.push_back(std::string("prepare ") + nameOf(kind));
  // Guards the iterator arithmetic below: with fewer calls than managers, begin() plus the count
  // would run past the end.
  ASSERT_GE(calls.size(), prepares.size());
  // Prepared once, before anything is initialised.
  Calls prepared(calls.begin(), calls.begin() + static_cast<long>(prepares.size()));
  // Both sides are sorted because the order among the prepares is left open; what counts is that
  // they fill the front of the list.
  std::sort(prepared.begin(), prepared.end());
  std::sort(prepares.begin(), prepares.end());
  EXPECT_EQ(prepared, prepares);
  Calls first(calls.begin() + static_cast<long>(prepares.size()), calls.end());
  EXPECT_EQ(first, c.expected);

  // Two more activations, reported as 2 and 3. The list is cleared before switching off, so the
  // check in between also shows that deactivating calls no manager.
  for (int round = 0; round < 2; ++round) {
    calls.clear();
    car.SetActive(false);
    EXPECT_TRUE(calls.empty());
    car.SetActive(true);
    EXPECT_EQ(calls, c.expected) << "activation " << round + 2;
  }
}

using K = CustomisationKind;
// The expected order is spoiler, siren, wheel, paint, upgrade whatever the build order, and a
// missing kind just leaves its place out. The labels become test names, so they must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModificationSetupOrder,
    ::testing::Values(
        SetupCase{"AllFiveScattered",
                  {{K::Upgrade, "Upgrades"}, {K::Paint, ""}, {K::Wheel, "Wheels"}, {K::Siren, "Body/Sirens"}, {K::Spoiler, "Body/Spoilers"}},
                  {"spoiler", "siren", "wheel", "paint", "upgrade"}},
        SetupCase{"AllOnTheRootInReverse",
                  {{K::Upgrade, ""}, {K::Paint, ""}, {K::Wheel, ""}, {K::Siren, ""}, {K::Spoiler, ""}},
                  {"spoiler", "siren", "wheel", "paint", "upgrade"}},
        SetupCase{"SirenAndPaintMissing", {{K::Upgrade, "Upgrades"}, {K::Wheel, ""}, {K::Spoiler, "Spoilers"}}, {"spoiler", "wheel", "upgrade"}},
        SetupCase{"OnlyUpgrade", {{K::Upgrade, "Upgrades"}}, {"upgrade"}},
        SetupCase{"NoManagers", {}, {}}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(ModificationSetup, ManagersOnInactivePartsAndAddedLaterAreIncluded) {
  TestWorld t;
  Calls calls;
  GameObject& car = t.world.createObject("Car");
  car.SetActive(false);
  car.addComponent<ModificationApplier>();
  GameObject& spoilers = car.createChild("Spoilers");
  spoilers.addComponent<FakeManager>(K::Spoiler, &calls);
  // Switched off on its own account, so it stays inactive when the car is activated and must still
  // be initialised.
  spoilers.SetActive(false);
  car.SetActive(true);
  // Drops the first activation's entries. The list is not cleared again, so the exact match at the
  // end also shows that the late managers add no prepare entry.
  calls.clear();

  car.createChild("Upgrades").addComponent<FakeManager>(K::Upgrade, &calls);
  car.addComponent<FakeManager>(K::Siren, &calls);
  car.SetActive(false);
  car.SetActive(true);
  EXPECT_EQ(calls, (Calls{"spoiler", "siren", "upgrade"}));
}

TEST(ModificationSetup, CarStatsAreTakenBeforeUpgradesTuneTheController) {
  TestWorld t;
  GameObject& car = t.world.createObject("Car");
  car.SetActive(false);
  car.addComponent<VehicleController>().maxEngineTorque = 400;
  car.addComponent<ModificationApplier>();  // before the record on purpose
  auto& record = car.addComponent<PlayerVehicle>();
  car.createChild("Upgrades").addComponent<TuningManager>();
  car.SetActive(true);
  // Exactly one tuning step, 400 + 100, while the record keeps the 400 it read before that step.
  EXPECT_FLOAT_EQ(car.getComponent<VehicleController>()->maxEngineTorque, 500);
  EXPECT_FLOAT_EQ(record.currentEngineTorque, 400);
}

}  // namespace
