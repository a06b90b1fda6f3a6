/*
 * Merges keys, on-screen buttons and axes into one set of control values and writes them to the
 * car's controller every frame. Only keyboard and button steering carries state between frames,
 * because it is eased; the rest is read fresh. Disabling clears that state and the controller's
 * inputs, so whoever drives next starts from neutral.
 */
#include "platform/racing/player_car_input.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/racing/car_sounds.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/ui/hold_button.h"

namespace platform {

namespace {
// A button that is unset or gone counts as not pressed.
bool held(const Ref<HoldButton>& button) {
  const HoldButton* b = button.get();
  return b && b->held();
}

// Lands exactly on `to` once it is within one step, so the value neither overshoots nor trembles
// around its target.
float moveTowards(float from, float to, float step) {
  if (std::fabs(to - from) <= step) return to;
  return from + (to > from ? step : -step);
}
}  // namespace

// Looks the controller up once and keeps it, searching again only while the reference is empty.
VehicleController* PlayerCarInput::car() {
  if (VehicleController* c = car_.get()) return c;
  car_ = gameObject().getComponent<VehicleController>();
  return car_.get();
}

void PlayerCarInput::Start() {
  if (!gameObject().getComponent<CarSounds>()) gameObject().addComponent<CarSounds>();
}

void PlayerCarInput::Update() {
  VehicleController* c = car();
  if (!c) return;
  const Input& in = world().service<Input>();
  // Clamped because the values go straight into inputs that are used as shares of full control.
  const float vertical = std::clamp(in.getAxis("Vertical"), -1.0f, 1.0f);
  const float horizontal = std::clamp(in.getAxis("Horizontal"), -1.0f, 1.0f);

  const bool gas = in.getKey(Key::W) || in.getKey(Key::UpArrow) || held(gasButton);
  const bool brake = in.getKey(Key::S) || in.getKey(Key::DownArrow) || held(brakeButton);
  const bool left = in.getKey(Key::A) || in.getKey(Key::LeftArrow) || held(leftButton);
  const bool right = in.getKey(Key::D) || in.getKey(Key::RightArrow) || held(rightButton);

  // Keys ease the steering in, and back faster (also when turning the other way).
  const float target = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
  // With steering at -0.5 and right pressed, the product is negative, so it moves at the return
  // speed up to the centre and at the normal speed beyond it. Left and right together cancel out
  // to a target of 0.
  const bool returning = target == 0 || target * keySteer_ < 0;
  // By default full lock takes 1/4 s from the centre, and straightening takes 1/6 s.
  keySteer_ = moveTowards(keySteer_, target, (returning ? steerReturnSpeed : steerSpeed) * world().time().deltaTime());

  // The axis is split by sign, so pulling it back gives brake and no throttle; a pressed key
  // always gives the full value.
  c->throttleInput = std::max(gas ? 1.0f : 0.0f, std::max(vertical, 0.0f));
  c->brakeInput = std::max(brake ? 1.0f : 0.0f, std::max(-vertical, 0.0f));
  // Compared by size so that a left turn counts as much as a right one; on a tie the keys win.
  c->steerInput = std::fabs(horizontal) > std::fabs(keySteer_) ? horizontal : keySteer_;
  c->handbrakeInput = in.getKey(Key::Space);
  c->boostInput = in.getKey(Key::LeftShift) || held(nitroButton);
  if (auto* sounds = gameObject().getComponent<CarSounds>()) sounds->horn = in.getKey(Key::H);
}

// The controller would otherwise keep the last values written, such as a held throttle, after this
// component stops updating.
void PlayerCarInput::OnDisable() {
  keySteer_ = 0;
  if (VehicleController* c = car()) {
    c->throttleInput = 0;
    c->brakeInput = 0;
    c->steerInput = 0;
    c->handbrakeInput = false;
    c->boostInput = false;
  }
  if (auto* sounds = gameObject().getComponent<CarSounds>()) sounds->horn = false;
}

void PlayerCarInput::reflect(Reflect<PlayerCarInput>& r) {
  r.field("gasButton", &PlayerCarInput::gasButton)
      .field("brakeButton", &PlayerCarInput::brakeButton)
      .field("leftButton", &PlayerCarInput::leftButton)
      .field("rightButton", &PlayerCarInput::rightButton)
      .field("nitroButton", &PlayerCarInput::nitroButton)
      .field("steerSpeed", &PlayerCarInput::steerSpeed)
      .field("steerReturnSpeed", &PlayerCarInput::steerReturnSpeed);
}

}  // namespace platform
