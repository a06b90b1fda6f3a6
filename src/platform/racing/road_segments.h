#pragma once
// The endless road: copies of one segment template laid end to end along
// +Z under the road object. As the car drives on, a segment left wholly
// behind it (by more than the margin) moves to the front, so the same few
// segments carry the race for any distance. Nothing is created or destroyed
// after the road is laid, and a frame looks at the rearmost segment only.
//
// A segment template is drawn from its own z = 0 (the rear edge) to
// z = segmentLength; its static colliders (ground, kerbs, rails) move with
// it, and the physics re-places moved static colliders before its next step.
//
// Scene file:
//   { "type": "RoadSegments", "segment": "@roads/city_segment",
//     "count": 8, "segmentLength": 50, "startZ": -50, "margin": 20 }
// A count below 2, a length of 0 or less or a negative margin fails the file.
// The road follows `target`, or else the object tagged "Player" (looked for
// while there is none). With neither it stays where it was laid.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {

class RoadSegments : public Component {
 public:
  Ref<GameObject> segment;  // the template copied `count` times
  int count = 8;
  float segmentLength = 50;  // m, one segment's run along Z
  float startZ = -50;        // rear edge of the first segment when laid
  float margin = 20;         // m a segment must be behind the target before it moves
  Ref<GameObject> target;    // none: the object tagged "Player"

  RoadSegments() = default;
  // A copy lays its own segments.
  RoadSegments(const RoadSegments& other);

  // Lays the segments (once).
  void Awake() override;
  void FixedUpdate() override;

  // Moves segments that are behind `z` by more than the margin to the front.
  // Returns how many moved. FixedUpdate calls it with the target's z.
  int advanceTo(float z);

  size_t segmentCount() const { return segments_.size(); }
  // Rear to front.
  GameObject* segmentAt(size_t i) const;
  float rearZ() const;   // rear edge of the rearmost segment
  float frontZ() const;  // front edge of the frontmost one
  long moves() const { return moves_; }

  // What is wrong with a field's value, "" when nothing (checkFieldsOnLoad).
  static std::string problem(const RoadSegments& r, const std::string& field);
  static void reflect(Reflect<RoadSegments>& r);

 private:
  GameObject* followed();

  std::vector<Ref<GameObject>> segments_;  // ring: rear_ is the rearmost
  size_t rear_ = 0;
  float rearZ_ = 0;
  long moves_ = 0;
  Ref<GameObject> found_;  // the Player-tagged object, once seen
};

}  // namespace platform
