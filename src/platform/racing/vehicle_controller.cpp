/*
 * Drives one car, a physics step at a time. FixedUpdate turns the pedals, steering and nitro
 * button into a DriveCommand, stepWheels applies it to the body under the active handling preset,
 * and showWheels then poses the wheel objects. Awake has to find all four wheels first, or the
 * step returns early. The state returned by one step supplies the slip angle for the next step's
 * countersteer. The preset is cached until the settings' revision or the car's own preset name
 * changes. Speeds are km/h in the settings and in speed(), but m/s inside the step.
 */
#include "platform/racing/vehicle_controller.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/world.h"
#include "platform/physics/physics.h"
#include "platform/racing/player_car_input.h"
#include "platform/racing/racing_settings.h"
#include "platform/racing/vehicle_scene_manager.h"
#include "platform/render/car_model.h"

namespace platform {

namespace {
constexpr float kKmh = 3.6f;
// Below this (m/s) the car counts as standing: the brake pedal then backs it up.
constexpr float kStandstill = 0.5f;
// Reversing drives with this share of the engine's force.
constexpr float kReverseDrive = 0.6f;
// With the throttle off the engine holds the car back with this share of its force.
constexpr float kEngineBraking = 0.06f;
// Same order as the array in findWheels, which also counts the first two as the front wheels.
constexpr const char* kWheelNames[4] = {"Wheels/FrontLeft", "Wheels/FrontRight", "Wheels/RearLeft", "Wheels/RearRight"};

// Share of the drive left at speed v (m/s) with top speed `top`: full until
// just below the top, none at it, so the car reaches it and stays there.
float driveLeft(float v, float top) {
  // With a top of 50 m/s the band is 1 m/s: full drive up to 49, half at 49.5, none from 50 on.
  // The 0.5 floor takes over below a top of 25 m/s and keeps the division valid when the top is 0.
  // The clamp stops a car above its top from being pushed backwards.
  const float band = std::max(0.5f, 0.02f * top);
  return std::clamp((top - v) / band, 0.0f, 1.0f);
}
}  // namespace

void VehicleController::OnDestroy() {
  // A destroyed car must not stay the player vehicle of any registry.
  for (VehicleSceneManager* m : world().findObjectsOfType<VehicleSceneManager>(true)) m->forgetVehicle(this);
}

// Signed speed along the car's nose in km/h: negative when rolling backwards, and a purely
// sideways slide reads 0. The body is looked up directly when none is cached yet, and a car
// without one reads 0.
float VehicleController::speed() const {
  const Rigidbody* body = body_.get();
  if (!body) body = gameObject().getComponent<Rigidbody>();
  return body ? glm::dot(body->velocity(), transform().forward()) * kKmh : 0.0f;
}

float VehicleController::slipAngle() const { return state_.slipAngle * kRad2Deg; }

void VehicleController::Awake() {
  // A copy of a running car starts its own driving.
  body_ = gameObject().getComponent<Rigidbody>();
  state_ = {};
  steerAngle_ = 0;
  reversing_ = false;
  // The tank is a share from 0 to 1, so this is a full one.
  nitroTank_ = 1;
  nitroActive_ = false;
  // Forces a fresh lookup on the first use of activeBehavior.
  presetResolved_ = false;
  findWheels();
}

void VehicleController::findWheels() {
  Ref<GameObject>* set[4] = {&frontLeftWheel, &frontRightWheel, &rearLeftWheel, &rearRightWheel};
  hasWheels_ = true;
  const Transform& car = transform();
  std::vector<std::string> missing;
  for (size_t i = 0; i < 4; ++i) {
    // A wheel already assigned wins over the one at the standard path.
    GameObject* w = set[i]->get();
    if (!w) w = gameObject().find(kWheelNames[i]);
    if (!w) {
      missing.push_back(kWheelNames[i]);
      hasWheels_ = false;
      continue;
    }
    *set[i] = w;
    wheelObjects_[i] = w;
    // The rest pose is what showWheels adds its offset to each time, so suspension movement never
    // accumulates in the wheel object.
    wheelRestPositions_[i] = w->transform().localPosition();
    wheelRestRotations_[i] = w->transform().localRotation();
    wheels_[i] = VehicleWheel{};
    // The car object itself may stand in as a wheel; its position is then the car's origin, and
    // showWheels leaves it alone so that the car is not moved by its own wheel.
    wheels_[i].position = w == &gameObject() ? Vec3(0, 0, 0) : car.inverseTransformPoint(w->transform().position());
    // Only the front wheels are turned by the steering angle in showWheels.
    wheels_[i].front = i < 2;
  }
  if (!hasWheels_) {
    std::string names;
    for (const std::string& m : missing) names += (names.empty() ? "" : ", ") + m;
    world().log().warning("VehicleController on '" + gameObject().path() + "': no wheel at " + names + "; the car cannot drive");
  }
}

// Presets ------------------------------------------------------------------------

const BehaviorPreset& VehicleController::activeBehavior() {
  const RacingSettings& s = world().service<RacingSettings>();
  // Three things make the cached preset stale: nothing resolved since Awake, a new revision of the
  // settings, or a different preset name on this car. Otherwise this costs only the comparisons,
  // so it can run every step.
  if (!presetResolved_ || presetRevision_ != s.behaviorRevision() || presetFor_ != behavior.name) resolveBehavior();
  return preset_;
}

int VehicleController::activeBehaviorIndex() {
  activeBehavior();
  return presetIndex_;
}

void VehicleController::resolveBehavior() {
  World& w = world();
  const RacingSettings& s = w.service<RacingSettings>();
  // The cache keys are stored before the lookup, so a missing preset is logged once per change and
  // not on every physics step.
  presetResolved_ = true;
  presetRevision_ = s.behaviorRevision();
  presetFor_ = behavior.name;
  const int count = static_cast<int>(s.behaviors.size());
  int index = -1;
  // The global selection beats the car's own preset. If it is out of range, say 5 with three
  // presets, index stays -1 and the lookup by name below takes over.
  if (s.overrideBehavior) {
    if (s.behaviorSelectedIndex >= 0 && s.behaviorSelectedIndex < count)
      index = s.behaviorSelectedIndex;
    else
      w.log().error("VehicleController on '" + gameObject().path() + "': the selected handling preset " +
                    std::to_string(s.behaviorSelectedIndex) + " does not exist (there are " + std::to_string(count) +
                    "); it keeps its own");
  }
  if (index < 0) {
    index = findBehaviorPreset(s.behaviors, behavior.name);
    if (index < 0) {
      // A sane fallback: the balanced preset, else the first one, else the built-in values.
      int fallback = findBehaviorPreset(s.behaviors, "balanced");
      if (fallback < 0 && count > 0) fallback = 0;
      w.log().error("VehicleController on '" + gameObject().path() + "': there is no handling preset named '" + behavior.name +
                    "' (the presets are: " + behaviorPresetNames(s.behaviors) + "); it drives with " +
                    (fallback >= 0 ? "'" + s.behaviors[static_cast<size_t>(fallback)].name + "'" : std::string("the built-in values")));
      index = fallback;
    }
  }
  presetIndex_ = index;
  // Takes a copy, so the car keeps these values until the next resolve. With no presets at all the
  // index stays -1 and the default-constructed preset is used.
  preset_ = index >= 0 ? s.behaviors[static_cast<size_t>(index)] : BehaviorPreset{};
}

// Driving --------------------------------------------------------------------------

void VehicleController::FixedUpdate() {
  // The lamps on the body glow while either beam is on.
  if (CarBody* look = gameObject().getComponentInChildren<CarBody>()) look->lightsOn = lowBeamHeadLightsOn || highBeamHeadLightsOn;
  Rigidbody* body = body_.get();
  // Picks up a body that was not there at Awake.
  if (!body) {
    body = gameObject().getComponent<Rigidbody>();
    body_ = body;
  }
  // A kinematic body, such as makeDisplayOnly sets, ends the step here: the nitro tank, steering
  // angle and wheel poses stay as they were.
  if (!body || body->isKinematic || !body->isActiveAndEnabled() || !hasWheels_) return;
  const BehaviorPreset& handling = activeBehavior();
  const float dt = world().time().fixedDeltaTime();
  const float v = glm::dot(body->velocity(), transform().forward());  // m/s

  // Without control the car takes no input: it rolls, braked only by brakeHold.
  const float throttle = canControl ? clamp01(throttleInput) : 0.0f;
  const float brake = canControl ? clamp01(brakeInput) : 0.0f;
  const float steer = canControl ? std::clamp(steerInput, -1.0f, 1.0f) : 0.0f;

  // The brake pedal at a standstill selects reverse; the throttle brakes it
  // and, once stopped, drives forward again.
  if (!reversing_ && canControl && brake > 0 && throttle == 0 && std::fabs(v) < kStandstill) reversing_ = true;
  // At -3 m/s the throttle still acts as the brake; at -0.4 m/s reverse ends and the same step
  // already drives forward. Losing control also drops reverse, so the car does not come back still
  // in it.
  if (reversing_ && (!canControl || (throttle > 0 && v > -kStandstill))) reversing_ = false;
  // From here on "pedal" is whichever pedal drives the car in its current direction, and
  // brakePedal the one that slows it.
  const float pedal = reversing_ ? brake : throttle;
  // The stronger of the two counts, they do not add up: a pedal at 0.3 with brakeHold at 0.8
  // brakes at 0.8.
  const float brakePedal = std::max(reversing_ ? throttle : brake, clamp01(brakeHold));

  // Nitro burns with the throttle down and refills once let go of (not
  // while the button is held on an empty tank).
  const bool boost = canControl && boostInput;
  nitroActive_ = useNOS && boost && engineRunning && !reversing_ && pedal > 0 && nitroTank_ > 0;
  // nitroCapacity is the seconds a full tank lasts: at 5 with a step of 0.02 s each step burns
  // 0.004, which is 250 steps. The floor of 0.01 covers a capacity of 0, which the field allows.
  if (nitroActive_)
    nitroTank_ = std::max(0.0f, nitroTank_ - dt / std::max(nitroCapacity, 0.01f));
  else if (!boost)
    nitroTank_ = std::min(1.0f, nitroTank_ + dt / std::max(nitroRefillTime, 0.01f));

  const float torque = maxEngineTorque * (useTurbo ? 1 + turboTorqueBonus : 1.0f);
  // Torque times ratio over radius gives the force at the tyre: 400 x 10 / 0.4 = 10000. With the
  // engine off it is 0, which also removes the engine braking below.
  const float engineForce = engineRunning ? std::max(torque, 0.0f) * driveRatio / std::max(wheelRadius, 0.01f) : 0.0f;
  float drive = 0;
  if (reversing_) {
    // Backward force is negative, while driveLeft expects a positive speed, hence the -v.
    drive = -pedal * engineForce * kReverseDrive * driveLeft(-v, maxReverseSpeed / kKmh);
  } else {
    // The nitro bonus is in km/h and is added before converting: 200 + 40 gives about 66.7 m/s.
    // When nitro stops at 230 km/h, the drive is zero until the car has slowed below 200.
    const float top = (maxspeed + (nitroActive_ ? nitroTopSpeedBonus : 0.0f)) / kKmh;
    drive = pedal * engineForce * (1 + (nitroActive_ ? nitroForce : 0.0f)) * driveLeft(v, top);
  }

  DriveCommand command;
  command.driveForce = drive;
  command.frontDrive = std::clamp(frontDrive, 0.0f, 1.0f);
  // Engine braking is added only while the driving pedal is fully released; with an engine force
  // of 10000 it comes to 600. In reverse that pedal is the brake, so letting go of it slows the
  // car as well.
  command.brakeForce = brakePedal * 2 * std::max(brakeTorque, 0.0f) / std::max(wheelRadius, 0.01f) +
                       (pedal == 0 ? kEngineBraking * engineForce : 0.0f);
  command.handbrake = canControl && handbrakeInput;

  // Less lock at speed; the front wheels steer into a slide by themselves.
  const float lockShare = std::clamp(std::fabs(v) * kKmh / std::max(handling.steerFalloffSpeed, 1.0f), 0.0f, 1.0f);
  // Blends from the low-speed lock to the high-speed one. With 36 and 10 degrees and a falloff
  // speed of 120, 60 km/h gives 36 - 26 x 0.5 = 23 degrees.
  const float lock = (handling.steerAngle + (handling.highSpeedSteerAngle - handling.steerAngle) * lockShare) * kDeg2Rad;
  float steerAngle = steer * lock;
  // Uses the slip angle of the previous step, in radians. It applies only when moving forward
  // faster than 2 m/s and with a slip below 1.5, about 86 degrees, so a car sliding fully sideways
  // gets no help.
  if (v > 2 && std::fabs(state_.slipAngle) < 1.5f) steerAngle += handling.counterSteer * state_.slipAngle;
  // The limit is the low-speed lock, not the reduced one, so countersteer can turn the wheels
  // further than the driver's share at speed.
  const float fullLock = handling.steerAngle * kDeg2Rad;
  command.steerAngle = steerAngle_ = std::clamp(steerAngle, -fullLock, fullLock);
  command.angularAssist = clamp01(steerHelperAngularVelStrength * handling.angularAssist);
  command.linearAssist = clamp01(steerHelperLinearVelStrength * handling.linearAssist);

  WheelSetup setup;
  setup.radius = wheelRadius;
  setup.travel = suspensionTravel;
  setup.damping = suspensionDamping;
  setup.rollInfluence = rollInfluence;
  // The returned state is kept for slipAngle() and the next step's countersteer. showWheels comes
  // after it so that the wheels are posed from this step.
  state_ = stepWheels(wheels_, *body, physicsOf(world()), setup, handling, command, dt);
  showWheels();
}

void VehicleController::showWheels() {
  const float travel = std::max(suspensionTravel, 0.01f);
  for (size_t i = 0; i < 4; ++i) {
    GameObject* o = wheelObjects_[i].get();
    if (!o || o == &gameObject()) continue;
    const VehicleWheel& w = wheels_[i];
    Transform& t = o->transform();
    // The rest pose stands for half travel. With a travel of 0.2, a wheel compressed by 0.15 sits
    // 0.05 above it, and one in the air hangs 0.1 below.
    const float drop = (w.grounded ? w.compression : 0.0f) - travel * 0.5f;
    t.setLocalPosition(wheelRestPositions_[i] + kUp * drop);
    Quat turn = glm::angleAxis(w.spin, kRight);
    // Rotations apply from right to left: rest pose, then spin about the axle, then steering about
    // the upright axis. The other order would spin a steered wheel about the car's axis and make
    // it wobble.
    if (w.front) turn = glm::angleAxis(steerAngle_, kUp) * turn;
    t.setLocalRotation(turn * wheelRestRotations_[i]);
  }
}

void VehicleController::SetIndicatorsOp(int state) {
  // Checked before the cast, because an int from outside could otherwise become an enum value that
  // has no meaning. A refused call leaves the indicators unchanged.
  if (state < 0 || state > 3) {
    world().log().error("VehicleController.SetIndicators on '" + gameObject().path() + "': " + std::to_string(state) +
                        " is not 0 (off), 1 (left), 2 (right) or 3 (all)");
    return;
  }
  indicators = static_cast<Indicators>(state);
}

void VehicleController::makeDisplayOnly(GameObject& car) {
  // An object without a world is taken to be a template.
  World* w = car.world();
  if (!w) {
    // A template: changing it would change every car made from it later.
    if (World* cur = World::current())
      cur->log().warning("makeDisplayOnly: '" + car.name() + "' is not in a scene; left unchanged");
    return;
  }
  // Turns a car in the scene into a model that stands still: the kinematic body makes FixedUpdate
  // return early, the input components stop, and the controller loses control and engine. Each
  // part is optional, so an object lacking one of them is still accepted.
  if (auto* body = car.getComponent<Rigidbody>()) body->setKinematic(true);
  std::vector<PlayerCarInput*> inputs;
  car.getComponentsInChildren(inputs, true);
  for (PlayerCarInput* input : inputs) input->setEnabled(false);
  if (auto* controller = car.getComponent<VehicleController>()) {
    controller->SetCanControl(false);
    controller->KillEngine();
  }
}

// Ranges here guard the loaded values. wheelRadius and suspensionTravel must be above 0, while the
// nitro times may be 0 because FixedUpdate puts a floor under them. brakeHold has no range and is
// clamped where it is used. The SetIndicators operation is bound to the version that checks its
// integer.
void VehicleController::reflect(Reflect<VehicleController>& r) {
  r.field("maxEngineTorque", &VehicleController::maxEngineTorque, atLeast(0))
      .field("brakeTorque", &VehicleController::brakeTorque, atLeast(0))
      .field("steerHelperAngularVelStrength", &VehicleController::steerHelperAngularVelStrength, atLeast(0))
      .field("steerHelperLinearVelStrength", &VehicleController::steerHelperLinearVelStrength, atLeast(0))
      .field("maxspeed", &VehicleController::maxspeed, atLeast(0))
      .field("useNOS", &VehicleController::useNOS)
      .field("useTurbo", &VehicleController::useTurbo)
      .field("lowBeamHeadLightsOn", &VehicleController::lowBeamHeadLightsOn)
      .field("highBeamHeadLightsOn", &VehicleController::highBeamHeadLightsOn)
      .field("canControl", &VehicleController::canControl)
      .field("engineRunning", &VehicleController::engineRunning)
      .field("brakeHold", &VehicleController::brakeHold)
      .field("frontLeftWheel", &VehicleController::frontLeftWheel)
      .field("frontRightWheel", &VehicleController::frontRightWheel)
      .field("rearLeftWheel", &VehicleController::rearLeftWheel)
      .field("rearRightWheel", &VehicleController::rearRightWheel)
      .field("wheelRadius", &VehicleController::wheelRadius, above(0))
      .field("suspensionTravel", &VehicleController::suspensionTravel, above(0))
      .field("suspensionDamping", &VehicleController::suspensionDamping, atLeast(0))
      .field("rollInfluence", &VehicleController::rollInfluence, between(0, 1))
      .field("frontDrive", &VehicleController::frontDrive, between(0, 1))
      .field("driveRatio", &VehicleController::driveRatio, above(0))
      .field("maxReverseSpeed", &VehicleController::maxReverseSpeed, atLeast(0))
      .field("nitroForce", &VehicleController::nitroForce, atLeast(0))
      .field("nitroTopSpeedBonus", &VehicleController::nitroTopSpeedBonus, atLeast(0))
      .field("nitroCapacity", &VehicleController::nitroCapacity, atLeast(0))
      .field("nitroRefillTime", &VehicleController::nitroRefillTime, atLeast(0))
      .field("turboTorqueBonus", &VehicleController::turboTorqueBonus, atLeast(0))
      .field("behavior", &VehicleController::behavior)
      .op("StartEngine", &VehicleController::StartEngine)
      .op("KillEngine", &VehicleController::KillEngine)
      .op("SetCanControl", &VehicleController::SetCanControl)
      .op("SetIndicators", &VehicleController::SetIndicatorsOp);
}

}  // namespace platform
