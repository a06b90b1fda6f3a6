#include "platform/render/gl_interface.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/car_model.h"
#include "platform/render/drawn_pictures.h"
#include "platform/render/picture_renderer.h"
#include "platform/render/gl_functions.h"
#include "platform/render/gl_shader.h"
#include "platform/ui/event_system.h"
#include "platform/core/log.h"
#include "platform/engine/content.h"
#include "platform/ui/font.h"
#include "platform/ui/picture_book.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/translations.h"
#include "platform/ui/widgets.h"

namespace platform {

namespace {

// The texture of a run of quads: a font atlas page (0 and up), the
// pictures' atlas, or none (filled rectangles only; any texture will do).
constexpr int kPicturePage = -2;
constexpr int kAnyPage = -1;

// Positions arrive in pixels with the origin at the bottom left and become clip space here: on a
// screen 1920 wide, x = 480 gives 480 / 1920 * 2 - 1 = -0.5. w is 1, so aDepth reaches the depth
// test unchanged, as the normalized depth that worldText() has already divided out.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSolid;
layout(location = 4) in float aDepth;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vSolid;
void main() {
  vUv = aUv;
  vColor = aColor;
  vSolid = aSolid;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, aDepth, 1.0);
}
)";

// Text takes its coverage from the atlas; a filled rectangle covers fully;
// a picture (solid 2) is the pictures' atlas's colour and cover.
const char* const kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vSolid;
uniform sampler2D uAtlas;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 t = texture(uAtlas, vUv);
  if (vSolid > 1.5) {
    fragColor = vColor * t;  // a picture: its own colours (white in a mask), tinted
    return;
  }
  float coverage = mix(t.r, 1.0, vSolid);
  fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

// Sent to the GPU byte for byte: init() describes it by offsets and the stride sizeof(Vertex), so
// a field retyped here needs its attribute and shader input changed to match. solid is 1 for a
// filled rectangle and 0 where an atlas gives the coverage.
struct Vertex {
  float x, y, u, v;
  float r, g, b, a;
  float solid;
  float depth = 0;  // the scene's depth, for text standing in the world
};

// A stretch of the vertex list drawn with one atlas page bound (-1: only
// filled rectangles so far, any page will do), tested against the scene's
// depth or not.
struct Run {
  int page = kAnyPage;
  size_t first = 0;
  size_t count = 0;
  bool inWorld = false;
};

// Text in the world is laid out at this size and scaled to its metres, so
// its glyphs are baked once however near or far it is.
constexpr float kWorldTextPixels = 48;

// The pictures, packed in shelves into one texture as they are first shown:
// a mask as white with its cover, a colour picture as it is.
struct PictureAtlas {
  // Room for every car's picture, the loading road, the badges and the masks.
  static constexpr int kWidth = 2048, kHeight = 1024;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight * 4, 0);  // RGBA
  std::map<const PictureMask*, std::pair<Vec2, Vec2>> placed;  // uv top-left, bottom-right
  int shelfX = 0, shelfY = 0, shelfHeight = 0;
  int changedFrom = kHeight, changedTo = 0;  // the rows packed since the last upload

  // UVs of the mask, packing it if new; false when the atlas is full.
  bool place(const PictureMask& m, Vec2& uvTopLeft, Vec2& uvBottomRight) {
    if (auto it = placed.find(&m); it != placed.end()) {
      uvTopLeft = it->second.first;
      uvBottomRight = it->second.second;
      return true;
    }
    const int pad = 1;
    if (shelfX + m.width + pad > kWidth) {
      shelfX = 0;
      shelfY += shelfHeight + pad;
      shelfHeight = 0;
    }
    if (m.width + pad > kWidth || shelfY + m.height + pad > kHeight) return false;
    const bool colour = m.rgba.size() == m.coverage.size() * 4;
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x) {
        const size_t from = static_cast<size_t>(y) * static_cast<size_t>(m.width) + static_cast<size_t>(x);
        uint8_t* to = &pixels[(static_cast<size_t>(shelfY + y) * kWidth + static_cast<size_t>(shelfX + x)) * 4];
        if (colour) std::copy_n(&m.rgba[from * 4], 4, to);
        else to[0] = to[1] = to[2] = 255, to[3] = m.coverage[from];
      }
    const Vec2 s(1.0f / kWidth, 1.0f / kHeight);
    uvTopLeft = Vec2(static_cast<float>(shelfX), static_cast<float>(shelfY)) * s;
    uvBottomRight = Vec2(static_cast<float>(shelfX + m.width), static_cast<float>(shelfY + m.height)) * s;
    placed[&m] = {uvTopLeft, uvBottomRight};
    shelfX += m.width + pad;
    shelfHeight = std::max(shelfHeight, m.height);
    changedFrom = std::min(changedFrom, shelfY);
    changedTo = std::max(changedTo, shelfY + m.height);
    return true;
  }
};

