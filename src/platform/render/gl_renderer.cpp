#include "platform/render/gl_renderer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/effects.h"
#include "platform/render/gl_interface.h"
#include "platform/render/gl_particles.h"
#include "platform/render/gl_shader.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/meshes.h"
#include "platform/render/render_settings.h"

namespace platform {

namespace {

// Attribute slots: the shape's vertex, then one part's matrix and colours.
constexpr GLuint kPosition = 0, kNormal = 1, kModel = 2, kColor = 6, kEmission = 7;

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aEmission;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec4 vEmission;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // Normals by the cofactor matrix: right under any scale, even a flat one.
  mat3 m = mat3(model);
  mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  float handed = dot(m[0], cross(m[1], m[2])) < 0.0 ? -1.0 : 1.0;
  vNormal = handed * (cofactor * aNormal);
  vWorld = world.xyz;
  vColor = aColor;
  vEmission = aEmission;
  gl_Position = uViewProjection * world;
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec4 vEmission;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec4 uFogColor;
uniform vec3 uFog;
uniform vec3 uCameraForward;
uniform mat4 uShadowMatrix[4];
uniform vec4 uCascadeEnd;
uniform int uCascades;
uniform sampler2DShadow uShadowMap;
layout(location = 0) out vec4 fragColor;
// 1 in the sun, 0 in the shadow of a part; beyond the shadow distance all sun.
float sunlight() {
  if (uCascades == 0) return 1.0;
  float depth = dot(vWorld - uCameraPosition, uCameraForward);
  if (depth > uCascadeEnd[uCascades - 1]) return 1.0;
  int c = 0;
  for (int i = 0; i < 3; ++i)
    if (i < uCascades - 1 && depth > uCascadeEnd[i]) c = i + 1;
  vec4 p = uShadowMatrix[c] * vec4(vWorld, 1.0);
  vec3 q = p.xyz / p.w;
  if (q.z >= 1.0) return 1.0;
  return texture(uShadowMap, q);
}
void main() {
  vec3 color;
  if (vEmission.w > 0.5) {
    color = vEmission.rgb;
  } else {
    float len = length(vNormal);
    vec3 n = len > 0.0 ? vNormal / len : vec3(0.0, 1.0, 0.0);
    float lambert = max(dot(n, uToLight), 0.0);
    if (lambert > 0.0) lambert *= sunlight();
    color = vColor.rgb * (uAmbient + uLightColor * lambert);
  }
  if (uFog.z > 0.5) {
    float f = clamp((length(vWorld - uCameraPosition) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    color = mix(color, uFogColor.rgb, f);
  }
  fragColor = vec4(color, vColor.a);
}
)";

// Depth only, seen from the sun, for the shadow maps.
const char* const kShadowVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
  gl_Position = uLightViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

const char* const kShadowFragmentShader = R"(#version 330 core
void main() {}
)";

// The shadow maps: one square per cascade, side by side in one depth texture.
constexpr int kMaxCascades = 4;
constexpr int kShadowSize = 1024;

// One part as the shader takes it.
struct Instance {
  std::array<float, 16> model;
  Vec4 color;
  Vec4 emission;  // w: 1 when the part glows
};

// The object's whole transform, its parents' scales included.
glm::mat4 worldMatrix(const GameObject& object) {
  glm::mat4 m(1);
  for (const GameObject* o = &object; o; o = o->parent()) {
    const Transform& t = o->transform();
    m = glm::scale(glm::translate(glm::mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()), t.localScale()) * m;
  }
  return m;
}


}  // namespace

struct GlRenderer::Impl {
  GlInterface interface;
  GlParticles particles;
  GLuint program = 0, shadowProgram = 0, shadowMap = 0, shadowTarget = 0;
  GLint lightViewProjection = -1, cameraForward = -1, shadowMatrix = -1, cascadeEnd = -1, cascades = -1;
  std::array<int, kMeshKinds> casters{};  // parts at the front of each batch that cast shadows
  GLint viewProjection = -1, toLight = -1, lightColor = -1, ambient = -1, cameraPosition = -1, fogColor = -1, fog = -1;
  std::array<GLuint, kMeshKinds> vao{}, shape{}, instances{};
  std::array<GLsizei, kMeshKinds> vertexCount{};
  std::array<std::vector<Instance>, kMeshKinds> batch;
  // Broken parts already logged, so a bad one is reported once, not each frame.
  std::set<std::pair<uint32_t, uint32_t>> reported;

