#pragma once
// An animator: named float parameters that game code sets and the
// object's animation follows. The animation itself is as small as the game
// needs: spins, each turning a child about an axis at a rate scaled by a
// parameter (a drone's propellers); a spin without a parameter turns at
// its plain rate.
//
//   {"type": "Animator", "spins": [
//     {"child": "PropFL", "axis": [0, 1, 0], "degreesPerSecond": 720, "parameter": "PropellerSpeed"}]}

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

class Animator : public Component {
 public:
  std::vector<AnimatorSpin> spins;
  // Scales every spin (0 holds them).
  float speed = 1;

  void SetFloat(std::string_view name, float value);
  // 0 for a parameter never set.
  float GetFloat(std::string_view name) const;

  void Update() override;

  static void reflect(Reflect<Animator>& r);

 private:
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace platform
