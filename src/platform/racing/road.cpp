/*
 * Answers the questions about a road's lanes: where each one lies, which way it runs and which is
 * nearest to an x. The answers are computed from the public fields on each call, so a change to
 * them, such as switching twoWay, takes effect at once. Lane numbers outside the road are clamped
 * to its edge lanes.
 */
#include "platform/racing/road.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/world.h"

namespace platform {

namespace {
// A road from a broken file still answers: at least one lane, of some width.
int laneCount(const Road& r) { return std::max(1, r.lanes); }
float widthOf(const Road& r) { return r.laneWidth > 0 ? r.laneWidth : 1.0f; }
}  // namespace

float Road::laneCentre(int lane) const {
  const int n = laneCount(*this);
  lane = std::clamp(lane, 0, n - 1);
  // Lanes are spread evenly about centreX: 4 lanes of 3.5 m around 0 have their middles at -5.25,
  // -1.75, 1.75 and 5.25.
  return centreX + (static_cast<float>(lane) - 0.5f * static_cast<float>(n - 1)) * widthOf(*this);
}

int Road::laneDirection(int lane) const {
  if (!twoWay) return 1;
  // With an odd count the middle lane sits on the centre line; it runs with the player.
  return laneCentre(lane) < centreX - 1e-4f ? -1 : 1;
}

int Road::laneAt(float x) const {
  const int n = laneCount(*this);
  // The inverse of laneCentre, as a fractional lane number: on that same road x = 2 gives 0.57 +
  // 1.5 = 2.07, which rounds to lane 2.
  const float fromLeft = (x - centreX) / widthOf(*this) + 0.5f * static_cast<float>(n - 1);
  return std::clamp(static_cast<int>(std::lround(fromLeft)), 0, n - 1);
}

// On a one-way road direction -1 gives an empty list, so callers must allow for that.
std::vector<int> Road::lanesRunning(int direction) const {
  std::vector<int> out;
  for (int lane = 0; lane < laneCount(*this); ++lane)
    if (laneDirection(lane) == direction) out.push_back(lane);
  return out;
}

float Road::width() const { return static_cast<float>(laneCount(*this)) * widthOf(*this); }

std::string Road::problem(const Road& r, const std::string& field) {
  if (field == "lanes" && (r.lanes < 1 || r.lanes > 64)) return "a road has 1 to 64 lanes, got " + std::to_string(r.lanes);
  // Written as a negated range so that a NaN width, which fails both comparisons, is reported too.
  if (field == "laneWidth" && !(r.laneWidth > 0 && r.laneWidth <= 50)) return "a lane is more than 0 and at most 50 m wide";
  return {};
}

void Road::Awake() {
  for (const char* field : {"lanes", "laneWidth"})
    if (std::string p = problem(*this, field); !p.empty())
      world().log().error("Road '" + gameObject().path() + "', field '" + field + "': " + p + "; reading it as 1 lane, 1 m wide");
}

void Road::reflect(Reflect<Road>& r) {
  r.field("lanes", &Road::lanes).field("laneWidth", &Road::laneWidth).field("centreX", &Road::centreX).field("twoWay", &Road::twoWay);
}

}  // namespace platform
