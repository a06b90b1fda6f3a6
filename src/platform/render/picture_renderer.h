#pragma once
// Pictures of things drawn from their models: a car's template (its body
// made by code, wheels, spoiler and plates) in its own paint, seen from a
// flattering three-quarter view in front, on a transparent background.
// The interface puts them where the car's picture goes ("cars/sedan").
//
// Drawn offscreen at twice the size and halved, so the edges are smooth.
// Needs a current GL context; the program is built on the first picture
// and the caller's framebuffer, viewport and switches are left as they were.

#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/ui/picture_book.h"

namespace platform {

class GameObject;

class PictureRenderer {
 public:
  PictureRenderer();
  ~PictureRenderer();
  PictureRenderer(const PictureRenderer&) = delete;
  PictureRenderer& operator=(const PictureRenderer&) = delete;

  // `width` x `height` pixels in colour (PictureMask::rgba), the object
  // filling it, seen from `from` (a direction in the object's own axes:
  // +Z its front, +Y up). False, with the reason in `error`, when the
  // object has nothing to draw or GL fails.
  bool render(const GameObject& object, int width, int height, PictureMask* out, std::string* error,
              Vec3 from = kThreeQuarterFront);
  // From the car's left, a little ahead and above.
  static constexpr Vec3 kThreeQuarterFront{-0.9f, 0.3f, 0.5f};

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
