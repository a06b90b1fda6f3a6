/*
 * Flattens the drawable mesh parts under an object into one list of triangles, fits a camera to
 * it, draws it offscreen at a multiple of the asked size and averages that down into a
 * PictureMask. The vertices are gathered before any GL call, so an object with nothing to draw
 * fails without touching GL. The linked program is kept in Impl between pictures, while the
 * buffers and the target last for one call. The caller's framebuffer bindings and viewport are
 * read before the target is made, because making it binds it, and are put back before the pixels
 * are averaged.
 */
#include "platform/render/picture_renderer.h"

#include "platform/render/gl_functions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/render/car_model.h"
#include "platform/render/gl_shader.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/meshes.h"
#include "platform/render/render_target.h"

namespace platform {

namespace {

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMaterial;
uniform mat4 uViewProjection;
out vec3 vPosition;
out vec3 vNormal;
out vec4 vColor;
flat out int vMaterial;
void main() {
  vPosition = aPosition;
  vNormal = aNormal;
  vColor = aColor;
  vMaterial = int(aMaterial + 0.5);
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// A studio light: a key light from above the camera's side, a bright sky
// and a dark floor in the paint's reflections. The materials are the car
// renderer's (CarMaterial), 9 glows in its own colour.
const char* const kFragmentShader = R"(#version 330 core
in vec3 vPosition;
in vec3 vNormal;
in vec4 vColor;
flat in int vMaterial;
uniform vec3 uEye;
uniform vec3 uSun;
layout(location = 0) out vec4 fragColor;
vec3 sky(vec3 d) {
  vec3 above = mix(vec3(0.92, 0.94, 0.97), vec3(0.42, 0.6, 0.86), clamp(d.y * 1.4, 0.0, 1.0));
  return mix(vec3(0.16, 0.16, 0.17), above, smoothstep(-0.06, 0.04, d.y));
}
void main() {
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uEye - vPosition);
  if (dot(n, v) < 0.0) n = -n;
  vec3 r = reflect(-v, n);
  float diffuse = max(dot(n, uSun), 0.0);
  float ambient = 0.38 + 0.17 * n.y;
  float highlight = pow(max(dot(r, uSun), 0.0), 80.0);
  float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
  vec3 base = vColor.rgb;
  vec3 c;
  if (vMaterial == 1) c = base * (ambient + 0.8 * diffuse) + sky(r) * (0.06 + 0.55 * fresnel) + vec3(1.2 * highlight);
  else if (vMaterial == 2) c = mix(sky(r), vec3(0.75), 0.3) + vec3(highlight);
  else if (vMaterial == 3) c = vec3(0.04, 0.05, 0.07) + sky(r) * (0.22 + 0.6 * fresnel) + vec3(highlight);
  else if (vMaterial == 4) c = vec3(0.05) * (ambient + diffuse) + vec3(0.25 * highlight);
  else if (vMaterial == 5) c = vec3(0.9, 0.92, 0.9) + vec3(highlight);
  else if (vMaterial == 6) c = vec3(0.6, 0.05, 0.04) + vec3(highlight);
  else if (vMaterial == 7) c = vec3(0.09);
  else if (vMaterial == 9) c = base;
  else c = base * (ambient + 0.8 * diffuse) + vec3(0.15 * highlight);
  fragColor = vec4(min(c, vec3(1.0)), 1.0);
}
)";

// Must equal the number the fragment shader tests for its unlit branch, which puts out the vertex
// colour as it is.
constexpr float kGlowMaterial = 9;
// Samples per output pixel along one axis, so 2 averages 4 samples. With the size capped at 512
// the target reaches 1024 x 1024 and the buffer read back 4 MiB.
constexpr int kOversample = 2;

// Uploaded to GL as raw memory. The attribute setup in render() takes its offsets from offsetof,
// but its component counts (3, 3, 4 and 1 floats) are written by hand and must follow a change of
// type here.
struct Vertex {
  Vec3 position, normal;
  Vec4 color;
  float material;
};

// The part's transform within the object, its parents' up to the object's.
glm::mat4 matrixWithin(const GameObject& part, const GameObject& root) {
  // Each parent's matrix is multiplied in from the left, so the part's own transform applies
  // first. The root's transform is left out, which makes the picture independent of where the
  // object stands; for the root itself the loop does not run and the result is the identity.
  glm::mat4 m(1);
  for (const GameObject* o = &part; o && o != &root; o = o->parent()) {
    const Transform& t = o->transform();
    // Scale first, then rotation, then translation: with scale 2 and local position (1, 0, 0), the
    // point (1, 0, 0) lands on (3, 0, 0).
    m = glm::scale(glm::translate(glm::mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()), t.localScale()) * m;
  }
  return m;
}

bool shownWithin(const GameObject& part, const GameObject& root) {
  // The root's own switch is not looked at, so an object that is itself inactive can still be
  // pictured; an inactive part hides what hangs below it.
  for (const GameObject* o = &part; o && o != &root; o = o->parent())
    if (!o->activeSelf()) return false;
  return true;
}

// Every part of the object that would be drawn, in the object's metres.
std::vector<Vertex> partsOf(const GameObject& object) {
  std::vector<MeshRenderer*> parts;
  object.getComponentsInChildren<MeshRenderer>(parts, true);
  std::vector<Vertex> out;
  for (const MeshRenderer* part : parts) {
    MeshKind kind{};
    // A true result from meshKindOf skips the part, so kind is used further down only after a
    // false one.
    if (!part->enabled() || !shownWithin(part->gameObject(), object) || !MeshRenderer::problem(*part, "").empty() ||
        !meshKindOf(part->mesh, &kind))
      continue;
    std::vector<MeshVertex> mesh;
    // A car's mesh is built from the CarBody on the same object; a part without one, or with one
    // that reports a problem, is left out and the rest is still drawn.
    if (kind == MeshKind::Car) {
      const CarBody* body = part->gameObject().getComponent<CarBody>();
      if (!body || !body->problem().empty()) continue;
      mesh = buildCarModel(*body).body;
    } else {
      mesh = unitMesh(kind);
    }
    Vec3 size = part->size;
    // A zero here would make the model matrix singular, and the inverse taken for the normals
    // would then not be finite.
    if (kind == MeshKind::Plane) size.y = 1;
    glm::mat4 model = glm::scale(matrixWithin(part->gameObject(), object), size);
    // A negative determinant means the part is mirrored, which reverses its triangles' winding,
    // and back-face culling would drop the outside. The extra flip along the mesh's own x turns it
    // back: size (-1, 1, 1) becomes (1, 1, 1).
    if (glm::determinant(glm::mat3(model)) < 0) model = glm::scale(model, Vec3(-1, 1, 1));
    // The inverse transpose keeps normals at right angles under uneven scale. With scale (2, 1, 1)
    // the normal (1, 1, 0) becomes (0.5, 1, 0), still perpendicular to the stretched edge (2, -1,
    // 0).
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(model)));
    const bool glows = part->emissive.on;
    const Vec4 color = glows ? Vec4(part->emission(), 1) : part->color;
    for (const MeshVertex& v : mesh) {
      // A normal of almost no length falls back to kUp, as normalizing it would give NaN.
      const Vec3 n = normals * v.normal;
      out.push_back({Vec3(model * Vec4(v.position, 1)), glm::length(n) > 1e-9f ? glm::normalize(n) : kUp, color,
                     glows ? kGlowMaterial : v.material});
    }
  }
  return out;
}

}  // namespace

