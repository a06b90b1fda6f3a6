#pragma once
// A small race for the race tests: a road, a spawn point, the race
// controller and its driving camera, a catalogue of two cars made in code
// (0 with a kinematic body the test moves by hand, 1 without a body), and
// an empty garage scene to go back to. Traffic cars are placed by hand.

#include <memory>
#include <string>

#include "platform/engine/content.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/physics.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/race_controller.h"
#include "platform/racing/race_rules.h"
#include "platform/racing/road.h"
#include "platform/racing/traffic_car.h"
#include "platform/racing/vehicle_catalogue.h"
#include "platform/racing/vehicle_controller.h"
#include "support/test_world.h"

namespace race_test {

using namespace platform;

// Moves the car it sits on down the road at a steady speed, in one lane,
// each physics step (after the race has measured the step before).
class Mover : public Component {
 public:
  float kmh = 0;
  float x = 1.75f;
  void FixedUpdate() override {
    Vec3 p = transform().position();
    p.z += kmh / 3.6f * world().time().fixedDeltaTime();
    p.x = x;
    transform().setPosition(p);
  }
};

struct SceneOptions {
  int mode = 0;
  bool spawnPoint = true;
  bool twoWayRoad = false;
  bool ground = false;       // a flat static ground for cars that drive for real
  bool shippedRace = false;  // the shipped race template instead of a bare controller and camera
  std::string extraObjects;  // more scene objects, each followed by a comma
};

struct RaceScene {
  testing_support::TestWorld t;
  World& world = t.world;

  RaceScene() {
    auto car = std::make_unique<GameObject>("TestCar");
    car->addComponent<VehicleController>();
    car->addComponent<PlayerVehicle>();
    auto& body = car->addComponent<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    const GameObject& withBody = world.templates().add("test/car", std::move(car));
    auto bare = std::make_unique<GameObject>("Shell");
    bare->addComponent<VehicleController>();
    bare->addComponent<PlayerVehicle>();
    const GameObject& withoutBody = world.templates().add("test/shell", std::move(bare));

    auto catalogue = std::make_shared<VehicleCatalogue>();
    catalogue->cars.resize(2);
    catalogue->cars[0].vehicleName = "Test car";
    catalogue->cars[0].playerCar = const_cast<GameObject*>(&withBody);
    catalogue->cars[1].vehicleName = "Shell";
    catalogue->cars[1].playerCar = const_cast<GameObject*>(&withoutBody);
    world.setService(catalogue);
    world.scenes().registerScene("MainMenu", [](Scene& s) { s.createObject("Garage"); });
  }

  static std::string sceneText(const SceneOptions& o) {
    std::string objects = o.extraObjects;
    if (o.spawnPoint) objects += R"({"name": "SpawnPoint", "tag": "SpawnPoint", "position": [1.75, 0.1, 0]},)";
    if (o.ground)
      objects += R"({"name": "Ground", "position": [0, -0.5, 900], "components": [{"type": "BoxCollider", "size": [40, 1, 2000]}]},)";
    objects += R"({"name": "Road", "components": [{"type": "Road", "lanes": 4, "laneWidth": 3.5, "centreX": 0, "twoWay": )" +
               std::string(o.twoWayRoad ? "true" : "false") + "}]},";
    if (o.shippedRace)
      objects += R"({"name": "Race", "template": "@race/race"})";
    else
      objects += R"({"name": "Race", "components": [{"type": "RaceController", "mode": )" + std::to_string(o.mode) + R"(}]},
        {"name": "DrivingCamera", "tag": "ZPT_Camera", "components": [{"type": "Camera"}, {"type": "KX_CarCamera"}]})";
    return R"({"objects": [)" + objects + "]}";
  }

  bool load(const SceneOptions& o = {}) { return t.loadSceneText("RaceTest", sceneText(o)); }

  RaceController* race() { return RaceController::Instance(); }
  GameObject* car() { return race() ? race()->playerCar() : nullptr; }
  PlayerVehicle* figures() { return race() ? race()->localPlayer() : nullptr; }

  // Plays frames until the race runs (the countdown is over); false if it never does.
  bool untilGo() {
    for (int i = 0; i < 600 && race() && race()->state() != RaceState::Running; ++i) t.frames(1);
    return race() && race()->state() == RaceState::Running;
  }

  // The car drives at `kmh` in the lane at x from now on.
  Mover& drive(float kmh, float x = 1.75f) {
    Mover* m = car()->getComponent<Mover>();
    if (!m) m = &car()->addComponent<Mover>();
    m->kmh = kmh;
    m->x = x;
    return *m;
  }

  // A still traffic car at (x, z), driving `direction`.
  TrafficCar& traffic(float x, float z, int direction = 1) {
    GameObject& o = world.createObject("Traffic");
    o.transform().setPosition({x, 0, z});
    auto& c = o.addComponent<TrafficCar>();
    c.speed = 0;
    c.direction = direction;
    return c;
  }
};

}  // namespace race_test
