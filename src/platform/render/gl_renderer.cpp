#include "platform/render/gl_renderer.h"

#include "platform/render/gl_functions.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <map>
#include <string>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/car_model.h"
#include "platform/render/effects.h"
#include "platform/render/gl_interface.h"
#include "platform/render/gl_particles.h"
#include "platform/render/gl_shader.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/meshes.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_target.h"

namespace platform {

namespace {

// Attribute slots: the shape's vertex, then one part's matrix and colours.
constexpr GLuint kPosition = 0, kNormal = 1, kModel = 2, kColor = 6, kEmission = 7, kMaterial = 8;

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aEmission;
layout(location = 8) in float aMaterial;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
// A part's colours are the same all over it: flat, so no pixel pays for
// their interpolation.
flat out vec4 vColor;
flat out vec4 vEmission;
flat out int vMaterial;
out float vShade;  // the material number's fraction: a contact shadow's darkness
#ifdef KX_SHADOWS
// Where the point falls in each cascade's square of the shadow maps.
uniform mat4 uShadowMatrix[4];
out vec3 vShadow0, vShadow1, vShadow2, vShadow3;
#endif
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
  vMaterial = int(aMaterial + 0.5);
  vShade = aMaterial - float(vMaterial);
  gl_Position = uViewProjection * world;
#ifdef KX_SHADOWS
  vShadow0 = (uShadowMatrix[0] * world).xyz;
  vShadow1 = (uShadowMatrix[1] * world).xyz;
  vShadow2 = (uShadowMatrix[2] * world).xyz;
  vShadow3 = (uShadowMatrix[3] * world).xyz;
#endif
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
flat in vec4 vColor;
flat in vec4 vEmission;
flat in int vMaterial;
in float vShade;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec4 uFogColor;
uniform vec3 uSkyColor;
uniform vec2 uFog;  // where the fog starts and where it is whole
uniform vec3 uCameraForward;
uniform vec4 uCascadeEnd;  // each cascade's far end along the view; past the used ones, far away
uniform float uShadowEnd;  // the last cascade's
uniform sampler2DShadow uShadowMap;
uniform sampler2D uAsphalt;
#ifdef KX_SHADOWS
in vec3 vShadow0, vShadow1, vShadow2, vShadow3;
#endif
layout(location = 0) out vec4 fragColor;
// 1 in the sun, 0 in the shadow of a part; beyond the shadow distance all sun.
float sunlight() {
#ifndef KX_SHADOWS
  return 1.0;  // the program without shadows never pays for their lookup
#else
  float depth = dot(vWorld - uCameraPosition, uCameraForward);
  if (depth > uShadowEnd) return 1.0;
  vec3 q = vShadow0;
  if (depth > uCascadeEnd.x) q = vShadow1;
  if (depth > uCascadeEnd.y) q = vShadow2;
  if (depth > uCascadeEnd.z) q = vShadow3;
  if (q.z >= 1.0) return 1.0;
  return texture(uShadowMap, q);
#endif
}
// Lit colours past 0.8 roll off smoothly to white at 1.2 instead of
// clipping at 1 (a sunlit clear coat keeps its shape); below 0.8 nothing
// changes. Glowing parts and lamps keep their own colour.
vec3 toneMapped(vec3 c) {
  vec3 over = clamp(c - vec3(0.8), vec3(0.0), vec3(0.4));
  return min(c, vec3(0.8)) + over - over * over / 0.8;
}
// The sky as paint, glass and chrome mirror it: the scene's sky overhead,
// its haze at the horizon, dark ground below.
vec3 skyAt(vec3 d) {
  if (d.y < 0.0) return mix(uFogColor.rgb * 0.5, vec3(0.12), min(-d.y * 4.0, 1.0));
  return mix(uFogColor.rgb, uSkyColor, pow(d.y, 0.5));
}
void main() {
  vec3 color;
  if (vEmission.w > 0.5) {
    color = vEmission.rgb;
  } else {
    float len = length(vNormal);
    vec3 n = len > 0.0 ? vNormal / len : vec3(0.0, 1.0, 0.0);
    float lambert = max(dot(n, uToLight), 0.0);
    float sun = lambert > 0.0 ? sunlight() : 0.0;
    lambert *= sun;
#if defined(KX_ASPHALT)
    // The road's grain in world metres, so segments join without a seam.
    color = toneMapped(vColor.rgb * (0.55 + 0.9 * texture(uAsphalt, vWorld.xz / 12.0).r) * (uAmbient + uLightColor * lambert));
#elif !defined(KX_CAR_MATERIALS)
    color = toneMapped(vColor.rgb * (uAmbient + uLightColor * lambert));
#else
    if (vMaterial == 0) {
      color = toneMapped(vColor.rgb * (uAmbient + uLightColor * lambert));
    } else if (vMaterial == 8) {
      color = vec3(0.0);
    } else if (vMaterial >= 5 && vMaterial <= 6) {
      // Lamps: lit lenses glow (x of a car's emission is its light switch),
      // unlit ones are pale glass.
      float lit = vEmission.x;
      color = vMaterial == 5 ? mix(vec3(0.55, 0.56, 0.58), vec3(1.0, 0.97, 0.88), lit) : mix(vec3(0.3, 0.02, 0.02), vec3(1.0, 0.06, 0.04), lit);
    } else {
      // Car materials: a base lit by the sun and the sky, a mirror of the sky
      // that grows towards grazing angles, and the sun's highlight.
      vec3 toEye = normalize(uCameraPosition - vWorld);
      if (dot(n, toEye) < 0.0) n = normalize(n - 1.02 * dot(n, toEye) * toEye);
      float facing = max(dot(n, toEye), 0.0);
      float fresnel = pow(1.0 - facing, 5.0);
      vec3 mirror = skyAt(reflect(-toEye, n));
      float highlight = pow(max(dot(n, normalize(uToLight + toEye)), 0.0), 90.0) * sun;
      vec3 base = vColor.rgb;
      float shine = 0.04, gloss = 1.0;
      if (vMaterial == 2) { base = vec3(0.25); shine = 0.7; }                 // chrome
      else if (vMaterial == 3) { base = vec3(0.02, 0.025, 0.03); shine = 0.12; } // glass
      else if (vMaterial == 4) { base = vec3(0.03); shine = 0.02; gloss = 0.3; } // black trim
      else if (vMaterial == 7) { base = vec3(0.08, 0.08, 0.085); shine = 0.0; gloss = 0.0; }  // the cabin
      float reflectance = shine + (1.0 - shine) * fresnel * gloss;
      color = toneMapped(base * (uAmbient + uLightColor * lambert) * (1.0 - reflectance) + mirror * reflectance + uLightColor * highlight * gloss);
    }
#endif
  }
#ifdef KX_FOG
  {
    float f = clamp((length(vWorld - uCameraPosition) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    color = mix(color, uFogColor.rgb, f);
  }
#endif
  float alpha = vColor.a;
#ifdef KX_CAR_MATERIALS
  // The soft shadow under a car: darkest in the middle, gone at its rim.
  if (vMaterial == 8) { color = vec3(0.0); alpha = 0.6 * clamp(vShade / 0.4, 0.0, 1.0); }
#endif
  fragColor = vec4(color, alpha);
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

// The sky behind everything, with fog: the scene's fog colour at the
// horizon deepening to its sky colour overhead. One triangle over the
// screen at the far plane, so only pixels nothing else covers are shaded.
// The ray from the eye through each corner is worked out per vertex: it
// is linear across the screen (before its length is taken), so the
// pixels only normalise it.
const char* const kSkyVertexShader = R"(#version 330 core
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
out vec3 vRay;
void main() {
  vec2 screen = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vec4 far = uInverseViewProjection * vec4(screen, 1.0, 1.0);
  vRay = far.xyz - uCameraPosition * far.w;
  if (far.w < 0.0) vRay = -vRay;
  gl_Position = vec4(screen, 1.0, 1.0);
}
)";

const char* const kSkyFragmentShader = R"(#version 330 core
in vec3 vRay;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
layout(location = 0) out vec4 fragColor;
void main() {
  vec3 d = normalize(vRay);
  float up = clamp(d.y, 0.0, 1.0);
  fragColor = vec4(mix(uHorizonColor, uSkyColor, sqrt(up)), 1.0);
}
)";

// The shadow maps: one square per cascade, side by side in one depth texture.
constexpr int kMaxCascades = 4;
constexpr int kShadowSize = 1024;

// The batch after the unit shapes: the soft shadows under cars, one quad
// each (drawn see-through, after the solid parts), then each car model.
constexpr int kContactShadow = kMeshKinds;

// A unit square on the ground (X-Z, facing up) that is dark inside and fades
// to nothing at its rim: a middle square and a ring round it.
std::vector<MeshVertex> contactShadowMesh() {
  auto at = [](float x, float z, float darkness) { return MeshVertex{{x, 0, z}, kUp, 8 + 0.4f * darkness}; };
  std::vector<MeshVertex> v;
  auto up = [&](MeshVertex a, MeshVertex b, MeshVertex c) {
    if (glm::cross(b.position - a.position, c.position - a.position).y < 0) std::swap(b, c);
    v.insert(v.end(), {a, b, c});
  };
  auto quad = [&](MeshVertex a, MeshVertex b, MeshVertex c, MeshVertex d) {
    up(a, b, c);
    up(a, c, d);
  };
  constexpr float kInner = 0.32f, kOuter = 0.5f;
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int i = 0; i < 4; ++i) {
    const float* p = corners[i];
    const float* q = corners[(i + 1) % 4];
    quad(at(p[0] * kInner, p[1] * kInner, 1), at(q[0] * kInner, q[1] * kInner, 1), at(q[0] * kOuter, q[1] * kOuter, 0),
         at(p[0] * kOuter, p[1] * kOuter, 0));
  }
  quad(at(-kInner, -kInner, 1), at(kInner, -kInner, 1), at(kInner, kInner, 1), at(-kInner, kInner, 1));
  return v;
}

// The looks a batch is drawn with, each its own program.
constexpr int kPlainLook = 0, kCarLook = 1, kAsphaltLook = 2, kLooks = 3;

// The road's grain: fine speckle over soft blotches, tiling, made once at
// start. Values round 0.5, the shader's middle.
std::vector<uint8_t> asphaltPixels(int size) {
  uint32_t seed = 0x2545F491u;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return static_cast<float>(seed & 0xFFFF) / 65535.0f;
  };
  constexpr int kCells = 8;  // blotches across the tile
  std::vector<float> coarse(kCells * kCells);
  for (float& v : coarse) v = next();
  auto smooth = [](float t) { return t * t * (3 - 2 * t); };
  std::vector<uint8_t> out(static_cast<size_t>(size) * static_cast<size_t>(size));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float fx = static_cast<float>(x) * kCells / static_cast<float>(size), fy = static_cast<float>(y) * kCells / static_cast<float>(size);
      const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
      const float tx = smooth(fx - static_cast<float>(x0)), ty = smooth(fy - static_cast<float>(y0));
      auto at = [&](int cx, int cy) { return coarse[static_cast<size_t>((cy % kCells) * kCells + cx % kCells)]; };
      const float blotch = glm::mix(glm::mix(at(x0, y0), at(x0 + 1, y0), tx), glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
      float v = 0.4f + 0.2f * blotch + 0.24f * (next() - 0.5f);
      if (next() > 0.985f) v += 0.2f;  // a pale stone in the mix
      out[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] =
          static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
  return out;
}
constexpr int kAsphaltSize = 256;

// A round part whose reach is less than this share of its distance (about
// 16 pixels across at 720 lines and 60 degrees) is drawn with fewer sides.
constexpr float kSmallOnScreen = 0.025f;

// Metres from the camera beyond which cars get their far models.
constexpr float kFarDetail = 15;

// One part as the shader takes it.
struct Instance {
  // Column by column, as glm stores it. init() describes this struct to GL by offsets and size, so
  // the two must change together.
  std::array<float, 16> model;
  Vec4 color;
  Vec4 emission;  // w: 1 when the part glows
};

// The object's whole transform, its parents' scales included.
glm::mat4 worldMatrix(const GameObject& object) {
  // Walks from the object up to the root, putting each parent's matrix on the left, so the
  // object's own scale is applied first and the root's translation last.
  glm::mat4 m(1);
  for (const GameObject* o = &object; o; o = o->parent()) {
    const Transform& t = o->transform();
    m = glm::scale(glm::translate(glm::mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()), t.localScale()) * m;
  }
  return m;
}


}  // namespace

// The scene's programs: with the shadow maps' lookup or without it (for
// frames that have no shadows), with fog or without, and by look: plain,
// the cars' materials, or asphalt. On a software renderer every branch of a shader costs, taken
// or not, so each draw gets the least program that draws it.
struct SceneProgram {
  GLuint id = 0;
  GLint viewProjection = -1, toLight = -1, lightColor = -1, ambient = -1, cameraPosition = -1, fogColor = -1, skyColor = -1, fog = -1;
  GLint cameraForward = -1, shadowMatrix = -1, cascadeEnd = -1, shadowEnd = -1;