// The car on the loading picture's road.
constexpr const char* kLoadingCar = "cars/roadster";

// A button that cannot be used now looks greyed out, as players expect.
constexpr Vec4 kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
// In pixels before scaling; draw() multiplies it by at least 0.5, so the caret is never thinner
// than one pixel.
constexpr float kCaretWidth = 2;

}  // namespace

struct GlInterface::Impl {
  GLuint program = 0, vao = 0, buffer = 0, white = 0, pictureTexture = 0;
  GLint screen = -1;
  std::unique_ptr<Font> font;
  bool fontTried = false;
  std::unique_ptr<PictureBook> pictures;
  PictureAtlas pictureAtlas;
  bool atlasFullReported = false;
  // Texts already reported as cut to fit, so the log says it once.
  std::unordered_set<std::string> cutReported;
  std::vector<GLuint> pages;
  // Runs parallel to pages: the atlas revision each texture holds, -1 before its first upload.
  std::vector<int> revisions;
  std::vector<Vertex> vertices;
  std::vector<Run> runs;
  std::unordered_map<std::string, std::vector<GlyphQuad>> worldLayouts;

  ~Impl() {
    if (!program) return;
    glDeleteProgram(program);
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &buffer);
    glDeleteTextures(1, &white);
    if (pictureTexture) glDeleteTextures(1, &pictureTexture);
    if (!pages.empty()) glDeleteTextures(static_cast<GLsizei>(pages.size()), pages.data());
  }

  // Two triangles from a quad's corners (bottom-left, bottom-right,
  // top-right, top-left), in a new run where the page or the depth testing changes.
  void push(const Vertex (&c)[4], bool solid, int page, bool inWorld) {
    // A filled rectangle does not depend on the texture, so it joins whatever run is open for the
    // same kind of depth testing. A rectangle, a picture, another rectangle and then a glyph of
    // page 0 make two runs: the first starts with kAnyPage, takes kPicturePage from the picture
    // and keeps it through the second rectangle; the glyph opens the next.
    if (runs.empty() || runs.back().inWorld != inWorld || (!solid && runs.back().page != kAnyPage && runs.back().page != page))
      runs.push_back({solid ? kAnyPage : page, vertices.size(), 0, inWorld});
    if (!solid) runs.back().page = page;
    vertices.insert(vertices.end(), {c[0], c[1], c[2], c[0], c[2], c[3]});
    runs.back().count += 6;
  }

  // Rectangles have y upwards while atlas rows run downwards, so the bottom corners take the v of
  // the lower edge, uvBottomRight.y. Empty or fully transparent quads are dropped here and do not
  // count in lastQuads().
  void quad(const Rect& r, Vec2 uvTopLeft, Vec2 uvBottomRight, Vec4 color, bool solid, int page) {
    if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
    const float s = solid ? 1.0f : 0.0f;
    const Vertex corners[4] = {{r.x, r.y, uvTopLeft.x, uvBottomRight.y, color.r, color.g, color.b, color.a, s},
                               {r.xMax(), r.y, uvBottomRight.x, uvBottomRight.y, color.r, color.g, color.b, color.a, s},
                               {r.xMax(), r.yMax(), uvBottomRight.x, uvTopLeft.y, color.r, color.g, color.b, color.a, s},
                               {r.x, r.yMax(), uvTopLeft.x, uvTopLeft.y, color.r, color.g, color.b, color.a, s}};
    push(corners, solid, page, false);
  }
  void fill(const Rect& r, Vec4 color) { quad(r, {0, 0}, {0, 0}, color, true, kAnyPage); }

  // Pictures drawn by code take the place of the file's shapes: a car's
  // ("cars/sedan") from its model when its template is loaded and made by
  // code, the avatars and the loading road painted, the road with a car on
  // it. Each is drawn for the shape of the place it is shown in (a wide
  // strip and a box get one each), once per name and shape. Returns the
  // name the book knows the picture by.
  std::map<std::string, std::string> drawnNames;  // name@shape -> the book's name
  std::string drawnPicture(World& world, const std::string& name, const Rect& shown) {
    if (!pictures || name.empty()) return name;
    const float aspect = std::clamp(shown.width / std::max(shown.height, 1.0f), 0.5f, 4.0f);
    const std::string key = name + "@" + std::to_string(std::lround(aspect * 8));
    if (auto it = drawnNames.find(key); it != drawnNames.end()) return it->second;
    std::string& known = drawnNames[key] = name;  // the file's own unless drawn below
    const bool small = name.rfind("logos/", 0) == 0 || name.rfind("flags/", 0) == 0;
    const int across = name == "loading/road" ? 640 : small ? 96 : 128;
    PictureMask drawn;
    if (drawPicture(name, across, static_cast<int>(std::lround(static_cast<float>(across) / aspect)), &drawn)) {
      const GameObject* loadingCar = name == "loading/road" ? world.templates().find(kLoadingCar) : nullptr;
      if (loadingCar) {
        PictureMask car;
        std::string error;
        const int height = drawn.height * 9 / 20, width = height * 2;
        if (carRenderer.render(*loadingCar, width, height, &car, &error, {0.3f, 0.32f, -1}))
          layOver(drawn, car, (drawn.width - width) / 2, drawn.height - height - drawn.height / 40);
      }
      pictures->add(key, std::move(drawn));
      return known = key;
    }
    // A car's template is read from its file when no one has needed it yet.
    const GameObject* car = name.rfind("cars/", 0) == 0 ? world.templates().find(name) : nullptr;
    if (!car) return known;
    const CarBody* body = car->getComponentInChildren<CarBody>(true);
    if (!body || !body->problem().empty()) return known;
    PictureRecipe recipe;
    recipe.shape = PictureRecipe::Shape::Polygon;
    recipe.polygon = carSideOutline(*body);
    recipe.size = 128;
    pictures->add(key, recipe);
    // In colour when it can be drawn; the outline stays otherwise.
    const int width = 256, height = static_cast<int>(std::lround(256 / aspect));
    PictureMask rendered;
    std::string error;
    if (carRenderer.render(*car, width, height, &rendered, &error)) pictures->add(key, std::move(rendered));
    else world.log().warning("pictures: '" + name + "' drawn as its outline: " + error);
    return known = key;
  }
  PictureRenderer carRenderer;

  // The picture tinted by the colour, or a plain rectangle without one.
  void picture(const std::string& name, const Rect& r, Vec4 color, Log& log) {
    const PictureMask* mask = pictures && !name.empty() ? pictures->find(name) : nullptr;
    Vec2 tl, br;
    if (!mask || !pictureAtlas.place(*mask, tl, br)) {
      if (mask && !atlasFullReported) {
        log.warning("pictures: no room left for '" + name + "'; drawn as a plain rectangle");
        atlasFullReported = true;
      }
      fill(r, color);
      return;
    }
    quad(r, tl, br, color, false, kPicturePage);
    for (size_t k = vertices.size() - 6; k < vertices.size(); ++k) vertices[k].solid = 2;
  }

  // Returns the laid-out text's end (where a caret goes).
  Vec2 text(std::string_view utf8, const Rect& box, const TextStyle& style, Vec4 color) {
    if (!font || font->empty()) return {box.x, box.y};
    const TextLayout laid = layoutText(*font, utf8, box, style);
    Vec2 end{box.x, box.y + box.height / 2};
    for (const GlyphQuad& g : laid.quads) {
      // On whole pixels, so the baked glyphs stay sharp.
      Rect at = g.rect;
      at.x = std::round(at.x);
      at.y = std::round(at.y);
      quad(at, g.uvTopLeft, g.uvBottomRight, color, false, g.page);
      end = {g.rect.xMax(), g.rect.center().y};
    }
    return end;
  }

  // Every live TextMesh, in its object's plane: the characters run along
  // its x and stand along its y, read from its front (looking along its z),
  // `characterSize` metres from ascent to descent, centred on the object.
  void worldText(World& world, Vec2 screen, const glm::mat4& viewProjection) {
    if (!font || font->empty()) return;
    const TextStyle style{kWorldTextPixels, {HAlign::Center, VAlign::Middle}, false, 1};
    // A box centred on the origin, 200000 units wide and 96 high, so centred text ends up round
    // (0, 0), the object's own position, and long lines have room.
    const Rect box{-1e5f, -kWorldTextPixels, 2e5f, 2 * kWorldTextPixels};
    for (TextMesh* mesh : world.findObjectsOfType<TextMesh>()) {
      if (!mesh->isActiveAndEnabled() || mesh->text.empty() || mesh->color.a <= 0) continue;
      const Transform& t = mesh->transform();
      // Layout pixels to metres: with characterSize 0.24 a pixel is 0.24 / 48 = 0.005 m, so a
      // glyph 24 pixels tall stands 0.12 m high.
      const float metres = mesh->characterSize / kWorldTextPixels;
      const Vec4 c = mesh->color;
      // Laid out once per text: plates change seldom, and the style is fixed.
      auto laid = worldLayouts.find(mesh->text);
      if (laid == worldLayouts.end()) {
        // Text that keeps changing would otherwise grow the cache without end. Clearing comes
        // before the emplace, so laid never refers to a removed entry.
        if (worldLayouts.size() >= 256) worldLayouts.clear();
        laid = worldLayouts.emplace(mesh->text, layoutText(*font, mesh->text, box, style).quads).first;
      }
      for (const GlyphQuad& g : laid->second) {
        // The corners on the screen, with their depth; a glyph reaching
        // behind the camera is left out.
        Vertex v[4];
        const Vec2 corners[4] = {{g.rect.x, g.rect.y}, {g.rect.xMax(), g.rect.y}, {g.rect.xMax(), g.rect.yMax()}, {g.rect.x, g.rect.yMax()}};
        const Vec2 uvs[4] = {{g.uvTopLeft.x, g.uvBottomRight.y}, g.uvBottomRight, {g.uvBottomRight.x, g.uvTopLeft.y}, g.uvTopLeft};
        bool seen = true;
        for (int k = 0; k < 4 && seen; ++k) {
          const Vec4 clip = viewProjection * Vec4(t.transformPoint(Vec3(corners[k] * metres, 0)), 1);
          // The division below needs a w clearly above 0. When the test fails, the loop ends and
          // the values computed from this w are thrown away with the whole glyph.
          seen = clip.w > 1e-4f;
          const Vec3 ndc = Vec3(clip) / clip.w;
          // From normalized -1..1 to pixels, which the vertex shader maps back, so world and
          // interface text share one shader and one vertex format. On a screen 1920 wide, ndc.x =
          // 0.5 gives 0.75 * 1920 = 1440.
          v[k] = {(ndc.x * 0.5f + 0.5f) * screen.x, (ndc.y * 0.5f + 0.5f) * screen.y, uvs[k].x, uvs[k].y, c.r, c.g, c.b, c.a, 0, ndc.z};
        }
        if (seen) push(v, false, g.page, true);
      }
    }
  }

  // Only the rows packed since the last upload go up, once the texture exists.
  void uploadPictures() {
    if (pictureAtlas.changedFrom >= pictureAtlas.changedTo) return;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!pictureTexture) {
      glGenTextures(1, &pictureTexture);
      glBindTexture(GL_TEXTURE_2D, pictureTexture);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, PictureAtlas::kWidth, PictureAtlas::kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   pictureAtlas.pixels.data());
    } else {
      glBindTexture(GL_TEXTURE_2D, pictureTexture);
      const int from = pictureAtlas.changedFrom;
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, from, PictureAtlas::kWidth, pictureAtlas.changedTo - from, GL_RGBA, GL_UNSIGNED_BYTE,
                      &pictureAtlas.pixels[static_cast<size_t>(from) * PictureAtlas::kWidth * 4]);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    pictureAtlas.changedFrom = PictureAtlas::kHeight;
    pictureAtlas.changedTo = 0;
  }

  // A see-through filled rectangle lying wholly on one filled rectangle,
  // with nothing laid out between them over it, is blended with it into one
  // colour, and the one below is cut around it: each of those pixels is
  // shaded once instead of twice, to the same colour.
  void composeFills() {
    struct Box {
      float x0, y0, x1, y1;
    };
    struct Quad {
      Box box;
      Vec4 color;
      bool fill;              // a filled rectangle of the interface
      std::vector<Box> cut;   // what is left of it to draw (a fill only)
    };
    std::vector<Quad> quads;
    for (const Run& run : runs)
      for (size_t v = run.first; v < run.first + run.count; v += 6) {
        const Vertex& a = vertices[v];
        const Vertex& c = vertices[v + 2];
        const Box box{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
        quads.push_back({box, {a.r, a.g, a.b, a.a}, a.solid == 1 && !run.inWorld, {box}});
      }
    auto meet = [](const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; };
    auto inside = [](const Box& a, const Box& b) { return a.x0 >= b.x0 && a.y0 >= b.y0 && a.x1 <= b.x1 && a.y1 <= b.y1; };
    bool changed = false;
    for (size_t i = 0; i < quads.size(); ++i) {
      Quad& top = quads[i];
      if (!top.fill || top.color.a >= 1) continue;
      size_t j = i;
      while (j-- > 0 && !meet(quads[j].box, top.box)) {
      }
      if (j >= i || !quads[j].fill || !inside(top.box, quads[j].box)) continue;
      Quad& under = quads[j];
      // What shows is top over under over the scene: one colour over the scene.
      const float a = top.color.a + (1 - top.color.a) * under.color.a;
      const Vec3 rgb = (Vec3(top.color) * top.color.a + Vec3(under.color) * ((1 - top.color.a) * under.color.a)) / a;
      top.color = Vec4(rgb, a);
      std::vector<Box> left;
      for (const Box& b : under.cut) {
        if (!meet(b, top.box)) {
          left.push_back(b);
          continue;
        }
        const Box& t = top.box;
        if (b.y0 < t.y0) left.push_back({b.x0, b.y0, b.x1, t.y0});
        if (t.y1 < b.y1) left.push_back({b.x0, t.y1, b.x1, b.y1});
        const float y0 = std::max(b.y0, t.y0), y1 = std::min(b.y1, t.y1);
        if (b.x0 < t.x0) left.push_back({b.x0, y0, t.x0, y1});
        if (t.x1 < b.x1) left.push_back({t.x1, y0, b.x1, y1});
      }
      under.cut = std::move(left);
      changed = true;
    }
    if (!changed) return;
    const std::vector<Vertex> laid = std::move(vertices);
    const std::vector<Run> laidRuns = std::move(runs);
    vertices.clear();
    runs.clear();
    for (const Run& run : laidRuns)
      for (size_t v = run.first; v < run.first + run.count; v += 6) {
        const Quad& q = quads[v / 6];
        if (!q.fill) {
          push({laid[v], laid[v + 1], laid[v + 2], laid[v + 5]}, laid[v].solid == 1, run.page, run.inWorld);
          continue;
        }
        for (const Box& b : q.cut) {
          Vertex c[4] = {laid[v], laid[v + 1], laid[v + 2], laid[v + 5]};
          const float xs[4] = {b.x0, b.x1, b.x1, b.x0}, ys[4] = {b.y0, b.y0, b.y1, b.y1};
          for (int k = 0; k < 4; ++k) {
            c[k].x = xs[k];
            c[k].y = ys[k];
            c[k].r = q.color.r, c[k].g = q.color.g, c[k].b = q.color.b, c[k].a = q.color.a;
          }
          push(c, true, run.page, false);
        }
      }
  }

  // Opaque filled rectangles, nearest first, after the other quads.
  size_t opaqueCount = 0;
  Vec2 screenSize{1, 1};
  int depthBits = -1;

  // Sorts out the opaque filled rectangles and gives every quad its layer's
  // depth: each opaque one stands in front of everything laid out before it.
  // A quad wholly under an opaque one laid out after it is left out.
  void layerOpaque() {
    if (depthBits < 0) {
      GLint target = 0;
      glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
      GLint bits = 0;
      glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, target ? GL_DEPTH_ATTACHMENT : GL_DEPTH,
                                            GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
      depthBits = bits;
    }
    // Layers a few steps of a 24-bit depth apart, just behind the near plane.
    if (depthBits < 24) return;
    auto opaque = [](const Vertex* q) { return q[0].solid == 1 && q[0].a >= 1; };
    std::vector<Rect> cover;  // the opaque rectangles, in layout order
    std::vector<int> later;   // per quad: how many opaque ones are laid out after it
    const size_t quadCount = vertices.size() / 6;
    later.assign(quadCount, 0);
    std::vector<bool> inWorld(quadCount, false);
    for (const Run& run : runs)
      for (size_t v = run.first; v < run.first + run.count; v += 6) inWorld[v / 6] = run.inWorld;
    auto rectOf = [](const Vertex* q) {
      const float x0 = std::min(q[0].x, q[2].x), y0 = std::min(q[0].y, q[2].y);
      return Rect{x0, y0, std::max(q[0].x, q[2].x) - x0, std::max(q[0].y, q[2].y) - y0};
    };
    int seen = 0;
    for (size_t i = quadCount; i-- > 0;) {
      later[i] = seen;
      if (!inWorld[i] && opaque(&vertices[i * 6])) {
        cover.push_back(rectOf(&vertices[i * 6]));
        ++seen;
      }
    }
    if (cover.empty()) return;
    std::reverse(cover.begin(), cover.end());
    const float unit = 8.0f / 16777216.0f;  // in clip space: four steps of the depth buffer
    const std::vector<Vertex> laid = std::move(vertices);
    const std::vector<Run> laidRuns = std::move(runs);
    vertices.clear();
    runs.clear();
    std::vector<Vertex> front;
    for (const Run& run : laidRuns)
      for (size_t v = run.first; v < run.first + run.count; v += 6) {
        const size_t i = v / 6;
        Vertex q[6];
        std::copy_n(&laid[v], 6, q);
        const bool isOpaque = !run.inWorld && opaque(q);
        if (!run.inWorld) {
          const float depth = -1 + unit * static_cast<float>(2 * later[i] + (isOpaque ? 2 : 1));
          for (Vertex& corner : q) corner.depth = depth;
        }
        if (isOpaque) {
          front.insert(front.begin(), q, q + 6);
          continue;
        }
        // Hidden whole under an opaque rectangle laid out after it.
        const Rect r = rectOf(q);
        bool hidden = false;
        for (size_t c = cover.size() - static_cast<size_t>(later[i]); c < cover.size() && !hidden && !run.inWorld; ++c)
          hidden = r.x >= cover[c].x && r.y >= cover[c].y && r.xMax() <= cover[c].xMax() && r.yMax() <= cover[c].yMax();
        if (!hidden) push({q[0], q[1], q[2], q[5]}, q[0].solid == 1, run.page, run.inWorld);
      }
    opaqueCount = front.size();
    vertices.insert(vertices.end(), front.begin(), front.end());
  }

  void begin() {
    glViewport(0, 0, static_cast<GLsizei>(screenSize.x), static_cast<GLsizei>(screenSize.y));
    glDisable(GL_CULL_FACE);
    glUseProgram(program);
    glUniform2f(screen, screenSize.x, screenSize.y);
    glBindVertexArray(vao);
    glActiveTexture(GL_TEXTURE0);
  }
  void end() {
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    glEnable(GL_DEPTH_TEST);
  }

  // Falls back to the white texture for kAnyPage and for a page without a texture of its own, so a
  // run has something to bind.
  GLuint textureOf(int page) const {
    if (page == kPicturePage && pictureTexture) return pictureTexture;
    if (page >= 0 && static_cast<size_t>(page) < pages.size()) return pages[static_cast<size_t>(page)];
    return white;
  }

  // Needs a loaded font. Textures are only ever added, so index i means the same page in
  // font->pages(), pages and revisions.
  void upload() {
    const auto& atlas = font->pages();
    while (pages.size() < atlas.size()) {
      GLuint t = 0;
      glGenTextures(1, &t);
      glBindTexture(GL_TEXTURE_2D, t);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      pages.push_back(t);
      revisions.push_back(-1);
    }
    // Texels are single bytes: with the default alignment of 4, a page whose width is not a
    // multiple of 4 would be read with skewed rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (size_t i = 0; i < atlas.size(); ++i) {
      if (revisions[i] == atlas[i].revision) continue;
      glBindTexture(GL_TEXTURE_2D, pages[i]);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas[i].width, atlas[i].height, 0, GL_RED, GL_UNSIGNED_BYTE, atlas[i].pixels.data());
      revisions[i] = atlas[i].revision;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  }
};

