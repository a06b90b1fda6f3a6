/*
 * Keeps a road busy around a followed object with a fixed set of cars that are switched on and off
 * instead of made and destroyed. Start clones the cars inactive; each FixedUpdate then takes back
 * those too far behind or ahead, settles overlaps and lets fill() place free ones. cars_,
 * halfLength_ and activatedAt_ run in parallel, one index per car, and must grow together.
 * Switching goes through setCarActive, which numbers each activation for the overlap rule and
 * raises carToggled. Random choices draw on the race's shared Random, so adding or reordering
 * draws changes the later ones.
 */
#include "platform/racing/traffic_pool.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/engine/world.h"
#include "platform/net/network_components.h"
#include "platform/physics/physics.h"
#include "platform/racing/race_controller.h"
#include "platform/racing/road.h"
#include "platform/racing/traffic_car.h"

namespace platform {

namespace {
// Extends the context's path for the message: "settings" with "speedWith" gives
// "settings.speedWith". The path is not put back, as control does not return from here.
[[noreturn]] void failAt(LoadContext& c, const std::string& field, const std::string& message) {
  const std::string outer = c.fieldName();
  c.atField(outer.empty() ? field : outer + "." + field);
  c.fail(message);
}

void checkSpeeds(LoadContext& c, const char* name, const SpeedRange& r) {
  if (!(r.max >= r.min)) failAt(c, name, "needs min <= max, got " + std::to_string(r.min) + ".." + std::to_string(r.max));
}

constexpr float kKmhToMetresPerSecond = 1.0f / 3.6f;
// Placement tries per physics step once the road is filled: enough to keep
// up with the traffic falling behind, few enough that a step stays cheap.
constexpr int kTriesPerStep = 4;
}  // namespace

void TrafficSettings::loadField(TrafficSettings& s, const Json& j, LoadContext& c) {
  detail::loadStruct(&s, detail::structInfo<TrafficSettings>(), j, c);
  if (s.cars.empty()) failAt(c, "cars", "the pool needs at least one kind of car");
  for (size_t i = 0; i < s.cars.size(); ++i)
    if (!(s.cars[i].weight > 0) || !std::isfinite(s.cars[i].weight))
      failAt(c, "cars[" + std::to_string(i) + "].weight", "a weight must be above 0");
  checkSpeeds(c, "speedWith", s.speedWith);
  checkSpeeds(c, "speedOncoming", s.speedOncoming);
  if (!(s.spawnAhead > s.clearZone)) failAt(c, "spawnAhead", "must be farther than clearZone");
  // With spawnAhead 300 and clearZone 60 the band may be at most 240, so later fills start no
  // nearer than 60 m.
  if (!(s.spawnBand > 0) || s.spawnBand > s.spawnAhead - s.clearZone)
    failAt(c, "spawnBand", "must be above 0 and reach no nearer than clearZone");
  // The templates are references, read once every object of the file exists.
  TrafficSettings* settings = &s;
  LoadContext* ctx = &c;
  // Captures addresses, not copies: the settings and the context must both stay in place until the
  // deferred checks run.
  c.defer([settings, ctx] {
    for (size_t i = 0; i < settings->cars.size(); ++i) {
      const GameObject* car = settings->cars[i].car;
      const std::string at = "cars[" + std::to_string(i) + "].car";
      if (!car) failAt(*ctx, at, "needs a car template");
      if (!car->getComponent<TrafficCar>()) failAt(*ctx, at, "'" + car->name() + "' has no TrafficCar");
      if (!car->getComponent<Rigidbody>()) failAt(*ctx, at, "'" + car->name() + "' has no Rigidbody");
      if (!car->getComponent<BoxCollider>()) failAt(*ctx, at, "'" + car->name() + "' has no BoxCollider (its size is the car's)");
    }
  });
}

// Cars and serials are left out, so a copy makes its own cars in Start.
TrafficPool::TrafficPool(const TrafficPool& other)
    : Component(other), road(other.road), target(other.target), settings(other.settings), firstViewID(other.firstViewID) {}

Road* TrafficPool::theRoad() {
  if (road) return road;
  if (!foundRoad_) {
    Road* r = gameObject().getComponent<Road>();
    foundRoad_ = r ? r : world().findObjectOfType<Road>();
  }
  return foundRoad_;
}

GameObject* TrafficPool::followed() {
  if (target) return target;
  // The player may arrive after the pool starts: keep looking until it does.
  if (!found_ || !found_->compareTag("Player")) {
    // A spawn point fails the tag test above, so it stands in only until a call finds a player.
    GameObject* player = world().findWithTag("Player");
    if (player)
      found_ = player;
    else if (!found_)
      found_ = world().findWithTag("SpawnPoint");
  }
  return found_;
}

void TrafficPool::Start() {
  if (!cars_.empty()) return;
  if (!theRoad()) {
    world().log().error("TrafficPool '" + gameObject().path() + "': no Road ('road', on its object or in the scene); the road stays empty");
    return;
  }
  if (settings.cars.empty()) {
    world().log().error("TrafficPool '" + gameObject().path() + "': no kinds of car in 'settings.cars'; the road stays empty");
    return;
  }
  float total = 0;
  for (auto& k : settings.cars) total += k.weight;
  Random& random = RaceController::randomOf(world());
  for (int i = 0; i < settings.poolSize; ++i) {
    // Weighted pick: with weights 3 and 1, a draw of 3.5 passes the first kind, becomes 0.5 and
    // falls in the second.
    float pick = random.range(0.0f, total);
    // The last kind is the fallback in case rounding leaves the draw past every weight.
    const TrafficKind* kind = &settings.cars.back();
    for (auto& k : settings.cars) {
      if (pick < k.weight) {
        kind = &k;
        break;
      }
      pick -= k.weight;
    }
    if (!kind->car) continue;
    // Made inactive, so it never runs before the pool places it.
    std::unique_ptr<GameObject> copy = world().registry().cloneTree(*kind->car, world().log());
    copy->setName(kind->car->name() + std::to_string(i));
    copy->SetActive(false);
    if (auto* view = copy->getComponent<NetworkView>()) view->viewID = firstViewID + i;
    auto* box = copy->getComponent<BoxCollider>();
    halfLength_.push_back(box ? 0.5f * box->size.z : 2.25f);
    activatedAt_.push_back(0);
    cars_.emplace_back(&gameObject().adoptChild(std::move(copy)));
  }
}

int TrafficPool::indexOf(const GameObject& car) const {
  for (size_t i = 0; i < cars_.size(); ++i)
    if (cars_[i].get() == &car) return static_cast<int>(i);
  return -1;
}

void TrafficPool::setCarActive(GameObject& car, bool active) {
  const int i = indexOf(car);
  if (i < 0) {
    world().log().error("TrafficPool '" + gameObject().path() + "': '" + car.path() + "' is not one of its cars");
    return;
  }
  if (car.activeSelf() == active) return;
  // A higher serial means a newer arrival, which is what applyOverlapRule compares. The early
  // return above keeps a repeated call from renewing it.
  if (active) activatedAt_[i] = ++serial_;
  car.SetActive(active);
  carToggled.raiseGuarded(world().log(), this, "carToggled", &car, active);
}

void TrafficPool::configure(bool twoWay) {
  if (Road* r = theRoad()) r->twoWay = twoWay;
  // Cars already out drive the old directions: take them back, the next
  // step fills the road again.
  for (auto& c : cars_)
    if (c && c->activeSelf()) setCarActive(*c, false);
  // Makes the next fill() spread cars from clearZone outwards again, not just in the far band.
  filled_ = false;
}

int TrafficPool::activeCount() const {
  int n = 0;
  for (auto& c : cars_)
    if (c && c->activeSelf()) ++n;
  return n;
}

// Density counts cars per lane and kilometre: 5 on 4 lanes over 300 + 50 m gives 7. The pool size
// caps the result while it is still a double, so a huge value cannot overflow the int.
int TrafficPool::wantedActive() {
  Road* r = theRoad();
  const int lanes = r ? std::max(1, r->lanes) : 1;
  const double wanted = std::round(settings.density * lanes * (settings.spawnAhead + settings.recycleBehind) / 1000.0);
  return static_cast<int>(std::min<double>(wanted, static_cast<double>(cars_.size())));
}

// The lane's direction is set before resetDriving(), which turns the car by it, and an inactive
// car is switched on last so that it starts in place. True means placed; the overlap rule may
// already have taken the car back.
bool TrafficPool::placeCar(GameObject& car, int lane, float z, float speed) {
  const int i = indexOf(car);
  Road* r = theRoad();
  auto* traffic = car.getComponent<TrafficCar>();
  if (i < 0 || !r || !traffic) return false;
  lane = std::clamp(lane, 0, std::max(1, r->lanes) - 1);
  traffic->lane = lane;
  traffic->direction = r->laneDirection(lane);
  traffic->speed = speed;
  car.transform().setPosition(Vec3(r->laneCentre(lane), r->transform().position().y, z));
  traffic->resetDriving();
  if (car.activeSelf())
    activatedAt_[i] = ++serial_;  // moved: it counts as the newcomer
  else
    setCarActive(car, true);
  applyOverlapRule();
  return true;
}

// Where neighbours in a lane are closer than minGap, takes back the one activated later, and
// returns how many went. The lane comes from the car's position, so a knocked-out car counts where
// it has slid to.
int TrafficPool::applyOverlapRule() {
  Road* r = theRoad();
  if (!r) return 0;
  scratch_.clear();
  for (size_t i = 0; i < cars_.size(); ++i) {
    GameObject* c = cars_[i];
    if (!c || !c->activeSelf()) continue;
    const Vec3 p = c->transform().position();
    scratch_.push_back(Slot{r->laneAt(p.x), p.z, static_cast<int>(i)});
  }
  std::sort(scratch_.begin(), scratch_.end(), [](const Slot& a, const Slot& b) {
    if (a.lane != b.lane) return a.lane < b.lane;
    if (a.z != b.z) return a.z < b.z;
    return a.car < b.car;
  });
  int removed = 0;
  const Slot* kept = nullptr;
  for (const Slot& s : scratch_) {
    if (kept && kept->lane == s.lane) {
      // Middles at 10 and 16 with halves of 2.25 leave 13.75 - 12.25 = 1.5 m.
      const float gap = (s.z - halfLength_[s.car]) - (kept->z + halfLength_[kept->car]);
      if (gap < settings.minGap) {
        const bool newcomer = activatedAt_[s.car] > activatedAt_[kept->car];
        setCarActive(*cars_[newcomer ? s.car : kept->car], false);
        ++removed;
        if (newcomer) continue;  // the one in front stays the one to compare with
      }
    }
    kept = &s;
  }
  return removed;
}

// Measures the same gap as applyOverlapRule, but before placing; `except` keeps a car from
// blocking itself. A gap of exactly minGap is free.
bool TrafficPool::spotFree(const Road& r, int lane, float z, float halfLength, int except) const {
  for (size_t i = 0; i < cars_.size(); ++i) {
    GameObject* c = cars_[i];
    if (static_cast<int>(i) == except || !c || !c->activeSelf()) continue;
    const Vec3 p = c->transform().position();
    if (r.laneAt(p.x) != lane) continue;
    if (std::abs(p.z - z) - halfLength - halfLength_[i] < settings.minGap) return false;
  }
  return true;
}

// Needs a road and a valid index into cars_; FixedUpdate checks the road before it calls fill().
// The lane is drawn before the speed because its direction picks the range.
bool TrafficPool::placeRandom(int car, float fromZ, float toZ, float followedZ) {
  Road* r = theRoad();
  Random& random = RaceController::randomOf(world());
  const int lane = random.range(0, std::max(1, r->lanes));
  const float z = random.range(fromZ, toZ);
  const SpeedRange& speeds = r->laneDirection(lane) > 0 ? settings.speedWith : settings.speedOncoming;
  const float speed = random.range(speeds.min, speeds.max) * kKmhToMetresPerSecond;
  const float half = halfLength_[car];
  if (std::abs(z - followedZ) < settings.clearZone + half) return false;
  // Tested first, since placeCar() would otherwise switch the car on only for the overlap rule to
  // take it back.
  if (!spotFree(*r, lane, z, half, car)) return false;
  return placeCar(*cars_[car], lane, z, speed);
}

void TrafficPool::fill(float followedZ) {
  int missing = wantedActive() - activeCount();
  if (missing <= 0) {
    filled_ = true;
    return;
  }
  free_.clear();
  for (size_t i = 0; i < cars_.size(); ++i)
    if (cars_[i] && !cars_[i]->activeSelf()) free_.push_back(static_cast<int>(i));
  // The first fill spreads the cars over the whole stretch ahead; later ones
  // bring them on near the far end, out of the driver's way.
  const float toZ = followedZ + settings.spawnAhead;
  // With the target at 1000, spawnAhead 300, clearZone 60 and spawnBand 80, the first fill uses
  // 1060 to 1300 and later ones 1220 to 1300.
  const float fromZ = filled_ ? toZ - settings.spawnBand : followedZ + settings.clearZone;
  int tries = filled_ ? kTriesPerStep : missing * 4;
  while (missing > 0 && tries-- > 0 && !free_.empty()) {
    const size_t pick = static_cast<size_t>(RaceController::randomOf(world()).range(0, static_cast<int>(free_.size())));
    if (placeRandom(free_[pick], fromZ, toZ, followedZ)) {
      free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(pick));
      --missing;
    }
  }
  // Set even if the tries ran out; the cars still missing then come on in the far band.
  filled_ = true;
}

void TrafficPool::FixedUpdate() {
  if (cars_.empty() || !theRoad()) return;  // (Start said why)
  GameObject* f = followed();
  if (!f) return;
  const float fz = f->transform().position().z;
  for (auto& c : cars_) {
    if (!c || !c->activeSelf()) continue;
    const float z = c->transform().position().z;
    if (z < fz - settings.recycleBehind || z > fz + settings.spawnAhead + settings.recycleBehind) setCarActive(*c, false);
  }
  // Cars drive at different speeds and catch each other up, so gaps are checked again here. Taking
  // cars back comes before fill() so that it can place them in the same step.
  applyOverlapRule();
  fill(fz);
}

void TrafficPool::reflect(Reflect<TrafficPool>& r) {
  r.field("road", &TrafficPool::road)
      .field("target", &TrafficPool::target)
      .field("settings", &TrafficPool::settings)
      .field("firstViewID", &TrafficPool::firstViewID)
      .op("Configure", &TrafficPool::configure);
}

}  // namespace platform
