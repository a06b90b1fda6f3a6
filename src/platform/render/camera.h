#pragma once
// Cameras and the screen they draw to.

#include "platform/engine/component.h"
#include "platform/core/math.h"
#include "platform/engine/reflection.h"

namespace platform {

class World;

// The drawing surface: the window, or the phone's screen.
class Screen {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  // Sizes below one pixel are taken as one.
  void setSize(int width, int height);
  bool fullScreen = true;

 private:
  int width_ = 1920;
  int height_ = 1080;
};

// A perspective camera. It looks along its object's forward axis (+Z), with
// +X to the right and +Y up on the screen; screen pixels count from the
// bottom-left corner.
class Camera : public Component {
 public:
  // Vertical, in degrees.
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  // Where the view's centre shows, as fractions of the screen away from its
  // middle (0.2, 0: a fifth of the width to the right), so a shot can be
  // framed in the part of the screen a panel leaves free.
  Vec2 lensShift{0, 0};

  // Width over height: the screen's, unless set here.
  float aspect() const;
  void setAspect(float aspect);
  void resetAspect() { aspect_ = 0; }
  int pixelWidth() const;
  int pixelHeight() const;

  // A world point as screen pixels (x, y) and its distance in front of the
  // camera along the view axis (z; negative behind the camera).
  Vec3 worldToScreenPoint(Vec3 world) const;
  // The same with x and y as fractions of the screen (0..1 across it).
  Vec3 worldToViewportPoint(Vec3 world) const;

  void setFieldOfView(float degrees) { fieldOfView = degrees; }
  // False once an aspect was set by hand.
  bool followsScreen() const { return aspect_ <= 0; }

  // The matrices the renderer draws with (OpenGL clip space, depth -1..1).
  // They put a point where worldToViewportPoint does: same field of view,
  // clip planes and left-handed axes; scale on the camera is ignored.
  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix(float aspect) const;
  // The enabled camera on an active object tagged "MainCamera", or null.
  static Camera* main(World& world);
  // The camera the screen shows: the main camera, else the first live one.
  static Camera* viewing(World& world);
  // Where a world point shows through the viewing camera, in screen pixels;
  // false when there is no camera or the point is behind it.
  static bool projectToScreen(World& world, Vec3 point, Vec2& screen);

  static void reflect(Reflect<Camera>& r);

 private:
  float aspect_ = 0;  // 0: follow the screen
};

}  // namespace platform
