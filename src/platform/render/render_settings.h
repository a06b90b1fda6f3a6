#pragma once
// Scene-wide look (sky, ambient and reflected light, fog) and the engine's
// quality switches. Plain settings the window's renderer reads each frame.

#include <string>

#include "platform/core/math.h"

namespace platform {

class RenderSettings {
 public:
  std::string skybox;            // sky material name; empty for none
  Vec4 skyColor{0.53f, 0.71f, 0.92f, 1};  // what the screen is cleared to
  std::string customReflection;  // reflection cube map name; empty: from the sky
  float ambientIntensity = 1;
  Vec4 ambientLight{0.2f, 0.2f, 0.2f, 1};
  float reflectionIntensity = 1;
  bool fog = false;
  Vec4 fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogDensity = 0.01f;
  float fogStartDistance = 0;
  float fogEndDistance = 300;
};

enum class ShadowQuality { Disable, HardOnly, All };

class QualitySettings {
 public:
  int vSyncCount = 1;        // 0: no vertical sync
  int targetFrameRate = -1;  // -1: the platform's default
  ShadowQuality shadows = ShadowQuality::All;
  int shadowCascades = 2;      // directional shadow maps, split along the view
  float shadowDistance = 80;   // metres from the camera that get shadows
  // Samples per pixel that smooth the cars' and the road's edges: -1 lets
  // the renderer choose (4 on a graphics card, none on a software renderer,
  // where they cost more than the frame has), 0 or 1 none.
  int antiAliasing = -1;
};

}  // namespace platform
