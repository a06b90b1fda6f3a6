/*
 * Treats a renderer's one colour as a numbered material, so an index out of range never touches
 * the renderer.
 */
#include "platform/racing/body_paint.h"

#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/render/mesh_renderer.h"

namespace platform {

bool setMaterialColor(MeshRenderer& renderer, int index, Vec4 color, Log& log) {
  if (index < 0 || index >= kMaterialsPerRenderer) {
    log.warning("Paint: the renderer on '" + renderer.gameObject().path() + "' has no material " + std::to_string(index) +
                " (it has " + std::to_string(kMaterialsPerRenderer) + "); nothing painted");
    return false;
  }
  renderer.color = color;
  return true;
}

// Unlike the setter this logs nothing: index 0 gives the renderer's colour, while -1 or 1 gives
// the fallback.
Vec4 materialColor(const MeshRenderer& renderer, int index, Vec4 fallback) {
  return index >= 0 && index < kMaterialsPerRenderer ? renderer.color : fallback;
}

}  // namespace platform
