#pragma once
// Draws every live particle system's particles as soft round billboards
// facing the camera, blended over the scene in one instanced draw call;
// they are depth-tested against the scene but do not hide each other.
// Particle systems inside an interface (a canvas above them) are not drawn.
// Needs a current GL context; destroy it while the context is current.

#include <memory>
#include <string>

#include "platform/core/math.h"

namespace platform {

class World;

class GlParticles {
 public:
  GlParticles();
  ~GlParticles();
  GlParticles(const GlParticles&) = delete;
  GlParticles& operator=(const GlParticles&) = delete;

  bool init(std::string* error);
  // Over what is drawn, with the camera's matrices. Returns the particles drawn.
  int draw(World& world, const glm::mat4& view, const glm::mat4& projection);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
