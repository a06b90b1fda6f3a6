#pragma once
// Draws the scene into whatever OpenGL framebuffer is bound on the current
// context (the window's, or an offscreen one). OpenGL 3.3 core, using only
// what OpenGL ES 3.0 also has, so the same code can run as WebGL 2.
//
//   GlRenderer renderer;                  // after the context exists
//   if (!renderer.init(&error)) ...       // compiles the shaders
//   renderer.draw(world, width, height);  // every frame, before the swap
//
// Every live MeshRenderer in view is drawn; one instanced draw call per
// mesh kind (and its coarse and asphalt forms) and per car shape (near and
// far models), split in two where the parts pass out of the shadows' reach;
// and one per those and cascade for the sun's shadow maps, with only the
// casters in that cascade's square (cascade count and distance from
// QualitySettings; parts with castShadows off or that glow cast none, and
// so does a sun with castShadows off).
// Back faces are culled; solid parts are drawn nearest first, cars first
// and the ground last, then the sky (with fog), then see-through parts
// farthest first, blended, with the soft shadows under cars among them.
// With anti-aliasing (QualitySettings) the frame, interface included, is
// drawn into a multisampled target and resolved into the caller's.
// Destroy the renderer while its context is still current.

#include <memory>
#include <string>

#include "platform/core/math.h"

namespace platform {

class World;

class GlRenderer {
 public:
  struct Stats {
    int drawCalls = 0;        // the picture's
    int shadowDrawCalls = 0;  // the sun's shadow maps', per cascade
    int instances = 0;  // parts drawn
    int triangles = 0;  // the picture's scene triangles, shadows and interface left out
    int skipped = 0;    // broken parts left out
    int particles = 0;           // billboards (one draw call for all of them)
    int interfaceDrawCalls = 0;  // the interface's, over the picture
    int interfaceQuads = 0;      // its rectangles and glyphs
  };

  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // False with the reason when the shaders do not build.
  bool init(std::string* error);
  bool ready() const;
  // Clears to the sky colour and draws what the main camera sees (the
  // camera tagged "MainCamera", else the first live camera), then the
  // interface over it. Without a camera only the sky and the interface.
  void draw(World& world, int width, int height);
  Stats lastStats() const { return stats_; }

  // The shader sources: the first line is "#version 330 core". On an
  // OpenGL ES 3.0 context (WebGL 2) init swaps it for the ES header and
  // precision lines (esShaderSource); nothing else differs.
  static const char* vertexShaderSource();
  static const char* fragmentShaderSource();
  static std::string esShaderSource(const std::string& source);

 private:
  void drawInterface(World& world, int width, int height);
  void interfaceStats();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Stats stats_;
};

}  // namespace platform