  bool build(bool shadows, bool fogged, int look, std::string* error) {
    std::string vertex = kVertexShader, fragment = kFragmentShader;
    for (std::string* source : {&vertex, &fragment}) {
      if (shadows) source->insert(source->find('\n') + 1, "#define KX_SHADOWS\n");
      if (fogged) source->insert(source->find('\n') + 1, "#define KX_FOG\n");
      if (look == kCarLook) source->insert(source->find('\n') + 1, "#define KX_CAR_MATERIALS\n");
      if (look == kAsphaltLook) source->insert(source->find('\n') + 1, "#define KX_ASPHALT\n");
    }
    id = linkProgram(vertex.c_str(), fragment.c_str(), error);
    if (!id) return false;
    viewProjection = glGetUniformLocation(id, "uViewProjection");
    toLight = glGetUniformLocation(id, "uToLight");
    lightColor = glGetUniformLocation(id, "uLightColor");
    ambient = glGetUniformLocation(id, "uAmbient");
    cameraPosition = glGetUniformLocation(id, "uCameraPosition");
    fogColor = glGetUniformLocation(id, "uFogColor");
    skyColor = glGetUniformLocation(id, "uSkyColor");
    fog = glGetUniformLocation(id, "uFog");
    cameraForward = glGetUniformLocation(id, "uCameraForward");
    shadowMatrix = glGetUniformLocation(id, "uShadowMatrix");
    cascadeEnd = glGetUniformLocation(id, "uCascadeEnd");
    shadowEnd = glGetUniformLocation(id, "uShadowEnd");
    glUseProgram(id);
    glUniform1i(glGetUniformLocation(id, "uShadowMap"), 0);
    glUniform1i(glGetUniformLocation(id, "uAsphalt"), 1);
    glUseProgram(0);
    return true;
  }
};

// One shape's draw calls: its triangles, and this frame's parts in one
// buffer: the shadow casters first (the shadow pass draws that prefix),
// then the other solid parts, then the see-through ones.
struct Batch {
  GLuint vao = 0, shape = 0, instances = 0;
  GLsizei vertexCount = 0;
  float radius = 0;  // of a sphere round the shape, for leaving out what the camera cannot see
  int look = kPlainLook;
  std::vector<Instance> parts;
  int solid = 0;
  int shadowed = 0;  // the leading solid parts that reach into the shadows' distance
  // The shadow casters each cascade sees, one cascade after another, in their own buffer.
  GLuint shadowInstances = 0;
  std::vector<Instance> shadowParts;
  std::array<int, 5> shadowFrom{};  // where each cascade's run starts; the last is the end

