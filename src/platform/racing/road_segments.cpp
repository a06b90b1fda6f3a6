/*
 * Keeps a fixed ring of cloned segments and treads it forward by index, so the list itself never
 * shifts. Awake lays the ring once; after that each physics step passes the followed object's
 * world z to advanceTo, which moves rear_ and rearZ_ on together. The invariant is that
 * segments_[rear_] has its rear edge at rearZ_ and the others follow in ring order, one
 * segmentLength apart. With an empty ring, advanceTo does nothing.
 */
#include "platform/racing/road_segments.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/engine/world.h"

namespace platform {

// The ring, its counters and the found player keep their defaults; a copied segments_ would make
// Awake return early.
RoadSegments::RoadSegments(const RoadSegments& other)
    : Component(other), segment(other.segment), count(other.count), segmentLength(other.segmentLength), startZ(other.startZ),
      margin(other.margin), target(other.target) {}

std::string RoadSegments::problem(const RoadSegments& r, const std::string& field) {
  if (field == "count" && (r.count < 2 || r.count > 1000)) return "a road needs 2 to 1000 segments, got " + std::to_string(r.count);
  // Written as a negation so that NaN, which fails every comparison, is refused too.
  if (field == "segmentLength" && !(r.segmentLength > 0 && r.segmentLength < 10000)) return "a segment must be longer than 0 m";
  if (field == "margin" && !(r.margin >= 0)) return "the margin cannot be negative";
  return {};
}

void RoadSegments::Awake() {
  if (!segments_.empty()) return;
  for (const char* field : {"count", "segmentLength", "margin"})
    if (std::string p = problem(*this, field); !p.empty()) {
      world().log().error("RoadSegments '" + gameObject().path() + "', field '" + field + "': " + p + "; the road stays empty");
      return;
    }
  if (!segment) {
    world().log().error("RoadSegments '" + gameObject().path() + "': no segment template ('segment'); the road stays empty");
    return;
  }
  const Vec3 at = transform().position();
  rearZ_ = startZ;
  for (int i = 0; i < count; ++i) {
    // Placed before it joins the scene, so its colliders start where they belong.
    std::unique_ptr<GameObject> copy = world().registry().cloneTree(*segment, world().log());
    copy->setName("Segment" + std::to_string(i));
    // The child's position is local, so the road's own z is taken off. With startZ -50, length 50
    // and the road at z 10, segment 2 gets local z 40.
    copy->transform().setLocalPosition(Vec3(0, 0, rearZ_ + static_cast<float>(i) * segmentLength - at.z));
    segments_.emplace_back(&gameObject().adoptChild(std::move(copy)));
  }
}

GameObject* RoadSegments::followed() {
  if (target) return target;
  if (!found_) found_ = world().findWithTag("Player");
  return found_;
}

void RoadSegments::FixedUpdate() {
  if (GameObject* t = followed()) advanceTo(t->transform().position().z);
}

int RoadSegments::advanceTo(float z) {
  const size_t n = segments_.size();
  if (n == 0) return 0;
  const float length = segmentLength;
  const float keepFrom = z - margin;  // a segment ending before this is left behind
  // With the defaults the first segment ends at z 0, so it moves once z passes 20. A NaN z also
  // returns here.
  if (!(rearZ_ + length < keepFrom)) return 0;
  // Segments the target has left behind, rounded down; a jump past the whole
  // road re-lays it once rather than walking every segment in between.
  double behind = std::floor((static_cast<double>(keepFrom) - rearZ_) / length);
  if (!std::isfinite(behind)) return 0;
  if (behind > static_cast<double>(n)) {
    // With 8 segments of 50 m, rearZ_ -50 and keepFrom 980, behind is 20: rearZ_ skips 12 lengths
    // to 550, then 8 moves bring it to 950.
    rearZ_ += static_cast<float>((behind - static_cast<double>(n)) * length);
    behind = static_cast<double>(n);
  }
  const float originZ = transform().position().z;
  int moved = 0;
  for (int k = 0; k < static_cast<int>(behind); ++k) {
    if (GameObject* s = segments_[rear_]) {
      Vec3 p = s->transform().localPosition();
      // Uses rearZ_ before it is raised, which makes this the current front edge.
      p.z = rearZ_ + static_cast<float>(n) * length - originZ;
      s->transform().setLocalPosition(p);
    }
    rearZ_ += length;
    rear_ = (rear_ + 1) % n;
    ++moved;
  }
  moves_ += moved;
  return moved;
}

GameObject* RoadSegments::segmentAt(size_t i) const {
  // This also covers the empty ring, where the modulo below would divide by zero.
  if (i >= segments_.size()) return nullptr;
  return segments_[(rear_ + i) % segments_.size()];
}

float RoadSegments::rearZ() const { return rearZ_; }
float RoadSegments::frontZ() const { return rearZ_ + static_cast<float>(segments_.size()) * segmentLength; }

void RoadSegments::reflect(Reflect<RoadSegments>& r) {
  r.field("segment", &RoadSegments::segment)
      .field("count", &RoadSegments::count)
      .field("segmentLength", &RoadSegments::segmentLength)
      .field("startZ", &RoadSegments::startZ)
      .field("margin", &RoadSegments::margin)
      .field("target", &RoadSegments::target);
}

}  // namespace platform
