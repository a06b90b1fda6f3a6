/*
 * Builds and reads rotations in the engine's yaw, pitch, roll order, and blends vectors and
 * rotations with a clamped factor.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace platform {

Quat eulerDegrees(float x, float y, float z) {
  Quat qx = glm::angleAxis(x * kDeg2Rad, kRight);
  Quat qy = glm::angleAxis(y * kDeg2Rad, kUp);
  Quat qz = glm::angleAxis(z * kDeg2Rad, kForward);
  return qy * qx * qz;
}

// fmod keeps the sign of its input: 450 becomes 90, while -90 stays -90 and is then lifted to 270.
static float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  return a;
}

Vec3 toEulerDegrees(Quat q) {
  // Inverse of qY * qX * qZ: read the rotated axes.
  Vec3 f = q * kForward;
  Vec3 u = q * kUp;
  // Roll turns about the forward axis and leaves f alone, so f gives pitch and yaw; roll is the
  // angle from the up axis those two produce to the real one.
  float pitch = std::asin(std::clamp(-f.y, -1.0f, 1.0f));
  float yaw = std::atan2(f.x, f.z);
  Quat noRoll = glm::angleAxis(yaw, kUp) * glm::angleAxis(pitch, kRight);
  Vec3 u0 = noRoll * kUp;
  Vec3 r0 = noRoll * kRight;
  float roll = std::atan2(-glm::dot(u, r0), glm::dot(u, u0));
  return {wrap360(pitch * kRad2Deg), wrap360(yaw * kRad2Deg), wrap360(roll * kRad2Deg)};
}

float angleBetween(Vec3 from, Vec3 to) {
  float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.0f;
  float d = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(d) * kRad2Deg;
}

Quat lookRotation(Vec3 forward, Vec3 up) {
  if (glm::dot(forward, forward) < 1e-12f) return identityRotation();
  Vec3 f = glm::normalize(forward);
  Vec3 r = glm::cross(up, f);
  // With up parallel to f the cross product vanishes, so world up is tried next, then kRight when
  // f is vertical too.
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(kUp, f);
  if (glm::dot(r, r) < 1e-12f) r = kRight;
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: where right, up and forward go
  return glm::normalize(glm::quat_cast(m));
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Quat lerpRotation(Quat a, Quat b, float t) {
  t = clamp01(t);
  // q and -q are the same rotation; flipping one on a negative dot product takes the shorter way
  // round.
  if (glm::dot(a, b) < 0) b = -b;
  Quat r = a * (1 - t) + b * t;
  return glm::normalize(r);
}

Quat slerpRotation(Quat a, Quat b, float t) { return glm::slerp(a, b, clamp01(t)); }

Vec3 lerpClamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }
float lerpClamped(float a, float b, float t) { return a + (b - a) * clamp01(t); }

}  // namespace platform
