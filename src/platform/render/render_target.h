#pragma once
// A colour and depth target off the screen: what the anti-aliased frame, the
// interface's car pictures and the GL tests draw into. Needs a current context.

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

namespace platform {

class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget() { release(); }
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // Makes the target at this size, with this many samples per pixel (below 2:
  // one), and leaves it bound. False, with nothing made, when this GL cannot.
  bool make(int width, int height, int samples = 0);
  // Deletes what was made; a target bound then leaves the default one bound.
  void release();
  void bind() const;

  bool made() const { return framebuffer_ != 0; }
  GLuint id() const { return framebuffer_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int samples() const { return samples_; }

 private:
  GLuint framebuffer_ = 0;
  GLuint buffers_[2] = {};  // colour, depth
  int width_ = 0, height_ = 0, samples_ = 0;
};

}  // namespace platform
