/*
 * Builds the text of a drone scene and a world that runs it, for tests that vary the body or the
 * controller. droneScene splices its arguments into the JSON; DroneWorld loads the result and runs
 * one frame, so a test begins with the components started and one physics step done. The accessors
 * look their object up by name at each call, so they reach the new objects after a restart, while
 * a reference kept by a test does not.
 */
#pragma once
// A small drone scene for the flight tests: ground, a wall ahead, the drone
// (body, collider, animator with a propeller, controller) at (0, 5, 0), and
// the flow and zoom behaviours with a first-person camera and two sliders.
// Frames are one physics step long, so each frame is one step.

#include <string>

#include "drone/Demo.h"
#include "drone/DroneController.h"
#include "drone/DroneThings.h"
#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "support/service_world.h"

namespace drone_test {

// body replaces all of the Rigidbody's settings and follows a comma already in the text, so it
// must not be empty. controller is added directly after the type, so it brings its own leading
// comma, as in , "hover": false.
inline std::string droneScene(const std::string& body = R"("mass": 1.2, "drag": 0)", const std::string& controller = "") {
  return R"({"objects": [
    {"name": "Ground", "components": [{"type": "BoxCollider", "center": [0, -0.5, 0], "size": [400, 1, 400]}]},
    {"name": "Wall", "position": [0, 5, 12], "components": [{"type": "BoxCollider", "size": [20, 10, 1]}]},
    {"name": "Start", "position": [0, 5, 0]},
    {"name": "Drone", "position": [0, 5, 0], "components": [
      {"type": "Rigidbody", )" + body + R"(},
      {"type": "BoxCollider", "size": [0.6, 0.16, 0.6]},
      {"type": "Animator", "spins": [{"child": "Prop", "axis": [0, 1, 0], "degreesPerSecond": 100, "parameter": "PropellerSpeed"}]},
      {"type": "DroneController")" + controller + R"(}],
     "children": [{"name": "Prop"}, {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 45}]}]},
    {"name": "Flow", "components": [{"type": "Demo", "drone": "Drone"},
      {"type": "DroneThings", "Drone": "Drone", "ResetedPos": "Start", "Zoom": "Zoom", "Zoom2": "Zoom2", "FPVcamera": "Drone/Eye"}]},
    {"name": "Zoom", "components": [{"type": "Slider", "minValue": -90, "maxValue": -20, "value": -45,
      "onValueChanged": [{"target": "Flow", "component": "DroneThings", "op": "onChangeZoom"}]}]},
    {"name": "Zoom2", "components": [{"type": "Slider", "minValue": -90, "maxValue": -20, "value": -45,
      "onValueChanged": [{"target": "Flow", "component": "DroneThings", "op": "onChangeZoom2"}]}]}
  ]})";
}

struct DroneWorld : testing_support::ServiceWorld {
  static constexpr double kStep = 0.02;

  explicit DroneWorld(const std::string& scene = droneScene()) {
    loadSceneText("Flight", scene);
    frames(1, kStep);
  }
  platform::GameObject& drone() { return *world.find("Drone"); }
  game::DroneController& controller() { return *drone().getComponent<game::DroneController>(); }
  platform::Rigidbody& body() { return *drone().getComponent<platform::Rigidbody>(); }
  game::Demo& demo() { return *world.find("Flow")->getComponent<game::Demo>(); }
  game::DroneThings& things() { return *world.find("Flow")->getComponent<game::DroneThings>(); }
  platform::Input& input() { return service<platform::Input>(); }
  // this-> is needed because the parameter hides the method of the same name. At 0.02 s a frame,
  // fly(1) is 50 steps.
  void fly(double seconds) { this->seconds(seconds, kStep); }
  platform::Vec3 position() { return drone().transform().position(); }
};

}  // namespace drone_test
