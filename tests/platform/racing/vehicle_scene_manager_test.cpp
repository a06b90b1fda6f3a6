// The vehicle controller's scene registry: spawning cars from templates,
// the player vehicle, and stripping network components off display cars.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/net/network_components.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/racing/vehicle_scene_manager.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Checks the vehicle scene registry in a small test world: cars are copied from the world's
// templates, then the tests compare the copy, its template and the registry's player pointer. The
// template is shared by later spawns, so a change to one copy must not reach it. The player
// pointer follows registration and must let go of a destroyed car. A second group builds cars by
// hand and strips their network components, which stop at once but stay in the tree until a frame
// has run, so those tests look both before and after that frame.
struct SceneManagerTest : ::testing::Test {
  TestWorld t;
  VehicleSceneManager* registry = nullptr;

  // GoogleTest builds a new fixture for each test, so the world, its log and this registry start
  // afresh. The pointer is borrowed from the object in the world and is not freed here.
  void SetUp() override { registry = &t.world.createObject("Vehicles").addComponent<VehicleSceneManager>(); }
  // The const result keeps a test from changing the shared template by accident.
  const GameObject& car(const char* name) { return t.world.templates().get(name); }
};

TEST_F(SceneManagerTest, SpawnMakesAnIndependentPlacedCopyWithReferencesMovedIntoIt) {
  const GameObject& coupe = car("cars/coupe");
  Vec3 at{4, 0, -2};
  Quat facing = eulerDegrees(0, 90, 0);
  // The three flags are, in order, register as player, controllable and engine running.
  GameObject* spawned = registry->SpawnVehicle(&coupe, at, facing, false, false, false);
  ASSERT_NE(spawned, nullptr);
  EXPECT_NE(spawned, &coupe);
  EXPECT_EQ(spawned->name(), "Coupe");  // the car identity of the saved keys
  EXPECT_TRUE(spawned->activeInHierarchy());
  EXPECT_FLOAT_EQ(glm::distance(spawned->transform().position(), at), 0);
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped. The bound 0.9999 allows about 1.6 degrees of difference.
  EXPECT_GT(std::abs(glm::dot(spawned->transform().rotation(), facing)), 0.9999f);

  // The sync on the copy's child talks through the copy's view, not the template's.
  auto* sync = spawned->find("Network")->getComponent<VehicleNetworkSync>();
  ASSERT_NE(sync, nullptr);
  // A reference copied unchanged would still be non-null but would point at the template's view,
  // so it is compared with the view on the copy's own root.
  EXPECT_EQ(sync->view, spawned->getComponent<NetworkView>());

  auto* mine = spawned->getComponent<VehicleController>();
  ASSERT_NE(mine, nullptr);
  // The copy is changed and the template read back: its top speed must still be 240, and it must
  // still have a child called Body after the copy's was renamed.
  mine->maxspeed = 999;
  spawned->find("Body")->setName("Dented");
  EXPECT_FLOAT_EQ(coupe.getComponent<VehicleController>()->maxspeed, 240);
  EXPECT_NE(coupe.find("Body"), nullptr);

  // A later spawn starts from the template's values again, not from the edited first copy.
  GameObject* second = registry->SpawnVehicle(&coupe, at, facing, false, false, false);
  EXPECT_FLOAT_EQ(second->getComponent<VehicleController>()->maxspeed, 240);
}

TEST_F(SceneManagerTest, SpawnSetsTheFlagsButRegistersOnlyWhenAsked) {
  struct Case {
    bool registerAsPlayer, controllable, engine;
  };
  // The case with control and engine on but no registration shows that a drivable car does not
  // become the player car by itself.
  for (Case c : {Case{false, false, false}, Case{false, true, true}, Case{true, false, false}, Case{true, true, true}}) {
    SCOPED_TRACE(::testing::Message() << "register " << c.registerAsPlayer << " control " << c.controllable << " engine " << c.engine);
    // The same registry serves all rounds of the loop, so the player is cleared first. Otherwise
    // an unregistered case placed after a registered one would still see the earlier car.
    registry->DeRegisterPlayerVehicle();
    GameObject* spawned = registry->SpawnVehicle(&car("cars/sedan"), {}, identityRotation(), c.registerAsPlayer, c.controllable, c.engine);
    ASSERT_NE(spawned, nullptr);
    auto* controller = spawned->getComponent<VehicleController>();
    EXPECT_EQ(controller->canControl, c.controllable);
    EXPECT_EQ(controller->engineRunning, c.engine);
    EXPECT_EQ(registry->activePlayerVehicle, c.registerAsPlayer ? controller : nullptr);
  }
}

