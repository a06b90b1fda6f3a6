/*
 * Builds each shape from triangles that share no vertices, so flat faces can repeat one normal
 * while round sides carry their own at each corner.
 */
#include "platform/render/meshes.h"

#include <cmath>

namespace platform {

namespace {

constexpr float kPi = 3.14159265f;

// The corners go round the face in order. Both triangles, a-b-c and a-c-d, share the diagonal from
// a to c.
void quad(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  for (Vec3 p : {a, b, c, a, c, d}) out.push_back({p, n});
}

std::vector<MeshVertex> box() {
  std::vector<MeshVertex> v;
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.0f, 1.0f}) {
      Vec3 n(0), u(0), w(0);
      n[axis] = side;
      // The modulo picks the two axes that span the face. For axis 0 and side 1 the normal is (1,
      // 0, 0), the centre (0.5, 0, 0), and the first corner (0.5, -0.5, -0.5).
      u[(axis + 1) % 3] = 0.5f;
      w[(axis + 2) % 3] = 0.5f;
      const Vec3 c = n * 0.5f;
      quad(v, c - u - w, c + u - w, c + u + w, c - u + w, n);
    }
  return v;
}

std::vector<MeshVertex> cylinder() {
  constexpr int kSides = 20;
  std::vector<MeshVertex> v;
  // Each side adds six wall vertices and three for each cap, so 20 sides give 240. The rim vectors
  // are 0.5 long, which is why doubling them yields unit normals.
  for (int i = 0; i < kSides; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / kSides;
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / kSides;
    const Vec3 r0(std::cos(a0) * 0.5f, 0, std::sin(a0) * 0.5f);
    const Vec3 r1(std::cos(a1) * 0.5f, 0, std::sin(a1) * 0.5f);
    const Vec3 up(0, 0.5f, 0);
    // Side: normals point outwards, per vertex, so it reads as round.
    for (auto [p, n] : {std::pair{r0 - up, r0}, {r1 - up, r1}, {r1 + up, r1}, {r0 - up, r0}, {r1 + up, r1}, {r0 + up, r0}})
      v.push_back({p, n * 2.0f});
    // Caps.
    for (Vec3 p : {up, r0 + up, r1 + up}) v.push_back({p, kUp});
    for (Vec3 p : {-up, r1 - up, r0 - up}) v.push_back({p, -kUp});
  }
  return v;
}

std::vector<MeshVertex> sphere() {
  constexpr int kRings = 10, kSegments = 16;
  auto at = [](int ring, int seg) {
    const float theta = kPi * static_cast<float>(ring) / kRings;
    const float phi = 2 * kPi * static_cast<float>(seg) / kSegments;
    return Vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
  };
  std::vector<MeshVertex> v;
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kSegments; ++s) {
      const Vec3 a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
      // A point on the unit sphere is its own normal, and half of it is the position. In the top
      // ring a and b are both the pole, so one triangle there has no area.
      for (Vec3 n : {a, b, c, a, c, d}) v.push_back({n * 0.5f, n});
    }
  return v;
}

}  // namespace

std::vector<MeshVertex> unitMesh(MeshKind kind) {
  switch (kind) {
    case MeshKind::Box:
      return box();
    case MeshKind::Cylinder:
      return cylinder();
    case MeshKind::Sphere:
      return sphere();
    case MeshKind::Plane: {
      std::vector<MeshVertex> v;
      quad(v, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, kUp);
      return v;
    }
  }
  return {};
}

}  // namespace platform
