/*
 * Makes, binds and deletes one framebuffer with a colour and a depth renderbuffer, and can be made
 * again at another size because make() releases the old ones first.
 */
#include "platform/render/render_target.h"

#include "platform/render/gl_functions.h"

namespace platform {

bool RenderTarget::make(int width, int height, int samples) {
  release();
  // Both buffers get the same sample count, without which the framebuffer would be incomplete.
  samples = samples < 2 ? 0 : samples;
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glGenRenderbuffers(2, buffers_);
  const GLenum formats[2] = {GL_RGBA8, GL_DEPTH_COMPONENT24};
  const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
  for (int i = 0; i < 2; ++i) {
    glBindRenderbuffer(GL_RENDERBUFFER, buffers_[i]);
    if (samples) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, formats[i], width, height);
    else glRenderbufferStorage(GL_RENDERBUFFER, formats[i], width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachments[i], GL_RENDERBUFFER, buffers_[i]);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  width_ = width, height_ = height, samples_ = samples;
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  // Clears the fields too, so made() is false after a failure.
  release();
  return false;
}

void RenderTarget::release() {
  // Without a framebuffer no GL call is made, so a target that was not made can be destroyed
  // without a context.
  if (!framebuffer_) return;
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteRenderbuffers(2, buffers_);
  framebuffer_ = 0;
  buffers_[0] = buffers_[1] = 0;
  width_ = height_ = samples_ = 0;
}

void RenderTarget::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

}  // namespace platform
