#pragma once
// The renderer's shapes as plain triangle lists, one unit across, made on
// the CPU once (no GL here, so they can be checked without a context).

#include <vector>

#include "platform/render/mesh_renderer.h"

namespace platform {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
};

// Triangles (three vertices each) of the unit shape, centred on the origin:
// box and sphere span -0.5..0.5; the cylinder stands on Y from -0.5 to 0.5,
// one across; the plane lies in X-Z at y = 0 and faces +Y.
std::vector<MeshVertex> unitMesh(MeshKind kind);

}  // namespace platform
