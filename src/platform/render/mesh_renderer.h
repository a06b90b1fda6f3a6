#pragma once
// What an object looks like: one plain shape in one colour. A car or a
// building is an object with children, each with its own MeshRenderer.

#include <string>

#include "platform/core/math.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {

// The shapes the renderer has. Each is one unit across before `size`:
// a box, a cylinder standing on the Y axis, a sphere, and a plane lying in
// X-Z facing +Y (ground, road markings), a wheel (tyre and rim) standing
// on the Y axis like the cylinder; and a car's body, whose shape is its
// object's CarBody (it is drawn in metres: keep its size 1); the drone's
// frame and its rotor, also in metres (render/drone_model.h); and a
// building's windows, panes on a box's four sides (give them the building's
// size): the dark ones and, between them, the lit ones (make those glow).
enum class MeshKind { Box, Cylinder, Sphere, Plane, Wheel, Car, Drone, Rotor, Windows, LitWindows };
inline constexpr int kMeshKinds = 10;

// Parses a mesh name ("box", "cylinder", "sphere", "plane", "wheel", "car", "drone", "rotor",
// "windows", "lit windows"); false for others.
bool meshKindOf(const std::string& name, MeshKind* kind);

// Light a part gives off itself, drawn without shading: false, true (glows
// in its own colour), or an RGB colour [r, g, b].
struct Emission {
  bool on = false;
  bool ownColor = true;  // true: the part's colour
  Vec3 color{1, 1, 1};

  static void loadField(Emission& e, const Json& j, LoadContext& c);
};

class MeshRenderer : public Component {
 public:
  std::string mesh = "box";
  Vec3 size{1, 1, 1};  // extents before the object's scale, in metres (a plane's y is unused)
  Vec4 color{1, 1, 1, 1};  // the paint: what a car's colour change sets on its "Body"
  Emission emissive;
  bool castShadows = true;  // in the sun's shadow maps; glowing parts never cast
  // What the paint is laid on: "" plain, or "asphalt" (a road's grain,
  // made by the renderer at start, in the part's colour).
  std::string surface;

  // The colour the part glows with, or zero when it does not.
  Vec3 emission() const;

  // What is wrong with the named field, "" when nothing. The renderer asks
  // with field "" for the whole component and skips a broken one.
  static std::string problem(const MeshRenderer& m, const std::string& field);
  static void reflect(Reflect<MeshRenderer>& r);
};

// Makes a content file with an unknown mesh name or a negative size fail to
// load, naming the file, object and field.
void checkMeshOnLoad(TypeInfo& type);

}  // namespace platform