TEST_F(SceneManagerTest, SpawnWithoutTemplateIsLoggedAndGivesNothing) {
  // Registration is asked for here, so the null player below shows that the failed spawn
  // registered nothing.
  EXPECT_EQ(registry->SpawnVehicle(nullptr, {}, identityRotation(), true, true, true), nullptr);
  EXPECT_EQ(registry->activePlayerVehicle, nullptr);
  EXPECT_TRUE(t.log().contains("no car template"));
}

TEST_F(SceneManagerTest, RegisterPlayerVehicleReplacesThePlayerAndSetsItsFlags) {
  // Both cars start unregistered with control and engine on, so switching them off through
  // registration is a visible change.
  auto* first = registry->SpawnVehicle(&car("cars/sedan"), {}, identityRotation(), false, true, true)->getComponent<VehicleController>();
  auto* second = registry->SpawnVehicle(&car("cars/pickup"), {}, identityRotation(), false, true, true)->getComponent<VehicleController>();

  registry->RegisterPlayerVehicle(first, false, false);
  EXPECT_EQ(registry->activePlayerVehicle, first);
  EXPECT_FALSE(first->canControl);
  EXPECT_FALSE(first->engineRunning);

  registry->RegisterPlayerVehicle(second, true, true);
  EXPECT_EQ(registry->activePlayerVehicle, second);
  EXPECT_TRUE(second->canControl);
  EXPECT_TRUE(second->engineRunning);
  EXPECT_FALSE(first->canControl);  // the previous car keeps what it had

  // A null car is refused: the second car stays the player instead of the pointer being cleared.
  registry->RegisterPlayerVehicle(nullptr, true, true);
  EXPECT_EQ(registry->activePlayerVehicle, second);
  EXPECT_TRUE(t.log().contains("no vehicle given"));
}

TEST_F(SceneManagerTest, DestroyedPlayerVehicleIsForgotten) {
  GameObject* spawned = registry->SpawnVehicle(&car("cars/sedan"), {}, identityRotation(), true, false, false);
  // Without this guard the final null check would also pass if the car had never been registered.
  ASSERT_NE(registry->activePlayerVehicle, nullptr);
  t.world.destroy(spawned);
  // The pointer is checked after one frame, so the test does not demand that it is cleared inside
  // destroy itself.
  t.frames(1);
  EXPECT_EQ(registry->activePlayerVehicle, nullptr);
}

TEST_F(SceneManagerTest, InstanceFindsTheSceneRegistryOrMakesOne) {
  EXPECT_EQ(VehicleSceneManager::Instance(), registry);

  // Instance takes no world argument. Once this second world exists the call must answer for it,
  // and as it has no registry yet, one is made there.
  TestWorld other;
  VehicleSceneManager* made = VehicleSceneManager::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject().world(), &other.world);
  // A second call must find the registry just made rather than add another.
  EXPECT_EQ(VehicleSceneManager::Instance(), made);
}

TEST(VehicleSceneManagerScene, SceneFilesSetThePlayerVehicleAndCallRegistration) {
  TestWorld t;
  // The scene names the player car by its object name, and that object comes later in the list.
  // The name must end up as the VehicleController of "Shown".
  ASSERT_TRUE(t.loadSceneText("Garage", R"({"objects": [
      {"name": "Vehicles", "components": [{"type": "VehicleSceneManager", "activePlayerVehicle": "Shown"}]},
      {"name": "Shown", "template": "@cars/sedan"},
      {"name": "Other", "template": "@cars/coupe"}]})"));
  auto* registry = t.world.findObjectOfType<VehicleSceneManager>();
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(registry->activePlayerVehicle, t.world.find("Shown")->getComponent<VehicleController>());

  auto* other = t.world.find("Other")->getComponent<VehicleController>();
  // The method is called by name, as scene data would do it, with the car alone; the control and
  // engine arguments are left out. The car is passed as its Component base.
  EXPECT_TRUE(t.world.registry().call(*registry, "RegisterPlayerVehicle", Arg(static_cast<Component*>(other))));
  EXPECT_EQ(registry->activePlayerVehicle, other);
}

// Network components ---------------------------------------------------------

struct Placement {
  // Becomes the last part of the test's name, so it must be unique among the cases and hold only
  // letters, digits or underscores.
  const char* label;
  // Builds the car's tree; returns how many network components it placed.
  std::function<int(GameObject& root)> build;
};

class NetworkRemoval : public ::testing::TestWithParam<Placement> {};

