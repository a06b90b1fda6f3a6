/*
 * Each frame gathers the visible particles into one array, uploads it as per-instance data and
 * draws a six-vertex quad for each entry. init must succeed first; until then draw does nothing
 * and returns 0. The Instance struct, the attribute pointers set in init and the vertex shader's
 * inputs describe one layout, so they must change together.
 */
#include "platform/render/gl_particles.h"

#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render/effects.h"
#include "platform/render/gl_functions.h"
#include "platform/render/gl_shader.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {

// The corner is added after the centre is in view space, so the quad stays parallel to the screen
// however the camera turns. Corners lie at ±0.5, so a size of 2 reaches 1 unit each way.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec4 centre = uView * vec4(aCentreSize.xyz, 1.0);
  centre.xy += aCorner * aCentreSize.w;
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uProjection * centre;
}
)";

// Full strength up to 0.2 from the centre, half at 0.35, nothing from 0.5 on, so the quad's
// corners (about 0.71 out) never show.
const char* const kFragmentShader = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
  float soft = 1.0 - smoothstep(0.2, 0.5, length(vCorner));
  fragColor = vec4(vColor.rgb, vColor.a * soft);
}
)";

struct Instance {
  float x, y, z, size;
  float r, g, b, a;
};

// The walk starts at the object itself, so a canvas on the same object counts too.
bool insideInterface(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (o->getComponent<Canvas>()) return true;
  return false;
}

}  // namespace

struct GlParticles::Impl {
  GLuint program = 0, vao = 0, corners = 0, instances = 0;
  GLint view = -1, projection = -1;
  std::vector<Instance> batch;

  // A zero program means init never succeeded and no buffers were made, so no GL call is needed.
  ~Impl() {
    if (!program) return;
    glDeleteProgram(program);
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &corners);
    glDeleteBuffers(1, &instances);
  }
};

GlParticles::GlParticles() : impl_(std::make_unique<Impl>()) {}
GlParticles::~GlParticles() = default;

bool GlParticles::init(std::string* error) {
  Impl& d = *impl_;
  if (d.program) return true;
  d.program = linkProgram(kVertexShader, kFragmentShader, error);
  if (!d.program) return false;
  d.view = glGetUniformLocation(d.program, "uView");
  d.projection = glGetUniformLocation(d.program, "uProjection");
  const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenVertexArrays(1, &d.vao);
  glGenBuffers(1, &d.corners);
  glGenBuffers(1, &d.instances);
  glBindVertexArray(d.vao);
  glBindBuffer(GL_ARRAY_BUFFER, d.corners);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, d.instances);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(offsetof(Instance, x)));
  // Advances once per particle, while the corner attribute, left at divisor 0, runs through all
  // six vertices for each.
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(offsetof(Instance, r)));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

int GlParticles::draw(World& world, const glm::mat4& view, const glm::mat4& projection) {
  Impl& d = *impl_;
  if (!d.program) return 0;
  d.batch.clear();
  for (ParticleSystem* system : world.findObjectsOfType<ParticleSystem>()) {
    if (!system->isActiveAndEnabled() || system->particles().empty() || insideInterface(system->gameObject())) continue;
    for (const Particle& p : system->particles()) {
      const Vec4 c = system->colorOf(p);
      if (c.a <= 0) continue;
      d.batch.push_back({p.position.x, p.position.y, p.position.z, system->sizeOf(p), c.r, c.g, c.b, c.a});
    }
  }
  if (d.batch.empty()) return 0;
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha has its own source factor so an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5 =
  // 1, where GL_SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(d.program);
  glUniformMatrix4fv(d.view, 1, GL_FALSE, glm::value_ptr(view));
  glUniformMatrix4fv(d.projection, 1, GL_FALSE, glm::value_ptr(projection));
  glBindVertexArray(d.vao);
  glBindBuffer(GL_ARRAY_BUFFER, d.instances);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.batch.size() * sizeof(Instance)), d.batch.data(), GL_STREAM_DRAW);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(d.batch.size()));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
  glDisable(GL_BLEND);
  // glClear obeys this mask too: left off, a later depth clear would have no effect.
  glDepthMask(GL_TRUE);
  return static_cast<int>(d.batch.size());
}

}  // namespace platform
