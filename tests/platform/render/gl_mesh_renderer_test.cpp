// MeshRenderer values from content: what loads, and what fails naming the field.

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/meshes.h"
#include "support/test_world.h"

using namespace platform;

namespace {

// Covers MeshRenderer from two sides: what the values in a scene's JSON become, and the built-in
// meshes those values can name. scene wraps a snippet of fields into a scene whose MeshRenderer
// sits on Tail, a child of Car, which is why the tests look up 'Car/Tail' and expect errors to
// give that path. The snippet needs at least one field and no comma at its end, since the wrapper
// already puts a comma before it. The mesh tests load no scene and check the triangles directly.
std::string scene(const std::string& values) {
  return R"({"objects": [{"name": "Car", "children": [{"name": "Tail", "components": [{"type": "MeshRenderer", )" + values + "}]}]}]}";
}

TEST(GlMeshRenderer, ContentSetsEveryField) {
  testing_support::TestWorld t;
  ASSERT_TRUE(t.loadSceneText("Good", scene(R"("mesh": "cylinder", "size": [0.7, 0.3, 0.7], "color": [0.1, 0.2, 0.3, 1], "emissive": [1, 0, 0], "castShadows": false)")));
  MeshRenderer* m = t.world.find("Car/Tail")->getComponent<MeshRenderer>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->mesh, "cylinder");
  EXPECT_EQ(m->size, Vec3(0.7f, 0.3f, 0.7f));
  EXPECT_FALSE(m->castShadows);
  // A colour given as three numbers is used as it stands, whatever the part's own colour is.
  EXPECT_EQ(m->emission(), Vec3(1, 0, 0));

  // true glows in the part's own colour; false not at all.
  ASSERT_TRUE(t.loadSceneText("Own", scene(R"("color": [0.9, 0.8, 0.1, 1], "emissive": true)")));
  EXPECT_EQ(t.world.find("Car/Tail")->getComponent<MeshRenderer>()->emission(), Vec3(0.9f, 0.8f, 0.1f));
  ASSERT_TRUE(t.loadSceneText("Dark", scene(R"("color": [0.9, 0.8, 0.1, 1], "emissive": false)")));
  EXPECT_EQ(t.world.find("Car/Tail")->getComponent<MeshRenderer>()->emission(), Vec3(0));
}

TEST(GlMeshRenderer, ABrokenValueFailsTheLoadNamingTheField) {
  struct Case {
    const char* values;
    const char* field;
    // Left empty, this matches any message, because find("") succeeds at 0; such cases check only
    // that the right field is named.
    const char* says;
  };
  const Case cases[] = {
      {R"("mesh": "teapot")", "mesh", "unknown mesh 'teapot'"},
      {R"("mesh": 3)", "mesh", ""},
      {R"("size": [1, -0.5, 1])", "size", "negative"},
      {R"("size": [1, 1])", "size", ""},
      {R"("color": "red")", "color", ""},
      {R"("emissive": "yes")", "emissive", ""},
      {R"("emissive": [1, -1, 0])", "emissive", "negative"},
      {R"("surface": "gravel")", "surface", "unknown surface 'gravel'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    // A fresh world for each case, so that the last log line cannot come from an earlier one.
    testing_support::TestWorld t;
    EXPECT_FALSE(t.loadSceneText("Broken", scene(c.values)));
    ASSERT_FALSE(t.log().lines().empty());
    const std::string error = t.log().lines().back().text;
    EXPECT_NE(error.find("Broken.json: object 'Car/Tail', component 'MeshRenderer', field '" + std::string(c.field) + "'"), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(GlMeshRenderer, UnitShapesSpanOneAcrossWithUnitNormals) {
  for (MeshKind kind : {MeshKind::Box, MeshKind::Cylinder, MeshKind::Sphere, MeshKind::Plane, MeshKind::Wheel})
  for (bool coarse : {false, true}) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(kind) << (coarse ? " coarse" : ""));
    const std::vector<MeshVertex> mesh = unitMesh(kind, coarse);
    ASSERT_FALSE(mesh.empty());
    // The mesh is a plain triangle list without indices, three vertices to a triangle.
    EXPECT_EQ(mesh.size() % 3, 0u);
    // Starting the bounds the wrong way round lets the first vertex replace both.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : mesh) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
    }
    EXPECT_NEAR(hi.x - lo.x, 1, 1e-4f);
    EXPECT_NEAR(hi.z - lo.z, 1, 1e-4f);
    // The plane is flat, so its height is 0 where the other shapes have 1.
    EXPECT_NEAR(hi.y - lo.y, kind == MeshKind::Plane ? 0 : 1, 1e-4f);
  }
}

TEST(GlMeshRenderer, EveryShapeFacesOutwardsAndTheSolidsAreClosed) {
  for (MeshKind kind : {MeshKind::Box, MeshKind::Cylinder, MeshKind::Sphere, MeshKind::Plane, MeshKind::Wheel, MeshKind::Windows,
                        MeshKind::LitWindows})
    for (bool coarse : {false, true}) {
      SCOPED_TRACE(::testing::Message() << static_cast<int>(kind) << (coarse ? " coarse" : ""));
      // Planes and windows are open sheets with free edges, so the check for a closed solid is
      // left out for them.
      const bool panes = kind == MeshKind::Plane || kind == MeshKind::Windows || kind == MeshKind::LitWindows;
      EXPECT_EQ(meshProblem(unitMesh(kind, coarse), !panes), "");
    }
}

TEST(GlMeshRenderer, TheFacingCheckCatchesTurnedAndMissingTriangles) {
  const std::vector<MeshVertex> box = unitMesh(MeshKind::Box);
  std::vector<MeshVertex> turned = box;
  // Vertices 6, 7 and 8 form the third triangle. Swapping two of them reverses its winding while
  // its normals stay, and that disagreement is what gets reported.
  std::swap(turned[7], turned[8]);  // one triangle wound the other way
  EXPECT_NE(meshProblem(turned, false).find("faces inwards"), std::string::npos);
  std::vector<MeshVertex> inside = box;  // wound and lit from inside: consistent, but inside out
  for (size_t i = 0; i < inside.size(); i += 3) {
    std::swap(inside[i + 1], inside[i + 2]);
    for (size_t k = i; k < i + 3; ++k) inside[k].normal = -inside[k].normal;
  }
  // Winding and normals were flipped together, so each triangle still agrees with itself. Only the
  // check for closed solids can tell that the whole box is inside out.
  EXPECT_EQ(meshProblem(inside, false), "");
  EXPECT_EQ(meshProblem(inside, true), "turned inside out");
  // The first six vertices are two triangles, which make up one side of the box.
  std::vector<MeshVertex> open(box.begin() + 6, box.end());  // a side missing
  EXPECT_EQ(meshProblem(open, true), "open or folded at an edge");
}

}  // namespace
