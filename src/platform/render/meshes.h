#pragma once
// The renderer's shapes as plain triangle lists, one unit across, made on
// the CPU once (no GL here, so they can be checked without a context).

#include <string>
#include <vector>

#include "platform/render/mesh_renderer.h"

namespace platform {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  float material = 0;  // how it is shaded: the part's colour (0) or a car's materials (CarMaterial)
};

// Triangles (three vertices each) of the unit shape, centred on the origin:
// box and sphere span -0.5..0.5; the cylinder stands on Y from -0.5 to 0.5,
// one across; the plane lies in X-Z at y = 0 and faces +Y.
// Every shape is wound so that cross(b - a, c - a) points outwards (the
// renderer culls back faces) and is the same mirrored left to right, so a part with
// a mirroring scale is drawn as itself mirrored once more.
// `coarse`: the cylinder and sphere with fewer sides, for parts small on
// the screen (the other shapes are the same either way).
std::vector<MeshVertex> unitMesh(MeshKind kind, bool coarse = false);

// Adds a triangle turned to face the way its normals point (cross(b - a,
// c - a) along them), so a shape made by code need not mind corner order.
void addFacing(std::vector<MeshVertex>& out, MeshVertex a, MeshVertex b, MeshVertex c);

// "" when every triangle faces the way its normals point; with `closed`,
// also when the triangles make one watertight shell facing outwards.
// Otherwise what is wrong, for a test to show.
std::string meshProblem(const std::vector<MeshVertex>& mesh, bool closed);

}  // namespace platform