  ~Impl() {
    if (!program) return;
    glDeleteProgram(program);
    glDeleteProgram(shadowProgram);
    glDeleteTextures(1, &shadowMap);
    if (shadowTarget) glDeleteFramebuffers(1, &shadowTarget);
    glDeleteVertexArrays(kMeshKinds, vao.data());
    glDeleteBuffers(kMeshKinds, shape.data());
    glDeleteBuffers(kMeshKinds, instances.data());
  }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

std::string GlRenderer::esShaderSource(const std::string& source) {
  const std::string desktop = "#version 330 core\n";
  if (source.compare(0, desktop.size(), desktop) != 0) return source;
  return "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n" + source.substr(desktop.size());
}

const char* GlRenderer::vertexShaderSource() { return kVertexShader; }
const char* GlRenderer::fragmentShaderSource() { return kFragmentShader; }

bool GlRenderer::ready() const { return impl_->program != 0; }

bool GlRenderer::init(std::string* error) {
  if (ready()) return true;
  GLuint program = linkProgram(kVertexShader, kFragmentShader, error);
  if (!program) return false;
  GLuint shadowProgram = linkProgram(kShadowVertexShader, kShadowFragmentShader, error);
  if (!shadowProgram || !impl_->interface.init(error) || !impl_->particles.init(error)) {
    glDeleteProgram(program);
    if (shadowProgram) glDeleteProgram(shadowProgram);
    return false;
  }
  Impl& d = *impl_;
  d.program = program;
  d.shadowProgram = shadowProgram;
  d.lightViewProjection = glGetUniformLocation(shadowProgram, "uLightViewProjection");
  d.cameraForward = glGetUniformLocation(program, "uCameraForward");
  d.shadowMatrix = glGetUniformLocation(program, "uShadowMatrix");
  d.cascadeEnd = glGetUniformLocation(program, "uCascadeEnd");
  d.cascades = glGetUniformLocation(program, "uCascades");
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "uShadowMap"), 0);
  glUseProgram(0);

  glGenTextures(1, &d.shadowMap);
  glBindTexture(GL_TEXTURE_2D, d.shadowMap);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize * kMaxCascades, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  glGenFramebuffers(1, &d.shadowTarget);
  glBindFramebuffer(GL_FRAMEBUFFER, d.shadowTarget);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, d.shadowMap, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  if (!complete) {
    // Drawing goes on without shadows.
    glDeleteFramebuffers(1, &d.shadowTarget);
    d.shadowTarget = 0;
  }
  d.viewProjection = glGetUniformLocation(program, "uViewProjection");
  d.toLight = glGetUniformLocation(program, "uToLight");
  d.lightColor = glGetUniformLocation(program, "uLightColor");
  d.ambient = glGetUniformLocation(program, "uAmbient");
  d.cameraPosition = glGetUniformLocation(program, "uCameraPosition");
  d.fogColor = glGetUniformLocation(program, "uFogColor");
  d.fog = glGetUniformLocation(program, "uFog");

