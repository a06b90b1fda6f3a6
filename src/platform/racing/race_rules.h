#pragma once
// The rules of a race, shared by every map: the countdown, the scoring
// thresholds and weights, damage and the wreck, the money paid per unit and
// the settings of the timed modes. Reached as world.service<RaceRules>();
// the defaults below are what a game without the file gets.
//
// Units: distances in metres on the road, except the race distance the car
// shows and is paid for, which is in kilometres (PlayerVehicle::distance,
// shown with two decimals); speeds in km/h along the road (+Z); the
// high-speed and opposite-direction totals in seconds; impulses in N·s.
//
// Content file content/racing/race.json (every key optional):
//
//   { "countdown":  {"step": 1},
//     "scoring":    {"nearMissGap": 3.0, "nearMissMinSpeed": 60, "highSpeed": 100, "oppositeMinSpeed": 50,
//                    "scorePerKm": 1000, "scorePerNearMiss": 100, "scorePerHighSpeedSecond": 10,
//                    "scorePerOppositeSecond": 20},
//     "damage":     {"perImpulse": 0.006, "minImpulse": 1500, "wreck": 100, "smoke": 60},
//     "money":      {"perKm": 100, "perNearMiss": 50, "perHighSpeedSecond": 5, "perOppositeSecond": 10},
//     "finish":     {"backToGarage": 8},
//     "timeAttack": {"startSeconds": 60, "checkpointEvery": 1000, "checkpointSeconds": 20},
//     "bomb":       {"armSpeed": 60, "minSpeed": 50, "graceSeconds": 3} }
//
// Score = km × scorePerKm + near misses × scorePerNearMiss
//       + high-speed seconds × scorePerHighSpeedSecond + opposite seconds × scorePerOppositeSecond.
// Payout, in coins: floor(km × perKm), near misses × perNearMiss,
// floor(high-speed seconds × perHighSpeedSecond), floor(opposite seconds × perOppositeSecond).

#include <string>

#include "platform/engine/reflection.h"

namespace platform {

struct CountdownRules {
  float step = 1;  // seconds each of "3", "2", "1", "GO!" stays up
  static void fields(Fields<CountdownRules>& f) { f.field("step", &CountdownRules::step, atLeast(0)); }
};

struct ScoringRules {
  float nearMissGap = 3.0f;       // metres between the two cars' middles, across the road
  float nearMissMinSpeed = 60;    // km/h
  float highSpeed = 100;          // km/h; above it the high-speed total grows
  float oppositeMinSpeed = 50;    // km/h; above it, in an oncoming lane, the opposite total grows
  float scorePerKm = 1000;
  float scorePerNearMiss = 100;
  float scorePerHighSpeedSecond = 10;
  float scorePerOppositeSecond = 20;
  static void fields(Fields<ScoringRules>& f) {
    f.field("nearMissGap", &ScoringRules::nearMissGap, atLeast(0))
        .field("nearMissMinSpeed", &ScoringRules::nearMissMinSpeed, atLeast(0))
        .field("highSpeed", &ScoringRules::highSpeed, atLeast(0))
        .field("oppositeMinSpeed", &ScoringRules::oppositeMinSpeed, atLeast(0))
        .field("scorePerKm", &ScoringRules::scorePerKm, atLeast(0))
        .field("scorePerNearMiss", &ScoringRules::scorePerNearMiss, atLeast(0))
        .field("scorePerHighSpeedSecond", &ScoringRules::scorePerHighSpeedSecond, atLeast(0))
        .field("scorePerOppositeSecond", &ScoringRules::scorePerOppositeSecond, atLeast(0));
  }
};

struct DamageRules {
  float perImpulse = 0.006f;  // damage per N·s of a collision's impulse
  float minImpulse = 1500;    // N·s; softer touches do no damage
  float wreck = 100;          // the car is wrecked and the race ends at this damage
  float smoke = 60;           // the car smokes from here on
  static void fields(Fields<DamageRules>& f) {
    f.field("perImpulse", &DamageRules::perImpulse, atLeast(0))
        .field("minImpulse", &DamageRules::minImpulse, atLeast(0))
        .field("wreck", &DamageRules::wreck, above(0))
        .field("smoke", &DamageRules::smoke, atLeast(0));
  }
};

struct MoneyRules {
  int perKm = 100;
  int perNearMiss = 50;
  int perHighSpeedSecond = 5;
  int perOppositeSecond = 10;
  static void fields(Fields<MoneyRules>& f) {
    f.field("perKm", &MoneyRules::perKm, atLeast(0))
        .field("perNearMiss", &MoneyRules::perNearMiss, atLeast(0))
        .field("perHighSpeedSecond", &MoneyRules::perHighSpeedSecond, atLeast(0))
        .field("perOppositeSecond", &MoneyRules::perOppositeSecond, atLeast(0));
  }
};

struct FinishRules {
  float backToGarage = 3;  // seconds from the stored score to the garage
  static void fields(Fields<FinishRules>& f) { f.field("backToGarage", &FinishRules::backToGarage, atLeast(0)); }
};

struct TimeAttackRules {
  float startSeconds = 60;
  float checkpointEvery = 1000;  // metres of road between checkpoints
  float checkpointSeconds = 20;  // added to the clock at each checkpoint
  static void fields(Fields<TimeAttackRules>& f) {
    f.field("startSeconds", &TimeAttackRules::startSeconds, above(0))
        .field("checkpointEvery", &TimeAttackRules::checkpointEvery, above(0))
        .field("checkpointSeconds", &TimeAttackRules::checkpointSeconds, atLeast(0));
  }
};

struct BombRules {
  float armSpeed = 60;     // km/h; the bomb arms the first time the car is faster
  float minSpeed = 50;     // km/h; once armed, slower than this for too long is the end
  float graceSeconds = 3;  // how long the car may stay slower
  static void fields(Fields<BombRules>& f) {
    f.field("armSpeed", &BombRules::armSpeed, atLeast(0))
        .field("minSpeed", &BombRules::minSpeed, atLeast(0))
        .field("graceSeconds", &BombRules::graceSeconds, atLeast(0));
  }
};

class RaceRules {
 public:
  CountdownRules countdown;
  ScoringRules scoring;
  DamageRules damage;
  MoneyRules money;
  FinishRules finish;
  TimeAttackRules timeAttack;
  BombRules bomb;

  static void fields(Fields<RaceRules>& f) {
    f.field("countdown", &RaceRules::countdown)
        .field("scoring", &RaceRules::scoring)
        .field("damage", &RaceRules::damage)
        .field("money", &RaceRules::money)
        .field("finish", &RaceRules::finish)
        .field("timeAttack", &RaceRules::timeAttack)
        .field("bomb", &RaceRules::bomb);
  }
};

inline constexpr const char* kRaceRulesFile = "racing/race";

// Reads <content>/<name>.json. Throws ContentError naming the file and the
// key: unknown keys, wrong types, and values outside the ranges declared
// with the fields (no rule can use a negative threshold, rate or time; the
// wreck damage, the time attack's start and its checkpoint spacing must be
// above zero).
RaceRules readRaceRules(World& world, const std::string& name = kRaceRulesFile);
// Reads the rules and installs them as world.service<RaceRules>(). A broken
// file is logged and the installed rules stay as they were.
bool installRaceRules(World& world, const std::string& name = kRaceRulesFile);

}  // namespace platform