// Owns the program, so the GL context must still be current when a renderer that has drawn a
// picture is destroyed.
struct PictureRenderer::Impl {
  GLuint program = 0;
  GLint viewProjection = -1, eye = -1, sun = -1;
  ~Impl() {
    if (program) glDeleteProgram(program);
  }
};

PictureRenderer::PictureRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, because the unique_ptr needs that to delete it.
PictureRenderer::~PictureRenderer() = default;

// The picture in out is written after the drawing has succeeded, so a false return leaves it as it
// was. The direction in from may have any length but zero, since it is normalized.
bool PictureRenderer::render(const GameObject& object, int width, int height, PictureMask* out, std::string* error, Vec3 from) {
  Impl& d = *impl_;
  const std::vector<Vertex> vertices = partsOf(object);
  if (vertices.empty()) {
    if (error) *error = "nothing to draw";
    return false;
  }
  // After a failed link program stays 0, so the next picture tries again.
  if (!d.program) {
    d.program = linkProgram(kVertexShader, kFragmentShader, error);
    if (!d.program) return false;
    d.viewProjection = glGetUniformLocation(d.program, "uViewProjection");
    d.eye = glGetUniformLocation(d.program, "uEye");
    d.sun = glGetUniformLocation(d.program, "uSun");
  }
  // The size may differ from the one asked for: 1000 x 4 becomes 512 x 8. The size in out is the
  // one to go by.
  width = std::clamp(width, 8, 512);
  height = std::clamp(height, 8, 512);
  const int bigWidth = width * kOversample, bigHeight = height * kOversample;
  const float aspect = static_cast<float>(width) / static_cast<float>(height);

  // Starts inside out, so the first vertex sets both corners.
  Vec3 lo(1e9f), hi(-1e9f);
  for (const Vertex& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  const Vec3 centre = (lo + hi) * 0.5f;
  // Half the diagonal of the bounding box. The lower limit keeps the eye away from the centre and
  // the near plane above zero when all vertices fall on one point.
  const float radius = std::max(glm::length(hi - lo) * 0.5f, 1e-3f);
  // At 3.2 radii from the centre the object lies between 2.2 and 4.2 radii deep, well inside the
  // near plane at 0.5 and the far plane at 6. That also keeps clip.w positive for the division
  // below.
  const Vec3 eyeAt = centre + glm::normalize(from) * radius * 3.2f;
  glm::mat4 viewProjection = glm::perspectiveLH_NO(glm::radians(28.0f), aspect, radius * 0.5f, radius * 6.0f) * glm::lookAtLH(eyeAt, centre, kUp);
  Vec2 least(1e9f), most(-1e9f);
  for (const Vertex& v : vertices) {
    const Vec4 clip = viewProjection * Vec4(v.position, 1);
    const Vec2 ndc = Vec2(clip) / clip.w;
    least = glm::min(least, ndc);
    most = glm::max(most, ndc);
  }
  // As wide as the picture, standing on its lower edge: a low car stays
  // low and a tall one tall, unless it would rise out of the top.
  const float fit = std::min(1.84f / std::max(most.x - least.x, 1e-3f), 1.84f / std::max(most.y - least.y, 1e-3f));
  // Scales and shifts after the projection, leaving the perspective unchanged. With x from -0.2 to
  // 0.6 and y from -0.3 to 0.1, fit is 1.84 / 0.8 = 2.3: x then runs from -0.92 to 0.92 and y from
  // -0.92 to 0.
  glm::mat4 frame(1);
  frame[0][0] = frame[1][1] = fit;
  frame[3][0] = -(least.x + most.x) * 0.5f * fit;
  frame[3][1] = -0.92f - least.y * fit;
  viewProjection = frame * viewProjection;

  GLint target = 0, reading = 0, viewport[4] = {};
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &reading);
  glGetIntegerv(GL_VIEWPORT, viewport);
  const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE), blend = glIsEnabled(GL_BLEND);
  GLint frontFace = GL_CCW;
  glGetIntegerv(GL_FRONT_FACE, &frontFace);

  GLuint vao = 0, vbo = 0;
  RenderTarget big;
  const bool complete = big.make(bigWidth, bigHeight);
  std::vector<uint8_t> pixels(static_cast<size_t>(bigWidth) * static_cast<size_t>(bigHeight) * 4);
  if (complete) {
    glViewport(0, 0, bigWidth, bigHeight);
    // The shader writes alpha 1, so after clearing to zero the alpha of a sample tells whether the
    // object covers it.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Outward faces turn clockwise on the screen in a left-handed view.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, material)));
    glUseProgram(d.program);
    glUniformMatrix4fv(d.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(d.eye, 1, glm::value_ptr(eyeAt));
    const Vec3 sun = glm::normalize(Vec3(-0.35f, 0.85f, 0.45f));
    glUniform3fv(d.sun, 1, glm::value_ptr(sun));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads from the target because make() bound it for reading as well as drawing; the call
    // returns once the pixels are in memory, so the target can go right after.
    glReadPixels(0, 0, bigWidth, bigHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
  }
  // Released before the caller's bindings return, since deleting a bound framebuffer binds the
  // default one.
  big.release();
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(reading));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  if (depthTest) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  if (cull) glEnable(GL_CULL_FACE);
  else glDisable(GL_CULL_FACE);
  if (blend) glEnable(GL_BLEND);
  glFrontFace(static_cast<GLenum>(frontFace));
  if (!complete) {
    if (error) *error = "no offscreen framebuffer";
    return false;
  }

  // Halved with the colours weighed by their cover, the top row first.
  out->width = width;
  out->height = height;
  out->coverage.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  out->rgba.assign(out->coverage.size() * 4, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Weighing by alpha keeps the clear colour out of the edges: one sample of red 255 and three
      // empty ones give red 255 with alpha 64, not a dark red.
      float sum[4] = {};
      for (int dy = 0; dy < kOversample; ++dy)
        for (int dx = 0; dx < kOversample; ++dx) {
          const uint8_t* p = &pixels[(static_cast<size_t>(y * kOversample + dy) * static_cast<size_t>(bigWidth) +
                                      static_cast<size_t>(x * kOversample + dx)) * 4];
          const float a = p[3] / 255.0f;
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * a;
          sum[3] += a;
        }
      // GL hands back the bottom row first, so row 0 goes to height - 1.
      const size_t at = static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x);
      const float alpha = sum[3] / (kOversample * kOversample);
      for (int c = 0; c < 3; ++c) out->rgba[at * 4 + c] = static_cast<uint8_t>(sum[3] > 0 ? std::lround(sum[c] / sum[3]) : 0);
      out->rgba[at * 4 + 3] = out->coverage[at] = static_cast<uint8_t>(std::lround(alpha * 255));
    }
  return true;
}

}  // namespace platform
