#pragma once
// A straight test track: a flat static ground 10 km long along +Z, and cars
// built from scene text like a car template (box body, Rigidbody, four
// wheel objects, a VehicleController with the values a test gives).
// Frames are 0.02 s long, so each frame is one physics step.

#include <cmath>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "platform/engine/world.h"
#include "platform/physics/physics.h"
#include "platform/racing/vehicle_controller.h"
#include "support/test_world.h"

namespace vehicle_test {

using namespace platform;

constexpr double kStep = Time::kFixedDeltaTime;
constexpr float kTile = 50;  // the ground: square tiles from z = -100 on, 200 m wide
constexpr int kTiles = 200;
constexpr int kTilesAcross = 4;

struct CarSpec {
  std::string name = "Car";
  float x = 0;
  Json controller = Json::object();  // VehicleController values over the defaults below
  float mass = 1400;
  bool playerInput = false;
};

inline Json carObject(const CarSpec& spec) {
  Json controller = {{"type", "VehicleController"}, {"maxEngineTorque", 400}, {"brakeTorque", 2000}, {"maxspeed", 200},
                     {"engineRunning", true},       {"behavior", "balanced"}, {"steerHelperAngularVelStrength", 0.2},
                     {"steerHelperLinearVelStrength", 0.2}};
  controller.update(spec.controller);
  Json components = Json::array({{{"type", "BoxCollider"}, {"center", {0, 0.85, 0}}, {"size", {1.8, 1.1, 4.4}}},
                                 {{"type", "Rigidbody"}, {"mass", spec.mass}, {"drag", 0.01}, {"angularDrag", 0.2},
                                  {"centerOfMass", {0, 0.45, 0.05}}},
                                 controller});
  if (spec.playerInput) components.push_back({{"type", "PlayerCarInput"}});
  auto wheel = [](const char* name, float x, float z) { return Json{{"name", name}, {"position", {x, 0.35, z}}}; };
  return {{"name", spec.name},
          {"position", {spec.x, 0.05, 0}},
          {"components", components},
          {"children",
           {{{"name", "Wheels"},
             {"children",
              {wheel("FrontLeft", -0.8f, 1.3f), wheel("FrontRight", 0.8f, 1.3f), wheel("RearLeft", -0.8f, -1.3f),
               wheel("RearRight", 0.8f, -1.3f)}}}}}};
}

struct DriveTrack : testing_support::TestWorld {
  // The ground and the cars as one scene, the cars settled on their wheels.
  void load(const std::vector<CarSpec>& cars, double settleSeconds = 1.0) {
    // Tiles the size of road segments: ray casts on one box kilometres long are not exact.
    Json objects = Json::array();
    for (int i = 0; i < kTiles; ++i)
      for (int j = 0; j < kTilesAcross; ++j)
        objects.push_back({{"name", "Ground"},
                           {"position", {kTile * (j + 0.5 - kTilesAcross / 2.0), -0.5, -100 + kTile * (i + 0.5)}},
                           {"components", {{{"type", "BoxCollider"}, {"size", {kTile, 1, kTile}}}}}});
    for (const CarSpec& c : cars) objects.push_back(carObject(c));
    if (!loadSceneText("Track", Json{{"objects", objects}}.dump())) throw std::runtime_error("the track did not load");
    seconds(settleSeconds);
  }
  void load(const CarSpec& car) { load(std::vector<CarSpec>{car}); }

  VehicleController& car(const std::string& name = "Car") { return *world.find(name)->getComponent<VehicleController>(); }
  Rigidbody& body(const std::string& name = "Car") { return *world.find(name)->getComponent<Rigidbody>(); }
  void steps(int n) { frames(n, kStep); }
  void seconds(double s) { steps(static_cast<int>(std::lround(s / kStep))); }

  // Full throttle from where the car is until it reaches `kmh`; the time it
  // took, or a negative number if it did not within `limit` seconds.
  double timeTo(VehicleController& c, float kmh, double limit = 60) {
    c.throttleInput = 1;
    for (int i = 1; i <= static_cast<int>(limit / kStep); ++i) {
      steps(1);
      if (c.speed() >= kmh) return i * kStep;
    }
    return -1;
  }
  // From `kmh` (set at once), full brake until the car stands; the distance.
  float stoppingDistance(VehicleController& c, float kmh) {
    Rigidbody& rb = *c.gameObject().getComponent<Rigidbody>();
    rb.setVelocity(c.transform().forward() * (kmh / 3.6f));
    const Vec3 start = c.transform().position();
    c.throttleInput = 0;
    c.brakeInput = 1;
    for (int i = 0; i < 2000 && c.speed() > 0.1f; ++i) steps(1);
    return glm::length(c.transform().position() - start);
  }
};

}  // namespace vehicle_test