  void upload(const std::vector<MeshVertex>& mesh) {
    vertexCount = static_cast<GLsizei>(mesh.size());
    for (const MeshVertex& v : mesh) radius = std::max(radius, glm::length(v.position));
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &shape);
    glGenBuffers(1, &instances);
    glGenBuffers(1, &shadowInstances);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, shape);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.size() * sizeof(MeshVertex)), mesh.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(kMaterial);
    glVertexAttribPointer(kMaterial, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, material)));
    for (GLuint column = 0; column < 4; ++column) {
      glEnableVertexAttribArray(kModel + column);
      glVertexAttribDivisor(kModel + column, 1);
    }
    glEnableVertexAttribArray(kColor);
    glVertexAttribDivisor(kColor, 1);
    glEnableVertexAttribArray(kEmission);
    glVertexAttribDivisor(kEmission, 1);
    pointInstances(instances, 0);
    glBindVertexArray(0);
  }

  // The per-part attributes start at part `first` of the buffer (OpenGL 3.3
  // and ES 3.0 have no base instance for draw calls). The VAO is bound.
  void pointInstances(GLuint buffer, int first) const {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const size_t base = static_cast<size_t>(first) * sizeof(Instance);
    for (GLuint column = 0; column < 4; ++column)
      glVertexAttribPointer(kModel + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + offsetof(Instance, model) + column * 4 * sizeof(float)));
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(kEmission, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, emission)));
  }

  void release() {
    if (!vao) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &shape);
    glDeleteBuffers(1, &instances);
    glDeleteBuffers(1, &shadowInstances);
  }
};