GlInterface::GlInterface() : impl_(std::make_unique<Impl>()) {}
GlInterface::~GlInterface() = default;

// A second call after success returns at once. If linking fails, program stays 0, so draw() draws
// nothing and init() can be tried again.
bool GlInterface::init(std::string* error) {
  Impl& d = *impl_;
  if (d.program) return true;
  d.program = linkProgram(kVertexShader, kFragmentShader, error);
  if (!d.program) return false;
  d.screen = glGetUniformLocation(d.program, "uScreen");
  glUseProgram(d.program);
  glUniform1i(glGetUniformLocation(d.program, "uAtlas"), 0);
  glUseProgram(0);

  glGenTextures(1, &d.white);
  glBindTexture(GL_TEXTURE_2D, d.white);
  const unsigned char full = 255;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &full);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);

  glGenVertexArrays(1, &d.vao);
  glGenBuffers(1, &d.buffer);
  glBindVertexArray(d.vao);
  glBindBuffer(GL_ARRAY_BUFFER, d.buffer);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, solid)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, depth)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

void GlInterface::draw(World& world, int width, int height, const glm::mat4* viewProjection) {
  prepare(world, width, height, viewProjection);
  drawOpaque();
  drawRest();
}

void GlInterface::prepare(World& world, int width, int height, const glm::mat4* viewProjection) {
  Impl& d = *impl_;
  drawCalls_ = quads_ = 0;
  d.vertices.clear();
  d.runs.clear();
  d.opaqueCount = 0;
  if (!d.program) return;
  if (!d.fontTried) {
    d.fontTried = true;
    d.font = Font::load(fontPath_.empty() ? Font::defaultPath() : fontPath_, world.log());
    d.pictures = PictureBook::load((std::filesystem::path(world.templates().root()) / "pictures.json").string(), world.log());
  }
  const Vec2 screen{static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
  const ScreenProjector project = [&world](Vec3 p, Vec2& at) { return Camera::projectToScreen(world, p, at); };
  const std::vector<LaidOutElement> elements = layoutWorld(world, screen, project);
  const InputField* focused = world.hasService<EventSystem>() ? world.service<EventSystem>().focused() : nullptr;

  if (viewProjection) d.worldText(world, screen, *viewProjection);
  for (const LaidOutElement& e : elements) {
    const GameObject* object = e.object.get();
    if (!object) continue;
    const Vec4 fade{1, 1, 1, e.alpha};
    if (auto* image = object->getComponent<Image>(); image && image->enabled()) {
      Vec4 color = image->color * fade;
      if (auto* button = object->getComponent<Button>(); button && !button->isInteractable()) color *= kDisabledTint;
      d.picture(d.drawnPicture(world, image->sprite.name, e.rect), e.rect, color, world.log());
    }
    if (auto* slider = object->getComponent<Slider>(); slider && slider->enabled()) {
      d.fill(e.rect, slider->trackColor * fade);
      Rect filled = e.rect;
      filled.width *= slider->normalizedValue();
      d.fill(filled, slider->fillColor * fade);
    }
    if (auto* text = object->getComponent<Text>(); text && text->enabled() && !text->text.empty() && d.font && !d.font->empty()) {
      const std::string shown = text->translate ? world.service<Translations>().show(text->text) : text->text;
      const Rect words = text->wordsBox(e.rect, e.scale);
      const FittedText fitted = fitText(*d.font, shown, words, text->style(e.scale));
      if (fitted.cut && d.cutReported.insert(shown).second)
        world.log().warning("text '" + shown + "' on '" + object->path() + "' does not fit its box; cut to '" +
                            fitted.text + "'");
      d.text(fitted.text, words, fitted.style, text->color * fade);
      if (Text::Icon icon; text->iconFor(layoutText(*d.font, fitted.text, words, fitted.style), fitted.style.size, icon))
        d.picture(icon.picture, icon.rect, icon.color * fade, world.log());
    }
    if (auto* field = object->getComponent<InputField>(); field && field->enabled()) {
      const TextStyle style{field->fontSize * e.scale, {HAlign::Left, VAlign::Middle}, false, 1};
      Rect box = e.rect;
      const float pad = 8 * e.scale;
      box.x += pad;
      box.width = std::max(0.0f, box.width - 2 * pad);
      Vec2 end = d.text(field->text, box, style, field->color * fade);
      if (field == focused) {
        if (field->text.empty()) end = {box.x, box.center().y};
        const float h = style.size;
        d.fill({end.x + 1, end.y - h / 2, kCaretWidth * std::max(e.scale, 0.5f), h}, field->color * fade);
      }
    }
  }
  quads_ = static_cast<int>(d.vertices.size() / 6);
  if (d.vertices.empty()) return;
  d.screenSize = screen;
  d.composeFills();
  d.layerOpaque();
  if (d.font && !d.font->empty()) d.upload();
  d.uploadPictures();
  glBindBuffer(GL_ARRAY_BUFFER, d.buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(Vertex)), d.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlInterface::drawOpaque() {
  Impl& d = *impl_;
  if (d.opaqueCount == 0) return;
  d.begin();
  // Nearest first, written into the depth buffer; no blending needed.
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glBindTexture(GL_TEXTURE_2D, d.white);
  glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.vertices.size() - d.opaqueCount), static_cast<GLsizei>(d.opaqueCount));
  ++drawCalls_;
  d.end();
}

void GlInterface::drawRest() {
  Impl& d = *impl_;
  if (d.runs.empty()) return;
  d.begin();
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LESS);
  for (const Run& run : d.runs) {
    // Tested against the depth where the world's text is, or where opaque
    // rectangles stand above; otherwise drawn over whatever is there.
    if (run.inWorld || d.opaqueCount > 0)
      glEnable(GL_DEPTH_TEST);
    else
      glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, d.textureOf(run.page));
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    ++drawCalls_;
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  d.end();
}

}  // namespace platform
