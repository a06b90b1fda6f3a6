// The drone made by code: its frame and rotor are closed, face outwards,
// stay within a triangle budget and fit the drone's collider.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/drone_model.h"
#include "platform/render/meshes.h"

namespace {

using namespace platform;

TEST(DroneModel, FrameAndRotorAreClosedOutwardAndWithinBudget) {
  struct Case {
    const char* name;
    std::vector<MeshVertex> mesh;
    size_t maxTriangles;
    Vec3 reach;  // half extents it must stay within, in metres
  } cases[] = {
      // The collider is 0.6 x 0.16 x 0.6; the skids and pod hang a little below it.
      {"frame", droneFrameMesh(), 2500, {0.25f, 0.1f, 0.25f}},
      {"rotor", droneRotorMesh(), 200, {0.17f, 0.015f, 0.02f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.mesh.empty());
    EXPECT_EQ(meshProblem(c.mesh, true), "");
    EXPECT_LE(c.mesh.size() / 3, c.maxTriangles);
    Vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : c.mesh) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1, 1e-3f);
    }
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_LE(hi[axis], c.reach[axis] + 1e-4f) << axis;
      EXPECT_GE(lo[axis], -c.reach[axis] - 1e-4f) << axis;
    }
  }
}

}  // namespace
