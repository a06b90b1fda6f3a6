#include "platform/render/gl_renderer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <array>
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
layout(location = 0) out vec4 fragColor;
void main() {
  vec3 color;
  if (vEmission.w > 0.5) {
    color = vEmission.rgb;
  } else {
    float len = length(vNormal);
    vec3 n = len > 0.0 ? vNormal / len : vec3(0.0, 1.0, 0.0);
    float lambert = max(dot(n, uToLight), 0.0);
    color = vColor.rgb * (uAmbient + uLightColor * lambert);
  }
  if (uFog.z > 0.5) {
    float f = clamp((length(vWorld - uCameraPosition) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    color = mix(color, uFogColor.rgb, f);
  }
  fragColor = vec4(color, vColor.a);
}
)";

// One part as the shader takes it.
struct Instance {
  std::array<float, 16> model;
  Vec4 color;
  Vec4 emission;  // w: 1 when the part glows
};

GLuint compile(GLenum stage, const char* source, std::string* error) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    if (error) *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// The object's whole transform, its parents' scales included.
glm::mat4 worldMatrix(const GameObject& object) {
  glm::mat4 m(1);
  for (const GameObject* o = &object; o; o = o->parent()) {
    const Transform& t = o->transform();
    m = glm::scale(glm::translate(glm::mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()), t.localScale()) * m;
  }
  return m;
}

Camera* viewingCamera(World& world) {
  if (Camera* c = Camera::main(world)) return c;
  for (Camera* c : world.findObjectsOfType<Camera>())
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

}  // namespace

struct GlRenderer::Impl {
  GLuint program = 0;
  GLint viewProjection = -1, toLight = -1, lightColor = -1, ambient = -1, cameraPosition = -1, fogColor = -1, fog = -1;
  std::array<GLuint, kMeshKinds> vao{}, shape{}, instances{};
  std::array<GLsizei, kMeshKinds> vertexCount{};
  std::array<std::vector<Instance>, kMeshKinds> batch;
  // Broken parts already logged, so a bad one is reported once, not each frame.
  std::set<std::pair<uint32_t, uint32_t>> reported;

  ~Impl() {
    if (!program) return;
    glDeleteProgram(program);
    glDeleteVertexArrays(kMeshKinds, vao.data());
    glDeleteBuffers(kMeshKinds, shape.data());
    glDeleteBuffers(kMeshKinds, instances.data());
  }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

const char* GlRenderer::vertexShaderSource() { return kVertexShader; }
const char* GlRenderer::fragmentShaderSource() { return kFragmentShader; }

bool GlRenderer::ready() const { return impl_->program != 0; }

bool GlRenderer::init(std::string* error) {
  if (ready()) return true;
  GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
  if (!vs) return false;
  GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    if (error) *error = std::string("shader link: ") + log;
    glDeleteProgram(program);
    return false;
  }
  Impl& d = *impl_;
  d.program = program;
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
  width = std::max(width, 1);
  height = std::max(height, 1);
  glViewport(0, 0, width, height);
  glClearColor(look.skyColor.r, look.skyColor.g, look.skyColor.b, look.skyColor.a);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  Camera* camera = viewingCamera(world);
  if (!ready() || !camera) return;

  for (auto& b : d.batch) b.clear();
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
    d.batch[static_cast<int>(kind)].push_back(in);
  }

  const float aspect = camera->followsScreen() ? static_cast<float>(width) / static_cast<float>(height) : camera->aspect();
  const glm::mat4 viewProjection = camera->projectionMatrix(aspect) * camera->viewMatrix();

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
  glUseProgram(d.program);
  glUniformMatrix4fv(d.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(d.toLight, 1, glm::value_ptr(toLight));
  glUniform3fv(d.lightColor, 1, glm::value_ptr(lightColor));
  const Vec3 ambient = Vec3(look.ambientLight) * look.ambientIntensity;
  glUniform3fv(d.ambient, 1, glm::value_ptr(ambient));
  const Vec3 eye = camera->transform().position();
  glUniform3fv(d.cameraPosition, 1, glm::value_ptr(eye));
  glUniform4fv(d.fogColor, 1, glm::value_ptr(look.fogColor));
  glUniform3f(d.fog, look.fogStartDistance, look.fogEndDistance, look.fog ? 1.0f : 0.0f);

  for (int k = 0; k < kMeshKinds; ++k) {
    const std::vector<Instance>& b = d.batch[k];
    if (b.empty()) continue;
    glBindVertexArray(d.vao[k]);
    glBindBuffer(GL_ARRAY_BUFFER, d.instances[k]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.size() * sizeof(Instance)), b.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, d.vertexCount[k], static_cast<GLsizei>(b.size()));
    ++stats_.drawCalls;
    stats_.instances += static_cast<int>(b.size());
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
}

}  // namespace platform
