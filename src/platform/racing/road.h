#pragma once
// The road of a race map: straight along the world's +Z axis, with its lanes
// side by side across X. In a one-way race every lane runs towards +Z; in a
// two-way race the lanes left of the centre line (x < centre) come the other
// way. The road is endless: its segments (children of the segment template)
// are recycled ahead of the car as it advances.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {

class Road : public Component {
 public:
  int lanes = 4;             // in all, both directions together
  float laneWidth = 3.5f;
  float centreX = 0;         // x of the middle of the road
  bool twoWay = false;       // set by the race for its mode

  // x of the middle of a lane; lane 0 is the leftmost (smallest x).
  float laneCentre(int lane) const;
  // +1 when the lane runs towards +Z, -1 when it comes the other way.
  int laneDirection(int lane) const;
  // The lane whose middle is nearest to x (clamped to the road).
  int laneAt(float x) const;
  // The lanes that run in a direction, left to right.
  std::vector<int> lanesRunning(int direction) const;
  // Kerb to kerb.
  float width() const;

  // A road made in code with a broken count or width is logged; its lanes
  // then read as 1 lane, 1 m wide. (A scene file with one fails to load.)
  void Awake() override;

  // What is wrong with a field's value, "" when nothing (checkFieldsOnLoad).
  static std::string problem(const Road& r, const std::string& field);
  static void reflect(Reflect<Road>& r);
};

// Makes a content file that sets a field of T to a value T cannot work with
// fail to load, naming the file, object and field: `problem` says what is
// wrong with the named field of a component just read ("" when nothing).
// The platform's type list calls it for the road and traffic types.
template <class T>
void checkFieldsOnLoad(TypeInfo& type, std::string (*problem)(const T&, const std::string&)) {
  for (FieldInfo& f : type.fields)
    f.load = [load = f.load, problem, name = f.name](Component& c, const Json& j, LoadContext& ctx) {
      load(c, j, ctx);
      if (std::string p = problem(static_cast<const T&>(c), name); !p.empty()) ctx.fail(p);
    };
}

}  // namespace platform