struct GlRenderer::Impl {
  GlInterface interface;
  GlParticles particles;
  std::array<SceneProgram, 4 * kLooks> scene;  // by kLooks * (2 * shadows + fog) + look
  GLuint program = 0, shadowProgram = 0, shadowMap = 0, shadowTarget = 0;  // program: the first scene program's
  GLuint asphalt = 0;
  GLuint skyProgram = 0, skyVao = 0;
  GLint skyInverseViewProjection = -1, skyCameraPosition = -1, skyColor = -1, skyHorizon = -1;
  GLint lightViewProjection = -1;
  // The unit shapes by MeshKind (the car's slot unused), then each car
  // shape, and each unit shape in another look or coarse, as it is first met.
  std::vector<Batch> batches;
  std::map<std::string, int> cars;
  std::map<std::pair<int, int>, int> variants;  // by kind and 2 * look + coarse

  int shapeBatch(MeshKind kind, int look, bool coarse) {
    if (look == kPlainLook && !coarse) return static_cast<int>(kind);
    int& at = variants[{static_cast<int>(kind), 2 * look + (coarse ? 1 : 0)}];
    if (at > 0) return at;
    Batch& b = batches.emplace_back();
    b.upload(unitMesh(kind, coarse));
    b.look = look;
    return at = static_cast<int>(batches.size()) - 1;
  }
  // Broken parts already logged, so a bad one is reported once, not each frame.
  std::set<std::pair<uint32_t, uint32_t>> reported;

  int carBatch(const CarShape& shape, bool far) {
    const std::string key = shape.key() + (far ? " far" : "");
    auto it = cars.find(key);
    if (it != cars.end()) return it->second;
    CarModel model = buildCarModel(shape, far ? kFarCarSections : kCarSections);
    model.body.insert(model.body.end(), model.cabin.begin(), model.cabin.end());
    Batch& b = batches.emplace_back();
    b.upload(model.body);
    b.look = kCarLook;
    return cars[key] = static_cast<int>(batches.size()) - 1;
  }

  // The frame drawn with several samples per pixel, then resolved into the
  // caller's framebuffer; made at the frame's size and count when first wanted.
  bool softwareGl = false;
  RenderTarget smooth;

  // Binds the multisampled target, made anew when the size or count changes;
  // false (nothing bound) when this GL cannot make it.
  bool bindSmooth(int width, int height, int samples) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples = std::min(samples, static_cast<int>(most));
    if (samples < 2) return false;
    if (smooth.made() && width == smooth.width() && height == smooth.height() && samples == smooth.samples()) {
      smooth.bind();
      return true;
    }
    return smooth.make(width, height, samples);
  }

  ~Impl() {
    if (!program) return;
    for (const SceneProgram& p : scene) glDeleteProgram(p.id);
    glDeleteProgram(shadowProgram);
    glDeleteProgram(skyProgram);
    glDeleteVertexArrays(1, &skyVao);
    glDeleteTextures(1, &shadowMap);
    glDeleteTextures(1, &asphalt);
    if (shadowTarget) glDeleteFramebuffers(1, &shadowTarget);
    for (Batch& b : batches) b.release();
  }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

