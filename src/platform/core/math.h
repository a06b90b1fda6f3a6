#pragma once
// Vector maths for game code: glm types with the engine's conventions.
// Left-handed world: +X right, +Y up, +Z forward. Euler angles are in
// degrees and applied yaw (Y), then pitch (X), then roll (Z) as seen from
// the parent, i.e. q = qY * qX * qZ.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr float kDeg2Rad = 0.017453292f;
inline constexpr float kRad2Deg = 57.29578f;

inline Quat identityRotation() { return Quat(1, 0, 0, 0); }

// Rotation from Euler angles in degrees (pitch x, yaw y, roll z).
Quat eulerDegrees(float x, float y, float z);
inline Quat eulerDegrees(Vec3 e) { return eulerDegrees(e.x, e.y, e.z); }
// Euler angles in degrees, each in [0, 360), that give the rotation back.
Vec3 toEulerDegrees(Quat q);

// Unsigned angle in degrees between two vectors (0 to 180).
float angleBetween(Vec3 from, Vec3 to);

// Rotation whose forward axis points along `forward` with `up` as near as possible.
Quat lookRotation(Vec3 forward, Vec3 up = kUp);

// Interpolations with the factor clamped to 0..1.
Quat lerpRotation(Quat a, Quat b, float t);  // normalised linear, shortest path
Quat slerpRotation(Quat a, Quat b, float t);
Vec3 lerpClamped(Vec3 a, Vec3 b, float t);
float lerpClamped(float a, float b, float t);
float clamp01(float v);

}  // namespace platform
