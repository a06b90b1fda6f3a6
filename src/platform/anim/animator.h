#pragma once
// An animator: named float parameters that game code sets and the
// object's animation follows. The animation itself is as small as the game
// needs: spins, each turning a child about an axis at a rate scaled by a
// parameter (a drone's propellers; a spin without a parameter turns at its
// plain rate), and poses, each a place the object glides to while a
// parameter holds the pose's value (a menu camera's positions). Play(state)
// names the clip a scene asked for.
//
//   {"type": "Animator", "spins": [
//     {"child": "PropFL", "axis": [0, 1, 0], "degreesPerSecond": 720, "parameter": "PropellerSpeed"}],
//    "poses": [{"parameter": "Animate", "value": 1, "position": [4, 2, -3], "rotation": [0, 30, 0]}],
//    "poseSeconds": 0.5}

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {

struct AnimatorSpin {
  std::string child;        // path from the animator's object
  Vec3 axis{0, 1, 0};       // in the child's frame
  float degreesPerSecond = 360;  // at parameter value 1
  std::string parameter;

  static void fields(Fields<AnimatorSpin>& f) {
    f.field("child", &AnimatorSpin::child)
        .field("axis", &AnimatorSpin::axis)
        .field("degreesPerSecond", &AnimatorSpin::degreesPerSecond)
        .field("parameter", &AnimatorSpin::parameter);
  }
};

// Local position and rotation (Euler degrees in content) of the animator's
// own object while `parameter` is `value` (to the nearest whole number).
struct AnimatorPose {
  std::string parameter;
  float value = 0;
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};

  static void fields(Fields<AnimatorPose>& f) {
    f.field("parameter", &AnimatorPose::parameter)
        .field("value", &AnimatorPose::value)
        .field("position", &AnimatorPose::position)
        .field("rotation", &AnimatorPose::rotation);
  }
};

class Animator : public Component {
 public:
  std::vector<AnimatorSpin> spins;
  std::vector<AnimatorPose> poses;
  // Time constant of the glide to a pose; 0 jumps there.
  float poseSeconds = 0.4f;
  // Scales every spin (0 holds them).
  float speed = 1;

  void SetFloat(std::string_view name, float value);
  // 0 for a parameter never set.
  float GetFloat(std::string_view name) const;
  // Starts the named state; the game only records which one it is.
  void Play(std::string state) { state_ = std::move(state); }
  const std::string& currentState() const { return state_; }

  void Update() override;

  static void reflect(Reflect<Animator>& r);

 private:
  void followPoses(float dt);

  std::map<std::string, float, std::less<>> floats_;
  std::string state_;
};

}  // namespace platform
