/*
 * Loads the race rules from a JSON content file and publishes them as a world service. The reader
 * parses the document, fills a RaceRules through its field list, runs the load's deferred work and
 * then checks the numbers, so the checks see the final values. The installer wraps the reader and
 * turns an exception into a log line and a false return.
 */
#include "platform/racing/race_rules.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/content.h"
#include "platform/engine/world.h"

namespace platform {

namespace {
// A value no rule can use: a negative threshold, rate or time would count
// backwards or end a race before it starts.
void atLeast(LoadContext& ctx, const char* field, double value, double least, bool strictly = false) {
  // Equality passes the plain test but not the strict one: 0 is accepted for damage.minImpulse and
  // refused for damage.wreck.
  if (strictly ? value > least : value >= least) return;
  ctx.atField(field);
  ctx.fail(std::string("must be ") + (strictly ? "above " : "at least ") + std::to_string(static_cast<int>(least)));
}

void check(const RaceRules& r, LoadContext& ctx) {
  ctx.at("", "");
  atLeast(ctx, "countdown.step", r.countdown.step, 0);
  const ScoringRules& s = r.scoring;
  atLeast(ctx, "scoring.nearMissGap", s.nearMissGap, 0);
  atLeast(ctx, "scoring.nearMissMinSpeed", s.nearMissMinSpeed, 0);
  atLeast(ctx, "scoring.highSpeed", s.highSpeed, 0);
  atLeast(ctx, "scoring.oppositeMinSpeed", s.oppositeMinSpeed, 0);
  atLeast(ctx, "scoring.scorePerKm", s.scorePerKm, 0);
  atLeast(ctx, "scoring.scorePerNearMiss", s.scorePerNearMiss, 0);
  atLeast(ctx, "scoring.scorePerHighSpeedSecond", s.scorePerHighSpeedSecond, 0);
  atLeast(ctx, "scoring.scorePerOppositeSecond", s.scorePerOppositeSecond, 0);
  atLeast(ctx, "damage.perImpulse", r.damage.perImpulse, 0);
  atLeast(ctx, "damage.minImpulse", r.damage.minImpulse, 0);
  atLeast(ctx, "damage.wreck", r.damage.wreck, 0, true);
  atLeast(ctx, "damage.smoke", r.damage.smoke, 0);
  atLeast(ctx, "money.perKm", r.money.perKm, 0);
  atLeast(ctx, "money.perNearMiss", r.money.perNearMiss, 0);
  atLeast(ctx, "money.perHighSpeedSecond", r.money.perHighSpeedSecond, 0);
  atLeast(ctx, "money.perOppositeSecond", r.money.perOppositeSecond, 0);
  atLeast(ctx, "finish.backToGarage", r.finish.backToGarage, 0);
  atLeast(ctx, "timeAttack.startSeconds", r.timeAttack.startSeconds, 0, true);
  // Strictly above zero because the time attack clock divides the distance by it: at 1000, a car
  // at 2500 m has reached floor(2.5) = 2 checkpoints.
  atLeast(ctx, "timeAttack.checkpointEvery", r.timeAttack.checkpointEvery, 0, true);
  atLeast(ctx, "timeAttack.checkpointSeconds", r.timeAttack.checkpointSeconds, 0);
  atLeast(ctx, "bomb.armSpeed", r.bomb.armSpeed, 0);
  atLeast(ctx, "bomb.minSpeed", r.bomb.minSpeed, 0);
  atLeast(ctx, "bomb.graceSeconds", r.bomb.graceSeconds, 0);
}
}  // namespace

RaceRules readRaceRules(World& world, const std::string& name) {
  std::string file = world.templates().root() + "/" + name + ".json";
  Json document = readJsonFile(file);
  LoadContext ctx(&world, world.registry(), &world.templates(), file);
  // Starts from the member defaults, which stand for the keys the file leaves out.
  RaceRules out;
  FieldCodec<RaceRules>::load(out, document, ctx);
  ctx.runDeferred();
  check(out, ctx);
  return out;
}

bool installRaceRules(World& world, const std::string& name) {
  try {
    // The read finishes before setService is called, so an exception leaves the installed rules
    // untouched.
    world.setService(std::make_shared<RaceRules>(readRaceRules(world, name)));
    return true;
  } catch (const std::exception& e) {
    world.log().error(std::string("Race rules not loaded: ") + e.what());
    return false;
  }
}

}  // namespace platform
