#include "platform/render/drone_model.h"

#include <cmath>

#include "platform/render/car_model.h"

namespace platform {

namespace {

constexpr float kDronePi = 3.14159265f;

// An ellipsoid with smooth normals.
void ellipsoid(std::vector<MeshVertex>& out, Vec3 centre, Vec3 radii, int material, int rings = 8, int segments = 14) {
  const float m = static_cast<float>(material);
  auto at = [&](int ring, int seg) {
    const float theta = kDronePi * static_cast<float>(ring) / static_cast<float>(rings);
    const float phi = 2 * kDronePi * static_cast<float>(seg) / static_cast<float>(segments);
    const Vec3 unit(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
    return MeshVertex{centre + unit * radii, glm::normalize(unit / radii), m};
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const MeshVertex a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
      // The poles close to a point: one triangle there.
      if (r > 0) addFacing(out, a, b, c);
      if (r < rings - 1) addFacing(out, a, c, d);
    }
}

// A cylinder round `axis` (a unit vector) from `centre - axis * half` to
// `centre + axis * half`: round sides, flat caps.
void cylinder(std::vector<MeshVertex>& out, Vec3 centre, Vec3 axis, float radius, float half, int material, int sides = 12) {
  const float m = static_cast<float>(material);
  const Vec3 u = glm::normalize(glm::cross(axis, std::fabs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
  const Vec3 w = glm::cross(axis, u);
  const Vec3 top = centre + axis * half, bottom = centre - axis * half;
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2 * kDronePi * static_cast<float>(i) / static_cast<float>(sides);
    const float a1 = 2 * kDronePi * static_cast<float>(i + 1) / static_cast<float>(sides);
    const Vec3 r0 = u * std::cos(a0) + w * std::sin(a0), r1 = u * std::cos(a1) + w * std::sin(a1);
    addFacing(out, {bottom + r0 * radius, r0, m}, {bottom + r1 * radius, r1, m}, {top + r1 * radius, r1, m});
    addFacing(out, {bottom + r0 * radius, r0, m}, {top + r1 * radius, r1, m}, {top + r0 * radius, r0, m});
    addFacing(out, {top, axis, m}, {top + r0 * radius, axis, m}, {top + r1 * radius, axis, m});
    addFacing(out, {bottom, -axis, m}, {bottom + r1 * radius, -axis, m}, {bottom + r0 * radius, -axis, m});
  }
}

// A straight bar from one point to another, its cross-section `width` by
// `height` at the start and `tipWidth` wide at the end, its height along
// `up` (tilted for a blade's pitch). Flat faces.
void bar(std::vector<MeshVertex>& out, Vec3 from, Vec3 to, float width, float tipWidth, float height, int material,
         Vec3 up = Vec3(0, 1, 0)) {
  const float m = static_cast<float>(material);
  const Vec3 along = glm::normalize(to - from);
  const Vec3 side = glm::normalize(glm::cross(up, along));
  const Vec3 lift = glm::normalize(glm::cross(along, side)) * (height / 2);
  Vec3 p[8];
  for (int k = 0; k < 8; ++k) {
    const bool end = (k & 4) != 0;
    const float half = (end ? tipWidth : width) / 2;
    p[k] = (end ? to : from) + side * ((k & 1) ? half : -half) + lift * ((k & 2) ? 1.0f : -1.0f);
  }
  Vec3 centre(0);
  for (const Vec3& q : p) centre += q / 8.0f;
  // The six sides by their corners, each wound either way: addFacing() settles it.
  const int quads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (const auto& q : quads) {
    const Vec3 a = p[q[0]], b = p[q[1]], c = p[q[2]], d = p[q[3]];
    Vec3 n = glm::normalize(glm::cross(b - a, d - a));
    if (glm::dot(n, (a + b + c + d) / 4.0f - centre) < 0) n = -n;
    addFacing(out, {a, n, m}, {b, n, m}, {c, n, m});
    addFacing(out, {a, n, m}, {c, n, m}, {d, n, m});
  }
}

}  // namespace

std::vector<MeshVertex> droneFrameMesh() {
  std::vector<MeshVertex> v;
  // The shell in the paint, a dark battery on its back.
  ellipsoid(v, {0, 0, 0}, {0.085f, 0.045f, 0.15f}, kPaintMaterial);
  ellipsoid(v, {0, 0.035f, -0.025f}, {0.055f, 0.028f, 0.085f}, kTrimMaterial, 6, 12);
  const float armY = 0.03f;
  for (float x : {-1.0f, 1.0f})
    for (float z : {1.0f, -1.0f}) {
      const Vec3 motor(x * kDroneArmReach, 0, z * kDroneArmReach);
      bar(v, {x * 0.04f, armY, z * 0.05f}, {motor.x, armY, motor.z}, 0.032f, 0.024f, 0.022f, kTrimMaterial);
      // The motor's bell and its cap, under the rotor.
      cylinder(v, {motor.x, 0.046f, motor.z}, {0, 1, 0}, 0.026f, 0.022f, kChromeMaterial);
      cylinder(v, {motor.x, 0.072f, motor.z}, {0, 1, 0}, 0.016f, 0.005f, kTrimMaterial, 8);
      // Landing legs down to the skids.
      bar(v, {x * 0.05f, -0.03f, z * 0.07f}, {x * 0.075f, -0.085f, z * 0.08f}, 0.012f, 0.012f, 0.012f, kTrimMaterial, {0, 0, 1});
    }
  for (float x : {-1.0f, 1.0f}) bar(v, {x * 0.075f, -0.09f, -0.13f}, {x * 0.075f, -0.09f, 0.13f}, 0.014f, 0.014f, 0.012f, kTrimMaterial);
  // The camera pod under the nose, its lens looking ahead.
  bar(v, {0, -0.02f, 0.1f}, {0, -0.045f, 0.115f}, 0.016f, 0.016f, 0.016f, kTrimMaterial, {0, 0, 1});
  ellipsoid(v, {0, -0.05f, 0.12f}, {0.032f, 0.03f, 0.032f}, kTrimMaterial, 6, 12);
  cylinder(v, {0, -0.05f, 0.152f}, {0, 0, 1}, 0.017f, 0.008f, kGlassMaterial);
  // Two lamps on the nose, lit with the drone's lights.
  for (float x : {-1.0f, 1.0f}) ellipsoid(v, {x * 0.045f, 0.005f, 0.13f}, {0.012f, 0.009f, 0.012f}, kHeadlightMaterial, 4, 8);
  return v;
}

std::vector<MeshVertex> droneRotorMesh() {
  std::vector<MeshVertex> v;
  cylinder(v, {0, -0.003f, 0}, {0, 1, 0}, 0.014f, 0.009f, kPlainMaterial, 10);
  // Two blades, pitched so their leading edges ride higher.
  for (float side : {-1.0f, 1.0f}) {
    const Vec3 pitch = glm::normalize(Vec3(0, 1, side * 0.25f));
    bar(v, {side * 0.012f, 0, 0}, {side * 0.17f, 0, 0}, 0.03f, 0.018f, 0.004f, kPlainMaterial, pitch);
  }
  return v;
}

}  // namespace platform
