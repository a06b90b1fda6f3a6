#pragma once
// A small garage for the camera tests: the orbit camera looking at its
// target from 8 m behind it, a focus point, and (unless left out) the
// full-screen drag surface. Fingers and the mouse are driven frame by frame.

#include <gtest/gtest.h>

#include <string>
#include <nlohmann/json.hpp>

#include "garage/CameraDragController.h"
#include "garage/GarageCamera.h"
#include "platform/app/application.h"
#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/pointer.h"
#include "support/test_world.h"

namespace camera_test {

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

struct RigOptions {
  Vec3 targetPosition{0, 0, 0};
  Vec3 cameraPosition{0, 0, -8};
  Vec3 cameraRotation{0, 0, 0};  // Euler degrees
  bool dragSurface = true;
  bool editor = false;
  // A full-width swipe turns 180 degrees at the default speed, so on this
  // screen one pixel of finger movement turns 0.1 degrees.
  int screenWidth = 1800;
  std::string extraCameraFields;  // more GarageCamera settings: ", \"xSpeed\": 2"
  std::string extraObjects;       // more root objects: ", {...}"
};

inline std::string vec(Vec3 v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

class CameraRig {
 public:
  explicit CameraRig(const RigOptions& o = {}) {
    t.world.service<platform::Application>().setEditor(o.editor);
    t.world.service<platform::Screen>().setSize(o.screenWidth, 1000);
    std::string json = R"({"objects": [
      {"name": "Target", "position": )" + vec(o.targetPosition) + R"(},
      {"name": "Focus", "position": [2, 1, 0]},
      {"name": "Main Camera", "position": )" + vec(o.cameraPosition) + R"(, "rotation": )" + vec(o.cameraRotation) +
                       R"(, "components": [{"type": "Camera"}, {"type": "GarageCamera", "target": "Target")" +
                       o.extraCameraFields + R"(}]})";
    if (o.dragSurface)
      json += R"(, {"name": "Canvas", "children": [{"name": "DragSurface", "components": [{"type": "CameraDragController"}]}]})";
    json += o.extraObjects + "]}";
    loaded = t.loadSceneText("Garage", json);
    if (!loaded) return;
    camera = t.world.find("Main Camera")->getComponent<game::GarageCamera>();
    target = t.world.find("Target");
    focus = t.world.find("Focus");
    surface = t.world.find("Canvas/DragSurface");
    t.frames(1);  // Start: the camera measures itself
  }

  platform::Input& input() { return t.world.service<platform::Input>(); }
  platform::Transform& cameraTransform() { return camera->transform(); }

  // The player's finger on the drag surface: the surface reports pressing.
  void press() {
    if (surface) platform::sendPointerEvent(*surface, platform::PointerEvent::Drag);
  }
  void release() {
    if (surface) platform::sendPointerEvent(*surface, platform::PointerEvent::EndDrag);
  }
  // Puts finger `id` down (it moves from the next frame on).
  void touch(int id, Vec2 at) {
    fingers[id] = at;
    input().beginTouch(id, at);
    t.frames(1);
  }
  // Moves the fingers by the given amounts, then runs one frame. A finger
  // with no movement is left resting (a move, even by nothing, is a move).
  void move(Vec2 d0, Vec2 d1 = {0, 0}, bool secondFinger = false) {
    if (d0 != Vec2{0, 0}) {
      fingers[0] += d0;
      input().moveTouch(0, fingers[0]);
    }
    if (secondFinger && d1 != Vec2{0, 0}) {
      fingers[1] += d1;
      input().moveTouch(1, fingers[1]);
    }
    t.frames(1);
  }
  // A one-finger drag of `d` per frame for `frames` frames.
  void drag(Vec2 d, int frames) {
    for (int i = 0; i < frames; ++i) move(d);
  }

  testing_support::TestWorld t;
  bool loaded = false;
  game::GarageCamera* camera = nullptr;
  GameObject* target = nullptr;
  GameObject* focus = nullptr;
  GameObject* surface = nullptr;
  Vec2 fingers[2]{};
};

// How far the camera's view direction is off the line to its target, in degrees.
inline float offTarget(CameraRig& rig) {
  const Vec3 toTarget = rig.target->transform().position() - rig.cameraTransform().position();
  return platform::angleBetween(rig.cameraTransform().forward(), toTarget);
}

}  // namespace camera_test
