#include "platform/racing/ai_driver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/world.h"
#include "platform/racing/road.h"
#include "platform/racing/traffic_car.h"
#include "platform/racing/vehicle_controller.h"

namespace platform {

namespace {
constexpr float kNone = std::numeric_limits<float>::max();
constexpr float kOwnHalfLength = 2.3f;  // m, about any car's
constexpr float kStopGap = 6;           // m left to the car ahead when stopped behind it
}  // namespace

AIDriver::AIDriver() { setEnabled(false); }

AIDriver::AIDriver(const AIDriver& other)
    : Component(other), road(other.road), wantedSpeed(other.wantedSpeed), lookAhead(other.lookAhead), headway(other.headway),
      sideClearance(other.sideClearance), laneGain(other.laneGain), maxLaneAngle(other.maxLaneAngle),
      headingDamping(other.headingDamping), speedGain(other.speedGain) {}

Road* AIDriver::theRoad() {
  if (road) return road;
  if (!foundRoad_) foundRoad_ = world().findObjectOfType<Road>();
  return foundRoad_;
}

AIDriver::Decision AIDriver::decide(const Road& r, Vec3 position, Vec3 forward, float speedKmh, int lane,
                                    const std::vector<Ref<TrafficCar>>& traffic) {
  const int way = forward.z >= 0 ? 1 : -1;
  const int count = std::max(1, r.lanes);
  const float v = speedKmh / 3.6f;
  const int current = r.laneAt(position.x);
  int target = lane >= 0 && lane < count ? lane : current;

  lanes_.assign(static_cast<size_t>(count), LaneView{kNone, 0, 0, false});
  for (const Ref<TrafficCar>& ref : traffic) {
    const TrafficCar* car = ref;
    if (!car) continue;
    const Vec3 p = car->transform().position();
    LaneView& view = lanes_[static_cast<size_t>(r.laneAt(p.x))];
    const float ahead = (p.z - position.z) * static_cast<float>(way);  // centre to centre
    const float half = car->halfLength();
    const float itsSpeed = car->velocityZ() * static_cast<float>(way);
    if (std::abs(ahead) < sideClearance + half + kOwnHalfLength) view.beside = true;
    if (ahead <= 0) continue;
    const float gap = std::max(0.0f, ahead - half - kOwnHalfLength);
    if (gap < view.gap) {
      view.gap = gap;
      view.closing = v - itsSpeed;
      view.aheadSpeed = itsSpeed;
    }
  }
  auto blockedAhead = [&](int l) {
    const LaneView& view = lanes_[static_cast<size_t>(l)];
    if (view.gap == kNone) return false;
    const float reach = lookAhead + std::max(0.0f, view.closing) * headway;
    return view.gap < reach && (view.closing > 0.5f || view.gap < kStopGap);
  };
  auto free = [&](int l) { return !lanes_[static_cast<size_t>(l)].beside && !blockedAhead(l); };
  // The next lane over that is free, our way first, the roomier side first.
  auto freeNeighbour = [&](bool ourWayOnly) {
    int best = -1;
    for (int l : {current - 1, current + 1}) {
      if (l < 0 || l >= count || l == target || !free(l)) continue;
      if ((r.laneDirection(l) == way) != ourWayOnly) continue;
      if (best < 0 || lanes_[static_cast<size_t>(l)].gap > lanes_[static_cast<size_t>(best)].gap) best = l;
    }
    return best;
  };

  Decision d;
  if (blockedAhead(target)) {
    int next = freeNeighbour(true);
    if (next < 0) next = freeNeighbour(false);
    if (next >= 0)
      target = next;
    else
      d.blocked = true;
  } else if (r.laneDirection(target) != way && target == current) {
    // Out of an oncoming lane as soon as one of ours is free beside it.
    if (int back = freeNeighbour(true); back >= 0) target = back;
  }
  d.lane = target;

  // Speed: free road, or follow the car ahead and stop short of it.
  d.speed = wantedSpeed;
  if (d.blocked) {
    const LaneView& view = lanes_[static_cast<size_t>(target)];
    const float follow = std::max(0.0f, view.aheadSpeed);
    const float safe = kStopGap + follow * headway;
    d.speed = view.gap <= safe ? 0.0f : std::min(wantedSpeed, 3.6f * (follow + 0.5f * (view.gap - safe)));
  }
  const float error = d.speed - speedKmh;
  if (d.speed <= 0.5f && std::abs(speedKmh) < 2) {
    d.handbrake = true;  // held still; a brake held at a standstill would back up
  } else {
    d.throttle = std::clamp(error * speedGain, 0.0f, 1.0f);
    d.brake = std::clamp(-error * speedGain, 0.0f, 1.0f);
  }

  // Steering: the nose is aimed back at the lane's middle, at an angle that
  // grows with the distance off it up to maxLaneAngle, and the heading is
  // steered to that aim. Aiming, not steering, at the middle keeps a lane
  // change from overshooting at speed.
  const float off = (r.laneCentre(target) - position.x) * static_cast<float>(way);
  const float maxAngle = glm::radians(std::max(0.0f, maxLaneAngle));
  const float aim = std::clamp(laneGain * off, -maxAngle, maxAngle);
  const float heading = std::atan2(forward.x * static_cast<float>(way), forward.z * static_cast<float>(way));
  d.steer = std::clamp(headingDamping * (aim - heading), -1.0f, 1.0f);
  return d;
}

void AIDriver::OnEnable() {
  lane_ = -1;
  reported_ = false;
}

void AIDriver::Update() {
  if (reported_) return;  // nothing to drive with until enabled again
  VehicleController* car = controller_;
  if (!car) controller_ = car = gameObject().getComponent<VehicleController>();
  Road* r = car ? theRoad() : nullptr;
  if (!car || !r) {
    world().log().error("AIDriver '" + gameObject().path() + "': " + (car ? "no Road in the scene" : "no VehicleController beside it") +
                          "; it drives nothing");
    reported_ = true;
    return;
  }
  decision_ = decide(*r, transform().position(), transform().forward(), car->speed(), lane_, TrafficCar::liveCars(world()));
  lane_ = decision_.lane;
  car->throttleInput = decision_.throttle;
  car->brakeInput = decision_.brake;
  car->steerInput = decision_.steer;
  car->handbrakeInput = decision_.handbrake;
  car->boostInput = false;
}

void AIDriver::reflect(Reflect<AIDriver>& r) {
  r.field("road", &AIDriver::road)
      .field("wantedSpeed", &AIDriver::wantedSpeed)
      .field("lookAhead", &AIDriver::lookAhead)
      .field("headway", &AIDriver::headway)
      .field("sideClearance", &AIDriver::sideClearance)
      .field("laneGain", &AIDriver::laneGain)
      .field("maxLaneAngle", &AIDriver::maxLaneAngle)
      .field("headingDamping", &AIDriver::headingDamping)
      .field("speedGain", &AIDriver::speedGain);
}

}  // namespace platform