// Works on sources whose first line is exactly the desktop version line; others come back
// unchanged. GLSL ES gives fragment shaders no default precision for float or sampler2DShadow, so
// both are declared.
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
  Impl& d = *impl_;
  GLuint shadowProgram = 0;
  bool built = true;
  for (int i = 0; i < 4 * kLooks && built; ++i) built = d.scene[static_cast<size_t>(i)].build(i >= 2 * kLooks, (i / kLooks) % 2 == 1, i % kLooks, error);
  if (!built || !(shadowProgram = linkProgram(kShadowVertexShader, kShadowFragmentShader, error)) ||
      !(d.skyProgram = linkProgram(kSkyVertexShader, kSkyFragmentShader, error)) || !d.interface.init(error) ||
      !d.particles.init(error)) {
    for (SceneProgram& p : d.scene) {
      if (p.id) glDeleteProgram(p.id);
      p.id = 0;
    }
    if (shadowProgram) glDeleteProgram(shadowProgram);
    if (d.skyProgram) glDeleteProgram(d.skyProgram);
    d.skyProgram = 0;
    return false;
  }
  d.skyInverseViewProjection = glGetUniformLocation(d.skyProgram, "uInverseViewProjection");
  d.skyCameraPosition = glGetUniformLocation(d.skyProgram, "uCameraPosition");
  d.skyColor = glGetUniformLocation(d.skyProgram, "uSkyColor");
  d.skyHorizon = glGetUniformLocation(d.skyProgram, "uHorizonColor");
  glGenVertexArrays(1, &d.skyVao);
  d.program = d.scene[0].id;
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string renderer = name ? name : "";
  d.softwareGl = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
                 renderer.find("Software") != std::string::npos;
  d.shadowProgram = shadowProgram;
  d.lightViewProjection = glGetUniformLocation(shadowProgram, "uLightViewProjection");

  glGenTextures(1, &d.asphalt);
  glBindTexture(GL_TEXTURE_2D, d.asphalt);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAsphaltSize, kAsphaltSize, 0, GL_RED, GL_UNSIGNED_BYTE, asphaltPixels(kAsphaltSize).data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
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
  d.batches.resize(kContactShadow + 1);
  d.batches[kContactShadow].upload(contactShadowMesh());
  d.batches[kContactShadow].look = kCarLook;
  for (int k = 0; k < kMeshKinds; ++k)
    if (k != static_cast<int>(MeshKind::Car)) d.batches[k].upload(unitMesh(static_cast<MeshKind>(k)));
  d.batches[static_cast<size_t>(MeshKind::Wheel)].look = kCarLook;
  d.batches[static_cast<size_t>(MeshKind::Drone)].look = kCarLook;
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

  // Smooth edges where the machine can afford them: the whole frame into a
  // multisampled target, resolved into the caller's at the end.
  const int samples = quality.antiAliasing < 0 ? (d.softwareGl ? 0 : 4) : quality.antiAliasing;
  const bool smooth = samples > 1 && d.bindSmooth(width, height, samples);
  const GLuint frame = smooth ? d.smooth.id() : static_cast<GLuint>(target);
  glBindFramebuffer(GL_FRAMEBUFFER, frame);
  const float aspect = camera->followsScreen() ? static_cast<float>(width) / static_cast<float>(height) : camera->aspect();
  const Vec3 eye = camera->transform().position();
  const Vec3 ahead = camera->transform().forward();

  // The first live sun, or one from high up ahead on the left.
  Vec3 toLight = -(eulerDegrees(50, -30, 0) * kForward);
  Vec3 lightColor(1);
  bool sunShadows = true;
  for (Light* light : world.findObjectsOfType<Light>())
    if (light->directional && light->isActiveAndEnabled()) {
      toLight = -light->transform().forward();
      lightColor = Vec3(light->color) * light->intensity;
      sunShadows = light->castShadows;
      break;
    }
  const int cascades = !sunShadows || quality.shadows == ShadowQuality::Disable || !d.shadowTarget || !(quality.shadowDistance > 0)
                           ? 0
                           : std::clamp(quality.shadowCascades, 0, kMaxCascades);
  // Where each shadow slice ends along the view: halfway between even and
  // logarithmic slices out to the shadow distance.
  const float nearPlane = std::max(camera->nearClipPlane, 0.01f);
  const float farPlane = std::min(quality.shadowDistance, std::max(camera->farClipPlane, nearPlane * 2));
  Vec4 cascadeEnd(1e30f);
  for (int c = 0; c < cascades; ++c) {
    const float t = static_cast<float>(c + 1) / static_cast<float>(cascades);
    cascadeEnd[c] = 0.5f * (nearPlane + (farPlane - nearPlane) * t) + 0.5f * nearPlane * std::pow(farPlane / nearPlane, t);
  }
  const float shadowEnd = cascades > 0 ? cascadeEnd[cascades - 1] : 0.0f;
  // Each batch holds its shadow casters first (the shadow pass draws that
  // prefix), then the other solid parts, each lot nearest first so hidden
  // pixels fail the depth test before they are shaded, then the see-through
  // parts farthest first, blended over what stands behind them.
  const glm::mat4 viewProjection = camera->projectionMatrix(aspect) * camera->viewMatrix();
  // The view's six planes, to leave out parts wholly outside it.
  std::array<glm::vec4, 6> planes;
  {
    const glm::mat4 m = glm::transpose(viewProjection);
    for (int i = 0; i < 3; ++i) {
      planes[2 * i] = m[3] + m[i];
      planes[2 * i + 1] = m[3] - m[i];
    }
    for (glm::vec4& p : planes) p /= glm::length(Vec3(p));
  }
  struct Entry {
    Instance in;
    float depth;  // along the view
    int order;    // 0 casting, 1 solid, 2 see-through
    int batch;
    int shadowBatch;  // the shape it casts its shadow with: cars and wheels their far ones
    Vec3 centre;
    float reach;
  };
  std::vector<Entry> entries;
  for (MeshRenderer* part : world.findObjectsOfType<MeshRenderer>()) {
    if (!part->isActiveAndEnabled()) continue;
    MeshKind kind{};
    std::string problem = MeshRenderer::problem(*part, "");
    const CarBody* body = nullptr;
    if (problem.empty() && meshKindOf(part->mesh, &kind) && kind == MeshKind::Car) {
      body = part->gameObject().getComponent<CarBody>();
      problem = body ? body->problem() : "a car mesh needs a CarBody beside it";
    }
    if (!problem.empty() || !meshKindOf(part->mesh, &kind)) {
      ++stats_.skipped;
      const Handle h = part->handle();
      if (d.reported.insert({h.index, h.generation}).second)
        world.log().error("MeshRenderer on '" + part->gameObject().path() + "': " + problem + "; not drawn");
      continue;
    }
    Vec3 size = part->size;
    if (kind == MeshKind::Plane) size.y = 1;  // flat anyway; keeps its normal
    glm::mat4 model = glm::scale(worldMatrix(part->gameObject()), size);
    // Far off, cars and wheels are drawn with fewer triangles.
    const bool far = glm::length(Vec3(model[3]) - eye) > kFarDetail;
    if (far && kind == MeshKind::Wheel) kind = MeshKind::Cylinder;
    const int laidOn = part->surface == "asphalt" ? kAsphaltLook : kPlainLook;
    int batch = kind == MeshKind::Car ? d.carBatch(*body, far) : d.shapeBatch(kind, laidOn, false);
    // A mirroring scale would turn the triangles' winding round; every shape
    // is symmetric left to right, so mirror it back and keep it the same.
    if (glm::determinant(glm::mat3(model)) < 0) model = glm::scale(model, Vec3(-1, 1, 1));
    const Vec3 centre(model[3]);
    const float reach = d.batches[batch].radius *
                        std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    // Round parts small on the screen (far trees, far cars' wheels) get fewer sides.
    const bool small = reach < kSmallOnScreen * glm::length(centre - eye);
    if (small && (kind == MeshKind::Cylinder || kind == MeshKind::Sphere)) batch = d.shapeBatch(kind, laidOn, true);
    // A shadow shows no cabin nor spokes: casters use the coarse shapes.
    const int shadowBatch = kind == MeshKind::Car     ? d.carBatch(*body, true)
                            : kind == MeshKind::Wheel ? d.shapeBatch(MeshKind::Cylinder, kPlainLook, small)
                                                      : batch;
    // Parts out of view but within the shadows' reach still cast into it.
    // A car's body is solid whatever its paint's alpha (its glass is its own).
    const bool seeThrough = part->color.a < 1 && kind != MeshKind::Car;
    const bool caster = part->castShadows && !part->emissive.on && !seeThrough;
    bool inView = true;
    for (const glm::vec4& p : planes) inView = inView && glm::dot(Vec3(p), centre) + p.w > -reach;
    const bool shadowsInto = caster && cascades > 0 && glm::length(centre - eye) < quality.shadowDistance + reach;
    if (!inView && !shadowsInto) continue;
    Entry e;
    const float* m = glm::value_ptr(model);
    std::copy(m, m + 16, e.in.model.begin());
    e.in.color = part->color;
    e.in.emission = Vec4(part->emission(), part->emissive.on ? 1.0f : 0.0f);
    if (body && !part->emissive.on) e.in.emission.x = body->lightsOn ? 1.0f : 0.0f;  // a car's lamps: x is the switch
    e.depth = glm::dot(centre - eye, ahead);
    e.order = seeThrough ? 2 : caster ? 0 : 1;
    e.batch = batch;
    e.shadowBatch = shadowBatch;
    e.centre = centre;
    e.reach = reach;
    entries.push_back(e);
    if (body && inView) {
      // Its soft shadow on the ground under it, a little larger than the car.
      Entry shadow = e;
      const glm::mat4 under = glm::scale(glm::translate(model, Vec3(0, 0.02f, 0)), Vec3(body->width + 0.5f, 1, body->length + 0.6f));
      const float* u = glm::value_ptr(under);
      std::copy(u, u + 16, shadow.in.model.begin());
      shadow.order = 2;
      shadow.batch = kContactShadow;
      entries.push_back(shadow);
    }
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.batch != b.batch) return a.batch < b.batch;
    if ((a.order == 2) != (b.order == 2)) return b.order == 2;
    return a.order == 2 ? a.depth > b.depth : a.depth < b.depth;
  });
  for (Batch& b : d.batches) {
    b.parts.clear();
    b.shadowParts.clear();
    b.shadowFrom.fill(0);
    b.solid = b.shadowed = 0;
  }
  for (const Entry& e : entries) {
    Batch& b = d.batches[e.batch];
    b.parts.push_back(e.in);
    if (e.order == 2) continue;
    ++b.solid;
    if (cascades > 0 && e.depth - e.reach < shadowEnd) b.shadowed = b.solid;
  }
  for (Batch& b : d.batches) {
    if (b.parts.empty()) continue;
    glBindBuffer(GL_ARRAY_BUFFER, b.instances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.parts.size() * sizeof(Instance)), b.parts.data(), GL_STREAM_DRAW);
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Triangles are wound so that cross(b - a, c - a) points outwards. The sun's
  // right-handed view shows those counter-clockwise; the camera's
  // left-handed projection (it looks down +Z) mirrors them to clockwise.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);

  // Shadow maps: the view out to the shadow distance cut into slices, each
  // seen from the sun in its own square of the depth texture.
  std::array<glm::mat4, kMaxCascades> shadowMatrix{};
  if (cascades > 0) {
    const float tanHalf = std::tan(std::clamp(camera->fieldOfView, 0.01f, 179.0f) * 0.5f * kDeg2Rad);
    const Quat turn = camera->transform().rotation();
    // Each slice seen from the sun, and the casters that stand in its box:
    // a caster far from the car is drawn into no square at all.
    std::array<glm::mat4, kMaxCascades> lightViewProjection{};
    float from = nearPlane;
    for (int c = 0; c < cascades; ++c) {
      const float to = cascadeEnd[c];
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
      const float deep = 2 * radius + kBehind;
      lightViewProjection[c] = glm::ortho(-radius, radius, -radius, radius, 0.0f, deep) * lightView;
      // Clip space to this cascade's square of the texture.
      glm::mat4 toTexture(1);
      toTexture = glm::translate(toTexture, Vec3((static_cast<float>(c) + 0.5f) / kMaxCascades, 0.5f, 0.5f));
      toTexture = glm::scale(toTexture, Vec3(0.5f / kMaxCascades, 0.5f, 0.5f));
      shadowMatrix[c] = toTexture * lightViewProjection[c];
      for (const Entry& e : entries) {
        if (e.order != 0) continue;
        const Vec3 q = Vec3(lightView * glm::vec4(e.centre, 1));  // the sun looks down -z
        if (std::fabs(q.x) > radius + e.reach || std::fabs(q.y) > radius + e.reach || q.z > e.reach || -q.z > deep + e.reach)
          continue;
        d.batches[e.shadowBatch].shadowParts.push_back(e.in);
      }
      for (Batch& b : d.batches) b.shadowFrom[c + 1] = static_cast<int>(b.shadowParts.size());
      from = to;
    }
    for (Batch& b : d.batches) {
      if (b.shadowParts.empty()) continue;
      glBindBuffer(GL_ARRAY_BUFFER, b.shadowInstances);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.shadowParts.size() * sizeof(Instance)), b.shadowParts.data(),
                   GL_STREAM_DRAW);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowTarget);
    // Clear only the squares in use: on a software renderer a fill costs.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, kShadowSize * cascades, kShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(d.shadowProgram);
    // The sun sees the casters' far sides: no acne on lit faces, and the
    // ground (one-sided, facing up) costs the shadow maps nothing.
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    for (int c = 0; c < cascades; ++c) {
      glViewport(c * kShadowSize, 0, kShadowSize, kShadowSize);
      glUniformMatrix4fv(d.lightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection[c]));
      for (const Batch& b : d.batches) {
        const int count = b.shadowFrom[c + 1] - b.shadowFrom[c];
        if (count <= 0) continue;
        glBindVertexArray(b.vao);
        b.pointInstances(b.shadowInstances, b.shadowFrom[c]);
        glDrawArraysInstanced(GL_TRIANGLES, 0, b.vertexCount, count);
        b.pointInstances(b.instances, 0);
        ++stats_.shadowDrawCalls;
      }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_FRAMEBUFFER, frame);
  }

  glViewport(0, 0, width, height);
  glClearColor(look.skyColor.r, look.skyColor.g, look.skyColor.b, look.skyColor.a);
  glClearDepth(1.0);
  // With fog the sky is drawn over every pixel nothing else covers: the
  // colour needs no clear of its own.
  glClear(look.fog ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The interface's opaque rectangles first: the scene under them is not shaded.
  d.interface.prepare(world, width, height, &viewProjection);
  d.interface.drawOpaque();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glFrontFace(GL_CW);
  const Vec3 ambient = Vec3(look.ambientLight) * look.ambientIntensity;
  auto sceneProgram = [&](int style, bool lookup) -> const SceneProgram& {
    return d.scene[static_cast<size_t>(kLooks * (2 * (lookup ? 1 : 0) + (look.fog ? 1 : 0)) + style)];
  };
  for (int program = 0; program < (cascades > 0 ? 2 : 1) * kLooks; ++program) {
    const SceneProgram& p = sceneProgram(program % kLooks, program >= kLooks);
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(p.toLight, 1, glm::value_ptr(toLight));
    glUniform3fv(p.lightColor, 1, glm::value_ptr(lightColor));
    glUniform3fv(p.ambient, 1, glm::value_ptr(ambient));
    glUniform3fv(p.cameraPosition, 1, glm::value_ptr(eye));
    glUniform3fv(p.cameraForward, 1, glm::value_ptr(ahead));
    glUniform4fv(p.fogColor, 1, glm::value_ptr(look.fogColor));
    glUniform3fv(p.skyColor, 1, glm::value_ptr(Vec3(look.skyColor)));
    glUniform2f(p.fog, look.fogStartDistance, look.fogEndDistance);
    glUniform1f(p.shadowEnd, shadowEnd);
    glUniform4fv(p.cascadeEnd, 1, glm::value_ptr(cascadeEnd));
    glUniformMatrix4fv(p.shadowMatrix, kMaxCascades, GL_FALSE, glm::value_ptr(shadowMatrix[0]));
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, d.asphalt);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, d.shadowMap);

  auto drawBatch = [&](const Batch& b, int first, int count) {
    if (count <= 0) return;
    glBindVertexArray(b.vao);
    if (first > 0) b.pointInstances(b.instances, first);
    glDrawArraysInstanced(GL_TRIANGLES, 0, b.vertexCount, count);
    if (first > 0) b.pointInstances(b.instances, 0);
    ++stats_.drawCalls;
    stats_.instances += count;
    stats_.triangles += count * b.vertexCount / 3;
  };
  // Solid batches: cars and wheels first, with the cars' materials (they
  // stand nearest and hide the most), then the plain shapes, the ground
  // last (nearly everything stands in front of it).
  auto useProgram = [&](int style, bool lookup) { glUseProgram(sceneProgram(style, lookup).id); };
  const int ground = static_cast<int>(MeshKind::Plane);
  const int batchCount = static_cast<int>(d.batches.size());
  // The parts within the shadows' distance with the shadow lookup, those
  // beyond it (most of a road's view) without: on a software renderer the
  // lookup costs each pixel whether or not it could be in a shadow.
  auto drawSolid = [&](const Batch& b, bool lookup) { lookup ? drawBatch(b, 0, b.shadowed) : drawBatch(b, b.shadowed, b.solid - b.shadowed); };
  for (bool lookup : {true, false})
    for (int style : {kCarLook, kAsphaltLook, kPlainLook}) {
      useProgram(style, lookup);
      for (int i = batchCount - 1; i >= 0; --i)
        if (i != ground && d.batches[i].look == style) drawSolid(d.batches[i], lookup);
    }
  for (bool lookup : {true, false}) {
    useProgram(kPlainLook, lookup);
    drawSolid(d.batches[ground], lookup);
  }
  glDepthMask(GL_FALSE);
  if (look.fog) {
    glUseProgram(d.skyProgram);
    const glm::mat4 inverse = glm::inverse(viewProjection);
    glUniformMatrix4fv(d.skyInverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(d.skyCameraPosition, 1, glm::value_ptr(eye));
    glUniform3fv(d.skyColor, 1, glm::value_ptr(Vec3(look.skyColor)));
    glUniform3fv(d.skyHorizon, 1, glm::value_ptr(Vec3(look.fogColor)));
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(d.skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_CULL_FACE);
    glDepthFunc(GL_LESS);
    ++stats_.drawCalls;
  }
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (int style : {kCarLook, kAsphaltLook, kPlainLook}) {
    useProgram(style, cascades > 0);
    for (int i = 0; i < batchCount; ++i)
      if (d.batches[i].look == style) drawBatch(d.batches[i], d.batches[i].solid, static_cast<int>(d.batches[i].parts.size()) - d.batches[i].solid);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
  stats_.particles = d.particles.draw(world, camera->viewMatrix(), camera->projectionMatrix(aspect));
  if (stats_.particles > 0) ++stats_.drawCalls;
  d.interface.drawRest();
  interfaceStats();
  if (smooth) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  }
}

void GlRenderer::drawInterface(World& world, int width, int height) {
  if (!ready()) return;
  impl_->interface.draw(world, width, height);
  interfaceStats();
}

void GlRenderer::interfaceStats() {
  stats_.interfaceDrawCalls = impl_->interface.lastDrawCalls();
  stats_.interfaceQuads = impl_->interface.lastQuads();
}

}  // namespace platform
