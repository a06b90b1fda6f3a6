#pragma once
// Draws the interface over the scene: every laid-out element's image,
// slider, input field and text, in layout order (later over earlier), with
// each element's canvas-group alpha. Everything goes into one vertex list of
// quads; a draw call is cut only where the text moves to another page of
// the font's atlas, so a screen usually takes one or two.
//
// Text standing in the world (a car's plate) is drawn the same way, before
// the interface, against the scene's depth.
//
// Opaque filled rectangles (a button of full colour) can be drawn before the
// scene (drawOpaque), into the depth buffer just behind the near plane: no
// scene pixel under them is shaded, and neither is any of the interface
// under them, which is drawn later against that depth. What shows is the
// same as drawing everything over the scene in order.
//
// The font is the build's interface font, loaded on the first draw; when it
// cannot be read (one logged line) the interface is drawn without text.
// Needs a current GL context; destroy it while the context is current.

#include <memory>
#include <string>

#include "platform/core/math.h"

namespace platform {

class World;

class GlInterface {
 public:
  GlInterface();
  ~GlInterface();
  GlInterface(const GlInterface&) = delete;
  GlInterface& operator=(const GlInterface&) = delete;

  bool init(std::string* error);
  // Into the bound framebuffer, `width` x `height` pixels. With the scene's
  // view-projection, text standing in the world (TextMesh) is drawn first,
  // hidden where the scene's depth has something in front of it.
  void draw(World& world, int width, int height, const glm::mat4* viewProjection = nullptr);
  // The same in three steps: lay the interface out, draw its opaque
  // rectangles (after the depth clear, before the scene), the rest over it.
  void prepare(World& world, int width, int height, const glm::mat4* viewProjection = nullptr);
  void drawOpaque();
  void drawRest();
  int lastDrawCalls() const { return drawCalls_; }
  int lastQuads() const { return quads_; }

  // A font other than the build's (tests).
  void setFontPath(std::string path) { fontPath_ = std::move(path); }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string fontPath_;
  int drawCalls_ = 0;
  int quads_ = 0;
};

}  // namespace platform