TEST_P(NetworkRemoval, NoneRunOnAndNoneRemainAfterTheFrame) {
  TestWorld t;
  GameObject& root = t.world.createObject("Car");
  root.addComponent<VehicleController>();
  root.addComponent<PlayerVehicle>();
  // Body has to exist before the case's builder runs, because several builders look it up by name
  // and use the result directly.
  GameObject& body = root.createChild("Body");
  int placed = GetParam().build(root);

  VehicleSceneManager::removeNetworkComponents(root);
  std::vector<NetworkView*> views;
  std::vector<VehicleNetworkSync*> syncs;
  // The flag includes inactive objects; without it the component under the switched-off Lights
  // object would be missed and the count would be wrong.
  root.getComponentsInChildren(views, true);
  root.getComponentsInChildren(syncs, true);
  EXPECT_EQ(static_cast<int>(views.size() + syncs.size()), placed);  // still there until the frame ends ...
  for (auto* v : views) EXPECT_FALSE(v->isActiveAndEnabled());     // ... but stopped already
  for (auto* s : syncs) EXPECT_FALSE(s->isActiveAndEnabled());

  t.frames(1);
  // After the frame the collected pointers refer to removed components, so they are dropped
  // without being read and the lists are filled anew.
  views.clear();
  syncs.clear();
  root.getComponentsInChildren(views, true);
  root.getComponentsInChildren(syncs, true);
  EXPECT_TRUE(views.empty());
  EXPECT_TRUE(syncs.empty());
  // The rest of the car is untouched.
  EXPECT_NE(root.getComponent<VehicleController>(), nullptr);
  EXPECT_NE(root.getComponent<PlayerVehicle>(), nullptr);
  EXPECT_EQ(root.find("Body"), &body);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NetworkRemoval,
    ::testing::Values(
        Placement{"OnTheRoot",
                  [](GameObject& r) {
                    auto& view = r.addComponent<NetworkView>();
                    r.addComponent<VehicleNetworkSync>().view = &view;
                    return 2;
                  }},
        Placement{"OnAChild",
                  [](GameObject& r) {
                    GameObject& net = r.createChild("Network");
                    net.addComponent<NetworkView>();
                    net.addComponent<VehicleNetworkSync>();
                    return 2;
                  }},
        Placement{"SplitAcrossLevels",
                  [](GameObject& r) {
                    // The view and the sync that refers to it sit on different levels, so removal
                    // has to cover the root and the deeper objects in one call.
                    auto& view = r.addComponent<NetworkView>();
                    r.find("Body")->createChild("Sync").addComponent<VehicleNetworkSync>().view = &view;
                    return 2;
                  }},
        Placement{"OnAnInactiveGrandchild",
                  [](GameObject& r) {
                    // Net itself is left active and is inactive only through its parent Lights,
                    // which is switched off after the view is added. Removal must still reach it.
                    GameObject& deep = r.find("Body")->createChild("Lights").createChild("Net");
                    deep.addComponent<NetworkView>();
                    r.find("Body/Lights")->SetActive(false);
                    return 1;
                  }},
        Placement{"SeveralOfEach",
                  [](GameObject& r) {
                    // Two views on one object and one sync in each of two branches make 2 + 2 = 4,
                    // so stopping at the first match would leave some behind.
                    r.addComponent<NetworkView>();
                    r.addComponent<NetworkView>();
                    r.find("Body")->addComponent<VehicleNetworkSync>();
                    r.createChild("Trailer").addComponent<VehicleNetworkSync>();
                    return 4;
                  }},
        Placement{"NoneAtAll", [](GameObject&) { return 0; }}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(NetworkRemovalOnSpawn, GarageDisplayCarLosesItsNetworkPartsButTheTemplateKeepsThem) {
  TestWorld t;
  auto& registry = t.world.createObject("Vehicles").addComponent<VehicleSceneManager>();
  const GameObject& coupe = t.world.templates().get("cars/coupe");
  GameObject* shown = registry.SpawnVehicle(&coupe, {}, identityRotation(), false, false, false);
  VehicleSceneManager::removeNetworkComponents(*shown);
  t.frames(1);
  EXPECT_EQ(shown->getComponentInChildren<NetworkView>(true), nullptr);
  EXPECT_EQ(shown->getComponentInChildren<VehicleNetworkSync>(true), nullptr);

  // The function takes a non-const object, hence the cast; the checks below rely on the call
  // changing nothing in the template.
  VehicleSceneManager::removeNetworkComponents(const_cast<GameObject&>(coupe));  // a template is left alone
  EXPECT_NE(coupe.getComponent<NetworkView>(), nullptr);
  // The sync must be still enabled as well as present, since removal stops components before they
  // disappear.
  EXPECT_TRUE(coupe.find("Network")->getComponent<VehicleNetworkSync>()->enabled());
  // A car spawned after the call still has its network view, so multiplayer copies are unaffected
  // by display cars.
  GameObject* next = registry.SpawnVehicle(&coupe, {}, identityRotation(), false, false, false);
  EXPECT_NE(next->getComponent<NetworkView>(), nullptr);
}

}  // namespace