  glGenVertexArrays(kMeshKinds, d.vao.data());
  glGenBuffers(kMeshKinds, d.shape.data());
  glGenBuffers(kMeshKinds, d.instances.data());
  for (int k = 0; k < kMeshKinds; ++k) {
    const std::vector<MeshVertex> mesh = unitMesh(static_cast<MeshKind>(k));
    d.vertexCount[k] = static_cast<GLsizei>(mesh.size());
    glBindVertexArray(d.vao[k]);
    glBindBuffer(GL_ARRAY_BUFFER, d.shape[k]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.size() * sizeof(MeshVertex)), mesh.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glBindBuffer(GL_ARRAY_BUFFER, d.instances[k]);
    for (GLuint column = 0; column < 4; ++column) {
      glEnableVertexAttribArray(kModel + column);
      glVertexAttribPointer(kModel + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(offsetof(Instance, model) + column * 4 * sizeof(float)));
      glVertexAttribDivisor(kModel + column, 1);
    }
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(kColor, 1);
    glEnableVertexAttribArray(kEmission);
    glVertexAttribPointer(kEmission, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(offsetof(Instance, emission)));
    glVertexAttribDivisor(kEmission, 1);
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

void GlRenderer::draw(World& world, int width, int height) {
  stats_ = {};
  Impl& d = *impl_;
  const RenderSettings& look = world.service<RenderSettings>();
  const QualitySettings& quality = world.service<QualitySettings>();
  width = std::max(width, 1);
  height = std::max(height, 1);
  GLint target = 0;  // the caller's framebuffer: the window's or an offscreen one
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  Camera* camera = Camera::viewing(world);
  if (!ready() || !camera) {
    glViewport(0, 0, width, height);
    glClearColor(look.skyColor.r, look.skyColor.g, look.skyColor.b, look.skyColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawInterface(world, width, height);
    return;
  }

  for (auto& b : d.batch) b.clear();
  // Shadow casters first in each batch, so the shadow pass draws a prefix.
  std::array<std::vector<Instance>, kMeshKinds> noShadow;
  // See-through parts (a ghost car) last, drawn over the rest, casting nothing.
  std::array<std::vector<Instance>, kMeshKinds> seeThrough;
  for (MeshRenderer* part : world.findObjectsOfType<MeshRenderer>()) {
    if (!part->isActiveAndEnabled()) continue;
    MeshKind kind{};
    const std::string problem = MeshRenderer::problem(*part, "");
    if (!problem.empty() || !meshKindOf(part->mesh, &kind)) {
      ++stats_.skipped;
      const Handle h = part->handle();
      if (d.reported.insert({h.index, h.generation}).second)
        world.log().error("MeshRenderer on '" + part->gameObject().path() + "': " + problem + "; not drawn");
      continue;
    }
    Vec3 size = part->size;
    if (kind == MeshKind::Plane) size.y = 1;  // flat anyway; keeps its normal
    const glm::mat4 model = glm::scale(worldMatrix(part->gameObject()), size);
    Instance in;
    const float* m = glm::value_ptr(model);
    std::copy(m, m + 16, in.model.begin());
    in.color = part->color;
    in.emission = Vec4(part->emission(), part->emissive.on ? 1.0f : 0.0f);
    (part->color.a < 1 ? seeThrough : part->castShadows && !part->emissive.on ? d.batch : noShadow)[static_cast<int>(kind)].push_back(in);
  }
  for (int k = 0; k < kMeshKinds; ++k) {
    d.casters[k] = static_cast<int>(d.batch[k].size());
    d.batch[k].insert(d.batch[k].end(), noShadow[k].begin(), noShadow[k].end());
    d.batch[k].insert(d.batch[k].end(), seeThrough[k].begin(), seeThrough[k].end());
    if (d.batch[k].empty()) continue;
    glBindBuffer(GL_ARRAY_BUFFER, d.instances[k]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.batch[k].size() * sizeof(Instance)), d.batch[k].data(), GL_STREAM_DRAW);
  }

  const float aspect = camera->followsScreen() ? static_cast<float>(width) / static_cast<float>(height) : camera->aspect();
  const glm::mat4 viewProjection = camera->projectionMatrix(aspect) * camera->viewMatrix();
  const Vec3 eye = camera->transform().position();
  const Vec3 ahead = camera->transform().forward();

  // The first live sun, or one from high up ahead on the left.
  Vec3 toLight = -(eulerDegrees(50, -30, 0) * kForward);
  Vec3 lightColor(1);
  for (Light* light : world.findObjectsOfType<Light>())
    if (light->directional && light->isActiveAndEnabled()) {
      toLight = -light->transform().forward();
      lightColor = Vec3(light->color) * light->intensity;
      break;
    }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);

  // Shadow maps: the view out to the shadow distance cut into slices, each
  // seen from the sun in its own square of the depth texture.
  const int cascades = quality.shadows == ShadowQuality::Disable || !d.shadowTarget || !(quality.shadowDistance > 0)
                           ? 0
                           : std::clamp(quality.shadowCascades, 0, kMaxCascades);
  std::array<glm::mat4, kMaxCascades> shadowMatrix{};
  Vec4 cascadeEnd(0);
  if (cascades > 0) {
    const float nearPlane = std::max(camera->nearClipPlane, 0.01f);
    const float farPlane = std::min(quality.shadowDistance, std::max(camera->farClipPlane, nearPlane * 2));
    const float tanHalf = std::tan(std::clamp(camera->fieldOfView, 0.01f, 179.0f) * 0.5f * kDeg2Rad);
    const Quat turn = camera->transform().rotation();
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowTarget);
    // Clear only the squares in use: on a software renderer a fill costs.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, kShadowSize * cascades, kShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(d.shadowProgram);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    float from = nearPlane;
    for (int c = 0; c < cascades; ++c) {
      // Halfway between even and logarithmic slices.
      const float t = static_cast<float>(c + 1) / static_cast<float>(cascades);
      const float to = 0.5f * (nearPlane + (farPlane - nearPlane) * t) + 0.5f * nearPlane * std::pow(farPlane / nearPlane, t);
      cascadeEnd[c] = to;
      // A sphere round the slice: the square does not swim as the camera turns.
      Vec3 corners[8];
      Vec3 centre(0);
      for (int i = 0; i < 8; ++i) {
        const float z = i < 4 ? from : to;
        const float y = tanHalf * z * ((i & 1) ? 1.0f : -1.0f);
        const float x = tanHalf * aspect * z * ((i & 2) ? 1.0f : -1.0f);
        corners[i] = eye + turn * Vec3(x, y, z);
        centre += corners[i] / 8.0f;
      }
      float radius = 0;
      for (const Vec3& p : corners) radius = std::max(radius, glm::length(p - centre));
      // Texel-sized steps, so edges do not crawl as the camera moves.
      const float texel = 2 * radius / kShadowSize;
      const Vec3 up = std::fabs(toLight.y) > 0.99f ? kForward : kUp;
      glm::mat4 lightView = glm::lookAt(Vec3(0), -toLight, up);
      Vec3 lc = Vec3(lightView * glm::vec4(centre, 1));
      lc.x = std::floor(lc.x / texel) * texel;
      lc.y = std::floor(lc.y / texel) * texel;
      const Vec3 snapped = Vec3(glm::inverse(lightView) * glm::vec4(lc, 1));
      constexpr float kBehind = 150;  // casters between the sun and the slice
      lightView = glm::lookAt(snapped + toLight * (radius + kBehind), snapped, up);
      const glm::mat4 lightProjection = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2 * radius + kBehind);
      const glm::mat4 lightViewProjection = lightProjection * lightView;
      // Clip space to this cascade's square of the texture.
      glm::mat4 toTexture(1);
      toTexture = glm::translate(toTexture, Vec3((static_cast<float>(c) + 0.5f) / kMaxCascades, 0.5f, 0.5f));
      toTexture = glm::scale(toTexture, Vec3(0.5f / kMaxCascades, 0.5f, 0.5f));
      shadowMatrix[c] = toTexture * lightViewProjection;

      glViewport(c * kShadowSize, 0, kShadowSize, kShadowSize);
      glUniformMatrix4fv(d.lightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
      for (int k = 0; k < kMeshKinds; ++k) {
        if (d.casters[k] == 0) continue;
        glBindVertexArray(d.vao[k]);
        glDrawArraysInstanced(GL_TRIANGLES, 0, d.vertexCount[k], d.casters[k]);
        ++stats_.shadowDrawCalls;
      }
      from = to;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  }

  glViewport(0, 0, width, height);
  glClearColor(look.skyColor.r, look.skyColor.g, look.skyColor.b, look.skyColor.a);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glUseProgram(d.program);
  glUniformMatrix4fv(d.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(d.toLight, 1, glm::value_ptr(toLight));
  glUniform3fv(d.lightColor, 1, glm::value_ptr(lightColor));
  const Vec3 ambient = Vec3(look.ambientLight) * look.ambientIntensity;
  glUniform3fv(d.ambient, 1, glm::value_ptr(ambient));
  glUniform3fv(d.cameraPosition, 1, glm::value_ptr(eye));
  glUniform3fv(d.cameraForward, 1, glm::value_ptr(ahead));
  glUniform4fv(d.fogColor, 1, glm::value_ptr(look.fogColor));
  glUniform3f(d.fog, look.fogStartDistance, look.fogEndDistance, look.fog ? 1.0f : 0.0f);
  glUniform1i(d.cascades, cascades);
  glUniform4fv(d.cascadeEnd, 1, glm::value_ptr(cascadeEnd));
  glUniformMatrix4fv(d.shadowMatrix, kMaxCascades, GL_FALSE, glm::value_ptr(shadowMatrix[0]));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, d.shadowMap);

  for (int k = 0; k < kMeshKinds; ++k) {
    const GLsizei solid = static_cast<GLsizei>(d.batch[k].size() - seeThrough[k].size());
    if (solid == 0) continue;
    glBindVertexArray(d.vao[k]);
    glDrawArraysInstanced(GL_TRIANGLES, 0, d.vertexCount[k], solid);
    ++stats_.drawCalls;
    stats_.instances += static_cast<int>(solid);
  }
  // The see-through parts: their depth first, then only their nearest
  // faces blended over what is drawn (no insides showing through). They are
  // put at the front of their buffer: GL 3.3 draws from the first instance.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0) {
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    } else {
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_FALSE);
    }
    for (int k = 0; k < kMeshKinds; ++k) {
      const std::vector<Instance>& clear = seeThrough[k];
      if (clear.empty()) continue;
      if (pass == 0) {
        glBindBuffer(GL_ARRAY_BUFFER, d.instances[k]);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(clear.size() * sizeof(Instance)), clear.data());
      }
      glBindVertexArray(d.vao[k]);
      glDrawArraysInstanced(GL_TRIANGLES, 0, d.vertexCount[k], static_cast<GLsizei>(clear.size()));
      ++stats_.drawCalls;
      if (pass == 1) stats_.instances += static_cast<int>(clear.size());
    }
  }
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
  stats_.particles = d.particles.draw(world, camera->viewMatrix(), camera->projectionMatrix(aspect));
  if (stats_.particles > 0) ++stats_.drawCalls;
  drawInterface(world, width, height, &viewProjection);
}

void GlRenderer::drawInterface(World& world, int width, int height, const glm::mat4* viewProjection) {
  if (!ready()) return;
  impl_->interface.draw(world, width, height, viewProjection);
  stats_.interfaceDrawCalls = impl_->interface.lastDrawCalls();
  stats_.interfaceQuads = impl_->interface.lastQuads();
}

}  // namespace platform
