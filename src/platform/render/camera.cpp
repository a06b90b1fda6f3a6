#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/world.h"

namespace platform {

void Screen::setSize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

namespace {
// A camera that is not in a world yet (a template) sees a default screen.
const Screen& screenOf(const Component& c) {
  static const Screen standBy;
  World* w = c.gameObject().world();
  return w ? w->service<Screen>() : standBy;
}
}  // namespace

float Camera::aspect() const {
  if (aspect_ > 0) return aspect_;
  const Screen& s = screenOf(*this);
  return static_cast<float>(s.width()) / static_cast<float>(s.height());
}

void Camera::setAspect(float aspect) {
  if (aspect > 0 && std::isfinite(aspect)) aspect_ = aspect;
}

int Camera::pixelWidth() const { return screenOf(*this).width(); }
int Camera::pixelHeight() const { return screenOf(*this).height(); }

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
  const Transform& t = transform();
  // Into the camera's own axes: x right, y up, z forward.
  const Vec3 local = glm::inverse(t.rotation()) * (world - t.position());
  const float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
  const float halfHeight = std::tan(fov * 0.5f * kDeg2Rad);
  const float halfWidth = halfHeight * aspect();
  // On the camera plane itself there is no projection; such a point reads
  // as the centre at depth 0, which is not in front of the camera.
  if (std::fabs(local.z) < 1e-6f) return Vec3(0.5f, 0.5f, 0.0f);
  const float x = local.x / (local.z * halfWidth);
  const float y = local.y / (local.z * halfHeight);
  return Vec3(0.5f + lensShift.x + 0.5f * x, 0.5f + lensShift.y + 0.5f * y, local.z);
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
  const Vec3 v = worldToViewportPoint(world);
  return Vec3(v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z);
}

glm::mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(cameraToWorld);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
  const float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
  const float nearPlane = std::max(nearClipPlane, 1e-4f);
  const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
  // Left-handed: the camera looks down +Z, as worldToViewportPoint has it.
  glm::mat4 projection = glm::perspectiveLH_NO(fov * kDeg2Rad, aspect > 0 ? aspect : 1.0f, nearPlane, farPlane);
  // Clip w is the depth here, so this moves every point by the same part of the screen.
  projection[2][0] += 2 * lensShift.x;
  projection[2][1] += 2 * lensShift.y;
  return projection;
}

Camera* Camera::main(World& world) {
  for (GameObject* o : world.findAllWithTag("MainCamera"))
    for (Camera* c : o->getComponents<Camera>())
      if (c->enabled()) return c;
  return nullptr;
}

Camera* Camera::viewing(World& world) {
  if (Camera* c = main(world)) return c;
  for (Camera* c : world.findObjectsOfType<Camera>())
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

bool Camera::projectToScreen(World& world, Vec3 point, Vec2& screen) {
  Camera* camera = viewing(world);
  if (!camera) return false;
  const Vec3 p = camera->worldToScreenPoint(point);
  if (!(p.z > 0)) return false;
  screen = {p.x, p.y};
  return true;
}

void Camera::reflect(Reflect<Camera>& r) {
  r.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .op("SetFieldOfView", &Camera::setFieldOfView);
}

}  // namespace platform
