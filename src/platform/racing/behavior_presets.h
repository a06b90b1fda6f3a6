#pragma once
// Handling behaviour presets: named sets of tyre grip and steering values
// that a car drives with. The list lives with the racing settings
// (content/racing/settings.json, "behaviors"); each car template names its
// own preset, and the drive-mode choice can put one preset on every car:
//
//   selectBehaviorPreset(world, 2);   // every car drives with preset 2 now
//
// Index 0 is the comfortable one, 1 the balanced one (no drive mode picks
// it), 2 the drift one, 3 the sporty one.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/reflection.h"

namespace platform {

class World;

struct BehaviorPreset {
  std::string name = "balanced";
  // Tyre grip (friction coefficient) of the front and rear wheels, and the
  // share of it a tyre keeps once it slides past its peak slip angle.
  float gripFront = 1.2f;
  float gripRear = 1.2f;
  float slideGrip = 0.9f;
  // Steering lock in degrees at a standstill, the lock left at speed, and
  // the speed (km/h) from which only that is left.
  float steerAngle = 35;
  float highSpeedSteerAngle = 5;
  float steerFalloffSpeed = 160;
  // Multipliers of the car's own steer assists (its handling stat).
  float angularAssist = 1;
  float linearAssist = 1;
  // 0..1: how much drive is held back so a turning tyre keeps its side grip.
  float tractionControl = 0.5f;
  // 0..1: how much of the slide the front wheels steer into by themselves.
  float counterSteer = 0.15f;
  // 0..1: the rear grip left with the handbrake pulled.
  float handbrakeGrip = 0.5f;

  static void fields(Fields<BehaviorPreset>& f);
};

// The presets a game without a settings file drives with.
const std::vector<BehaviorPreset>& builtInBehaviorPresets();

// Index of the preset called `name`, or -1.
int findBehaviorPreset(const std::vector<BehaviorPreset>& presets, std::string_view name);
// "comfort, balanced, drift, sport", for error messages.
std::string behaviorPresetNames(const std::vector<BehaviorPreset>& presets);

// Checks a loaded list: at least one preset, names unique and not empty,
// values in their ranges. Fails through ctx naming the preset and field.
void validateBehaviorPresets(const std::vector<BehaviorPreset>& presets, LoadContext& ctx);

// Puts preset `index` on every car (overrideBehavior on, the index stored)
// and raises the settings' behaviorChanged. An index out of range is
// logged and changes nothing; returns whether it was taken.
bool selectBehaviorPreset(World& world, int index);
// Lets every car drive with its own preset again.
void clearBehaviorOverride(World& world);

// A car template's preset, by name. Loading checks the name against the
// world's presets, so a template naming none that exists fails naming the
// file, the car and the field.
struct BehaviorName {
  std::string name = "balanced";
  static void loadField(BehaviorName& b, const Json& j, LoadContext& c);
};

}  // namespace platform
