/*
 * Each frame, LateUpdate pulls the current figures from the RaceController singleton and pushes
 * them into whichever texts are wired up. The show helpers write a text or toggle its object only
 * when something differs from what is already there, so polling every frame stays cheap. The
 * on-screen controls go the other way: they are handed once to the player car's PlayerCarInput,
 * and handed again if the controller later reports a different car.
 */
#include "platform/racing/race_hud.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/engine/game_object.h"
#include "platform/racing/ghost_car.h"
#include "platform/racing/player_car_input.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/race_controller.h"
#include "platform/ui/hold_button.h"
#include "platform/ui/text.h"

namespace platform {

namespace {
// Accepts a null text, since each one is optional, and skips setText when the string is unchanged.
void show(Text* text, std::string value) {
  if (text && text->text != value) text->setText(std::move(value));
}
// Shows the text's object only while it has something to say.
void showOrHide(Text* text, const std::string& value) {
  if (!text) return;
  show(text, value);
  // Active equal to empty means the object is in the wrong state: visible with nothing to say, or
  // hidden with something to say.
  if (text->gameObject().activeSelf() == value.empty()) text->gameObject().SetActive(!value.empty());
}
// Rounds to the nearest integer, so 86.6 gives "87"; NaN and infinity become 0 because lround has
// no defined result for them.
std::string whole(float v) { return std::to_string(static_cast<long long>(std::lround(std::isfinite(v) ? v : 0))); }
std::string upper(std::string s) {
  // toupper is undefined for negative values other than EOF, which a signed char can hold, hence
  // the cast to unsigned char.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

void RaceHud::handControlsTo(GameObject& car) {
  // Remembered before the component check, so a car without PlayerCarInput is not tried again
  // every frame.
  controlsGivenTo_ = &car;
  auto* input = car.getComponent<PlayerCarInput>();
  if (!input) return;
  input->gasButton = gas.get();
  input->brakeButton = brake.get();
  input->leftButton = left.get();
  input->rightButton = right.get();
  input->nitroButton = nitro.get();
}

void RaceHud::LateUpdate() {
  RaceController* race = RaceController::Instance();
  if (!race) return;
  if (GameObject* car = race->playerCar(); car && controlsGivenTo_.get() != car) handControlsTo(*car);
  // After the race: what the driving camera still sees rolling out.
  show(speed.get(), whole(std::fabs(race->groundSpeed())) + " KM/H");
  const RaceModeRules* rules = race->modeRules();
  show(modeLine.get(), rules ? rules->hudLine() : std::string());
  if (const PlayerVehicle* car = race->localPlayer()) {
    // The cast drops the fraction, so 1520.9 points show as "1520".
    show(score.get(), std::to_string(static_cast<long long>(car->score)));
    char km[32];
    std::snprintf(km, sizeof km, "%.2f KM", static_cast<double>(car->distance));
    show(distance.get(), km);
    // Floored first because whole() alone would round 35.9 damage up to 36.
    show(damage.get(), "DAMAGE " + whole(std::floor(car->damage)));
  }
  showOrHide(countdown.get(), race->countdownText());
  const bool over = race->state() == RaceState::Wrecked || race->state() == RaceState::Finished;
  showOrHide(status.get(), over ? upper(race->endReason()) : std::string());
  const bool replaying = race->replaying();
  if (GameObject* b = replayButton.get(); b && b->activeSelf() != replaying) b->SetActive(replaying);
  if (replaying) {
    const float speed = race->replaySpeed();
    // The same thresholds as in NextReplaySpeed: zero or less is paused, two or more is double,
    // anything between reads as normal speed.
    show(replay.get(), speed <= 0 ? "REPLAY PAUSED" : speed >= 2 ? "REPLAY 2×" : "REPLAY 1×");
    for (HoldButton* control : {gas.get(), brake.get(), left.get(), right.get(), nitro.get()})
      if (control && control->gameObject().activeSelf()) control->gameObject().SetActive(false);
  }
  std::string gap;
  if (const GhostCar* ghost = race->ghost(); ghost && ghost->hasGap()) {
    char line[32];
    // The plus flag prints the sign for positive gaps too, as in "+1.25".
    std::snprintf(line, sizeof line, "GHOST %+.2f S", static_cast<double>(ghost->gapSeconds()));
    gap = line;
  }
  showOrHide(ghostGap.get(), gap);
}

void RaceHud::NextReplaySpeed() {
  RaceController* race = RaceController::Instance();
  if (!race) return;
  const float speed = race->replaySpeed();
  // Derived from the controller's current speed, with no state kept here: 1 gives 2, 2 gives 0, 0
  // gives 1.
  race->SetReplaySpeed(speed <= 0 ? 1.0f : speed >= 2 ? 0.0f : 2.0f);
}

void RaceHud::reflect(Reflect<RaceHud>& r) {
  r.field("speed", &RaceHud::speed)
      .field("score", &RaceHud::score)
      .field("distance", &RaceHud::distance)
      .field("modeLine", &RaceHud::modeLine)
      .field("damage", &RaceHud::damage)
      .field("countdown", &RaceHud::countdown)
      .field("status", &RaceHud::status)
      .field("replay", &RaceHud::replay)
      .field("replayButton", &RaceHud::replayButton)
      .field("ghostGap", &RaceHud::ghostGap)
      .field("gas", &RaceHud::gas)
      .field("brake", &RaceHud::brake)
      .field("left", &RaceHud::left)
      .field("right", &RaceHud::right)
      .field("nitro", &RaceHud::nitro)
      .op("NextReplaySpeed", &RaceHud::NextReplaySpeed);
}

}  // namespace platform
