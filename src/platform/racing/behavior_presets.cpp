/*
 * Keeps the handling presets usable: a built-in table, a lookup by exact name, checks for a loaded
 * list, and the switch that puts one preset on every car. Names given in car templates are checked
 * against the list in RacingSettings, or against the built-in table when the world has no such
 * service. The switch itself works by index: it stores a flag and an index in RacingSettings and
 * then raises the change notice, so the settings must exist before it is called.
 */
#include "platform/racing/behavior_presets.h"

#include <set>
#include <sstream>

#include "platform/engine/world.h"
#include "platform/racing/racing_settings.h"

namespace platform {

namespace {
// Streams the value because std::to_string would pad it: 35 prints as "35", not "35.000000".
std::string number(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}
}  // namespace

// highSpeedSteerAngle has only a lower bound here. Its upper bound is the same preset's
// steerAngle, which validateBehaviorPresets checks.
void BehaviorPreset::fields(Fields<BehaviorPreset>& f) {
  f.field("name", &BehaviorPreset::name)
      .field("gripFront", &BehaviorPreset::gripFront, aboveUpTo(0, 5))
      .field("gripRear", &BehaviorPreset::gripRear, aboveUpTo(0, 5))
      .field("slideGrip", &BehaviorPreset::slideGrip, between(0, 1))
      .field("steerAngle", &BehaviorPreset::steerAngle, aboveUpTo(0, 75))
      .field("highSpeedSteerAngle", &BehaviorPreset::highSpeedSteerAngle, atLeast(0))
      .field("steerFalloffSpeed", &BehaviorPreset::steerFalloffSpeed, aboveUpTo(0, 1000))
      .field("angularAssist", &BehaviorPreset::angularAssist, between(0, 10))
      .field("linearAssist", &BehaviorPreset::linearAssist, between(0, 10))
      .field("tractionControl", &BehaviorPreset::tractionControl, between(0, 1))
      .field("counterSteer", &BehaviorPreset::counterSteer, between(0, 1))
      .field("handbrakeGrip", &BehaviorPreset::handbrakeGrip, between(0, 1));
}

const std::vector<BehaviorPreset>& builtInBehaviorPresets() {
  // Built once on first use and kept for the whole run, so the returned reference stays valid. The
  // braces fill the members in declaration order, so swapping two floats in the struct would still
  // compile but change every preset.
  static const std::vector<BehaviorPreset> presets = [] {
    // name, grip front/rear, slide grip, lock, lock at speed, falloff speed,
    // assists, traction control, counter-steer, handbrake grip
    BehaviorPreset comfort{"comfort", 1.3f, 1.4f, 0.95f, 32, 4, 140, 2.0f, 2.0f, 1.0f, 0.3f, 0.6f};
    BehaviorPreset balanced{"balanced", 1.2f, 1.2f, 0.9f, 35, 5, 160, 1.0f, 1.0f, 0.5f, 0.15f, 0.5f};
    BehaviorPreset drift{"drift", 1.2f, 1.05f, 0.85f, 45, 10, 200, 0.6f, 0.5f, 0.2f, 0.5f, 0.35f};
    BehaviorPreset sport{"sport", 1.35f, 1.3f, 0.85f, 30, 5, 180, 1.2f, 0.8f, 0.3f, 0.1f, 0.5f};
    // The position in this list is the index that selectBehaviorPreset takes, so inserting a
    // preset before the end renumbers those after it.
    return std::vector<BehaviorPreset>{comfort, balanced, drift, sport};
  }();
  return presets;
}

// The comparison is case-sensitive and the first match wins: "drift" gives 2 in the built-in list,
// "Drift" gives -1.
int findBehaviorPreset(const std::vector<BehaviorPreset>& presets, std::string_view name) {
  for (size_t i = 0; i < presets.size(); ++i)
    if (presets[i].name == name) return static_cast<int>(i);
  return -1;
}

std::string behaviorPresetNames(const std::vector<BehaviorPreset>& presets) {
  std::string out;
  for (const BehaviorPreset& p : presets) out += (out.empty() ? "" : ", ") + p.name;
  return out.empty() ? "none" : out;
}

void validateBehaviorPresets(const std::vector<BehaviorPreset>& presets, LoadContext& ctx) {
  if (presets.empty()) {
    ctx.at("", "", "behaviors");
    ctx.fail("needs at least one handling preset");
  }
  std::set<std::string> names;
  for (size_t i = 0; i < presets.size(); ++i) {
    const BehaviorPreset& p = presets[i];
    ctx.at("behaviors[" + std::to_string(i) + "] \"" + p.name + "\"");
    if (p.name.empty()) {
      ctx.atField("name");
      ctx.fail("a preset needs a name");
    }
    // insert reports false for a name already in the set, so of two equal names the later entry is
    // the one reported.
    if (!names.insert(p.name).second) {
      ctx.atField("name");
      ctx.fail("another preset is already called '" + p.name + "'");
    }
    // Each value's own range is declared with its field; this one depends on another.
    if (p.highSpeedSteerAngle > p.steerAngle) {
      ctx.atField("highSpeedSteerAngle");
      // Equal angles pass. With a lock of 30 and 35 at speed, the message starts "35 is out of
      // range (from 0 to the steerAngle 30".
      ctx.fail(number(p.highSpeedSteerAngle) + " is out of range (from 0 to the steerAngle " + number(p.steerAngle) + ")");
    }
  }
}

bool selectBehaviorPreset(World& world, int index) {
  RacingSettings& s = world.service<RacingSettings>();
  if (index < 0 || static_cast<size_t>(index) >= s.behaviors.size()) {
    world.log().error("selectBehaviorPreset: there is no handling preset " + std::to_string(index) + " (there are " +
                      std::to_string(s.behaviors.size()) + ": " + behaviorPresetNames(s.behaviors) + "); the cars keep theirs");
    return false;
  }
  // Both fields are written before the notice goes out, so whoever reacts to it reads the new
  // choice.
  s.overrideBehavior = true;
  s.behaviorSelectedIndex = index;
  s.notifyBehaviorChanged(world.log());
  return true;
}

void clearBehaviorOverride(World& world) {
  RacingSettings& s = world.service<RacingSettings>();
  // Only the flag is dropped; behaviorSelectedIndex keeps the last choice.
  s.overrideBehavior = false;
  s.notifyBehaviorChanged(world.log());
}

void BehaviorName::loadField(BehaviorName& b, const Json& j, LoadContext& c) {
  std::string name;
  detail::loadString(name, j, c);
  // Checked against the presets in force; a world without settings has the built-in ones.
  const std::vector<BehaviorPreset>& presets =
      c.world() && c.world()->hasService<RacingSettings>() ? c.world()->service<RacingSettings>().behaviors : builtInBehaviorPresets();
  if (findBehaviorPreset(presets, name) < 0)
    c.fail("there is no handling preset named '" + name + "' (the presets are: " + behaviorPresetNames(presets) + ")");
  b.name = std::move(name);
}

}  // namespace platform
