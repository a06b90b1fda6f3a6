// Collider shapes as ground and on bodies, loaded from scene files, and
// what bad collider content does.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "physics_scene.h"

using namespace physics_test;

namespace {

// Puts collider components on scene objects, from JSON text or by code, and looks at the physics
// world that results. Good content is checked through field values, body and static counts, ray
// casts and a sphere left to come to rest. Bad content is checked through the log and through what
// stays out of the world: a scene file with a bad field fails to load, while a bad component made
// in code is only reported and skipped. Each test builds its own PhysicsScene, so nothing carries
// over between them.
TEST(PhysicsColliders, SceneFilesSetEveryValueByItsName) {
  PhysicsScene s;
  ASSERT_TRUE(s.loadSceneText("Yard", R"({"objects": [
    {"name": "Crate", "position": [0, 3, 0], "components": [
      {"type": "BoxCollider", "size": [2, 1, 4], "center": [0, 0.5, 0], "friction": 0.9, "restitution": 0.2},
      {"type": "Rigidbody", "mass": 12, "drag": 0.1, "angularDrag": 0.3, "useGravity": false, "isKinematic": true,
       "centerOfMass": [0, -0.2, 0]}]},
    {"name": "Ball", "components": [{"type": "SphereCollider", "radius": 0.3}]},
    {"name": "Pill", "components": [{"type": "CapsuleCollider", "radius": 0.2, "height": 1.5, "direction": 2}]},
    {"name": "Ramp", "components": [{"type": "MeshCollider", "vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 2, 1]}]},
    {"name": "Hill", "components": [{"type": "HeightfieldCollider", "columns": 2, "rows": 3, "cellSize": 5,
                                     "heights": [0, 1, 2, 3, 4, 5]}]}]})"));
  GameObject* crate = s.world.find("Crate");
  auto* box = crate->getComponent<BoxCollider>();
  EXPECT_EQ(box->size, Vec3(2, 1, 4));
  EXPECT_EQ(box->center, Vec3(0, 0.5f, 0));
  EXPECT_FLOAT_EQ(box->friction, 0.9f);
  EXPECT_FLOAT_EQ(box->restitution, 0.2f);
  auto* rb = crate->getComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(rb->mass, 12);
  EXPECT_FLOAT_EQ(rb->drag, 0.1f);
  EXPECT_FLOAT_EQ(rb->angularDrag, 0.3f);
  EXPECT_FALSE(rb->useGravity);
  EXPECT_TRUE(rb->isKinematic);
  EXPECT_EQ(rb->centerOfMass, Vec3(0, -0.2f, 0));
  EXPECT_EQ(box->attachedRigidbody(), rb);
  EXPECT_FLOAT_EQ(s.world.find("Ball")->getComponent<SphereCollider>()->radius, 0.3f);
  auto* pill = s.world.find("Pill")->getComponent<CapsuleCollider>();
  EXPECT_FLOAT_EQ(pill->height, 1.5f);
  EXPECT_EQ(pill->direction, 2);
  // Triangles are one flat list of vertex indices, so 3 entries make a single triangle.
  EXPECT_EQ(s.world.find("Ramp")->getComponent<MeshCollider>()->triangles.size(), 3u);
  EXPECT_EQ(s.world.find("Hill")->getComponent<HeightfieldCollider>()->heights.size(), 6u);

  s.steps(1);
  // The crate's box belongs to its body and is not counted as static. That leaves Ball, Pill, Ramp
  // and Hill as the 4 statics.
  EXPECT_EQ(s.physics().bodyCount(), 1u);
  EXPECT_EQ(s.physics().staticCount(), 4u);
  EXPECT_EQ(crate->transform().position(), Vec3(0, 3, 0));  // kinematic: stays with its object
}

// Ground of each static kind; a sphere of radius 0.5 dropped on it comes to
// rest on its surface at y = 2 (the object stands at x = 40, the ground
// reads from it).
struct GroundCase {
  // Serves only to tell the cases apart in failure messages.
  const char* name;
  // One complete JSON object, spliced as it stands into the components array of the scene text.
  const char* component;
};
class PhysicsGround : public ::testing::TestWithParam<GroundCase> {};

// The sphere's centre should settle at surface plus radius, 2 + 0.5 = 2.5. It falls 3.5 m from y =
// 6, which takes about 0.85 s or 42 steps, so 150 steps (3 s) leave time for it to come to rest.
TEST_P(PhysicsGround, CatchesAFallingSphereAtItsHeight) {
  PhysicsScene s;
  ASSERT_TRUE(s.loadSceneText("Ground", std::string(R"({"objects": [{"name": "Ground", "position": [40, 0, 0], "components": [)") +
                                           GetParam().component + "]}]}"))
      << GetParam().name;
  // Half a metre off the object in x and z: away from the height grid's middle sample, and right
  // on the diagonal edge that the mesh's two triangles share.
  Rigidbody& ball = s.sphere("Ball", {40.5f, 6, 0.5f});
  s.steps(150);
  EXPECT_NEAR(positionOf(ball).y, 2.5f, 0.02f) << GetParam().name;
  // The height alone could be a sphere just passing through 2.5; the speed shows that it rests
  // there.
  EXPECT_NEAR(ball.velocity().y, 0.0f, 0.05f) << GetParam().name;
}
// Each kind reaches y = 2 by another route: the box through its centre plus half its height (1.5 +
// 0.5), the mesh through its centre offset on flat vertices, the grid through its samples. Both
// mesh triangles are wound so that the cross product of their first two edges points up.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PhysicsGround,
    ::testing::Values(
        GroundCase{"box", R"({"type": "BoxCollider", "size": [20, 1, 20], "center": [0, 1.5, 0]})"},
        GroundCase{"mesh", R"({"type": "MeshCollider", "center": [0, 2, 0],
                               "vertices": [[-10, 0, -10], [10, 0, -10], [10, 0, 10], [-10, 0, 10]],
                               "triangles": [0, 2, 1, 0, 3, 2]})"},
        GroundCase{"height grid", R"({"type": "HeightfieldCollider", "columns": 3, "rows": 3, "cellSize": 10,
                                      "heights": [2, 2, 2, 2, 2, 2, 2, 2, 2]})"}));

TEST(PhysicsColliders, AHeightGridIsCentredOnItsObjectAndReadRowByRow) {
  PhysicsScene s;
  // 4 columns along x, 3 rows along z, 2 m apart: sample (c, r) sits at
  // x = 2c - 3, z = 2r - 2 from the object and stands heights[r * 4 + c] high.
  GameObject& hill = s.world.createObject("Hill");
  // Standing away from the origin in x and y shows that the grid moves with its object, hence the
  // 10 + x and the 1 + height below.
  hill.transform().setPosition({10, 1, 0});
  auto& grid = hill.addComponent<HeightfieldCollider>();
  grid.columns = 4;
  grid.rows = 3;
  grid.cellSize = 2;
  // The height spells out its own place: row 2, column 3 gives 23. If rows and columns were
  // swapped, the rays would meet wrong heights. The list is filled before the first cast looks at
  // the grid.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) grid.heights.push_back(static_cast<float>(r * 10 + c));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      // A hair inside the grid, so rays along its border still meet it.
      const float x = std::clamp(2.0f * static_cast<float>(c) - 3, -2.999f, 2.999f);
      // Row 0 gives -2, pulled in to -1.999; row 1 gives 0 and stays as it is.
      const float z = std::clamp(2.0f * static_cast<float>(r) - 2, -1.999f, 1.999f);
      RaycastHit hit;
      ASSERT_TRUE(s.physics().Raycast({10 + x, 50, z}, {0, -1, 0}, 100, &hit)) << c << "," << r;
      // The tolerance covers the hair taken off at the border. The ground climbs 5 m per metre
      // along z and 0.5 along x, so 0.001 m on both changes the height by about 0.0055.
      EXPECT_NEAR(hit.point.y, 1 + grid.heights[static_cast<size_t>(r * 4 + c)], 0.02f) << c << "," << r;
      EXPECT_EQ(hit.collider.get(), &grid);
    }
}

TEST(PhysicsColliders, ACapsuleLiesAlongItsAxis) {
  PhysicsScene s;
  GameObject& o = s.world.createObject("Pill");
  auto& capsule = o.addComponent<CapsuleCollider>();
  capsule.radius = 0.5f;
  capsule.height = 4;
  capsule.direction = 2;  // along z: from z = -2 to 2
  RaycastHit hit;
  // Meeting the tip at -2 rather than -2.5 shows that the height of 4 includes the round ends.
  ASSERT_TRUE(s.physics().Raycast({0, 0, -10}, {0, 0, 1}, 20, &hit));
  EXPECT_NEAR(hit.point.z, -2.0f, 1e-3);
  // The straight part runs from z = -1.5 to 1.5, so at 1.4 the top is a full radius up. A capsule
  // standing along y would be missed here.
  ASSERT_TRUE(s.physics().Raycast({0, 10, 1.4f}, {0, -1, 0}, 20, &hit));
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3);
  EXPECT_FALSE(s.physics().Raycast({0, 10, 2.1f}, {0, -1, 0}, 20, &hit));
}

// Content that cannot work fails the load, naming the file, object and field.
struct BadContent {
  const char* name;
  const char* component;
  // Looked for in the log between "field '" and the closing quote, so it must be the exact field
  // name.
  const char* field;
  // A fragment of the expected message; the rest of the wording is free to change.
  const char* says;
};
class PhysicsBadContent : public ::testing::TestWithParam<BadContent> {};

TEST_P(PhysicsBadContent, FailsTheLoadNamingTheField) {
  PhysicsScene s;
  const std::string scene = std::string(R"({"objects": [{"name": "Thing", "components": [)") + GetParam().component + "]}]}";
  EXPECT_FALSE(s.loadSceneText("Bad", scene)) << GetParam().name;
  bool found = false;
  // One line has to carry the place, the field and the reason together; finding them spread over
  // several lines does not count.
  for (const LogLine& line : s.log().lines())
    if (line.text.find("Bad.json: object 'Thing'") != std::string::npos &&
        line.text.find(std::string("field '") + GetParam().field + "'") != std::string::npos &&
        line.text.find(GetParam().says) != std::string::npos)
      found = true;
  EXPECT_TRUE(found) << GetParam().name;
  // The rejected scene must leave neither a body nor a static collider behind.
  EXPECT_EQ(s.physics().staticCount() + s.physics().bodyCount(), 0u);
}
// In "index 3 at 2" the first number is the value and the second its position in the list: three
// vertices allow indices 0 to 2. The Rigidbody cases have no collider, so their error comes from
// the body alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsBadContent,
    ::testing::Values(
        BadContent{"flat box", R"({"type": "BoxCollider", "size": [1, 0, 1]})", "size", "greater than 0"},
        BadContent{"negative sphere", R"({"type": "SphereCollider", "radius": -1})", "radius", "greater than 0"},
        BadContent{"capsule without height", R"({"type": "CapsuleCollider", "height": 0})", "height", "greater than 0"},
        BadContent{"capsule on a fourth axis", R"({"type": "CapsuleCollider", "direction": 3})", "direction", "0 (x), 1 (y) or 2 (z)"},
        BadContent{"mesh index out of range", R"({"type": "MeshCollider", "vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1, 3]})",
                   "triangles", "index 3 at 2 is out of range (3 vertices)"},
        BadContent{"mesh with a loose index",
                   R"({"type": "MeshCollider", "vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1, 2, 0]})", "triangles",
                   "three vertex indices per triangle, got 4"},
        BadContent{"grid short of samples", R"({"type": "HeightfieldCollider", "columns": 3, "rows": 2, "heights": [0, 0, 0, 0, 0]})",
                   "heights", "columns x rows = 6 samples, got 5"},
        BadContent{"grid of one row", R"({"type": "HeightfieldCollider", "columns": 2, "rows": 1, "heights": [0, 0]})", "rows",
                   "at least 2"},
        BadContent{"grid without spacing", R"({"type": "HeightfieldCollider", "cellSize": 0, "heights": [0, 0, 0, 0]})", "cellSize",
                   "greater than 0"},
        BadContent{"dynamic body without mass", R"({"type": "Rigidbody", "mass": 0})", "mass", "mass greater than 0"},
        BadContent{"negative drag", R"({"type": "Rigidbody", "drag": -0.5})", "drag", "must not be negative"}));

// The counterpart of the "dynamic body without mass" case: the same mass of 0 loads once the body
// is kinematic.
TEST(PhysicsColliders, AKinematicBodyNeedsNoMass) {
  PhysicsScene s;
  EXPECT_TRUE(s.loadSceneText("Ok", R"({"objects": [{"name": "Car", "components": [
      {"type": "BoxCollider"}, {"type": "Rigidbody", "mass": 0, "isKinematic": true}]}]})"));
  s.steps(1);
  EXPECT_EQ(s.physics().bodyCount(), 1u);
}

// Colliders and bodies made in code are checked as they join the world:
// the log names the object and field, and they take no part.
TEST(PhysicsColliders, BadCollidersMadeInCodeAreReportedAndLeftOut) {
  PhysicsScene s;
  GameObject& ramp = s.world.createObject("Ramp");
  auto& mesh = ramp.addComponent<MeshCollider>();
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}};
  mesh.triangles = {0, 1, 2};
  GameObject& car = s.world.createObject("Car");
  car.transform().setPosition({5, 0, 0});
  // Only the collider is bad here. The body added next is valid and still joins the world.
  car.addComponent<SphereCollider>().radius = 0;
  car.addComponent<Rigidbody>();
  GameObject& lorry = s.world.createObject("Lorry");
  lorry.addComponent<BoxCollider>();
  // The reverse of the car: a good box, but a mass that keeps the whole body out.
  lorry.addComponent<Rigidbody>().setMass(-3);
  // A mesh belongs to scenery only: on a body it is left out of the shape.
  auto& trailer = lorry.createChild("Trailer").addComponent<MeshCollider>();
  // The mesh data itself is valid, so the only thing left to report is its place on a body.
  trailer.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  trailer.triangles = {0, 1, 2};

  s.steps(5);
  EXPECT_TRUE(s.log().contains("MeshCollider on 'Ramp', field 'triangles': index 2 at 2 is out of range (2 vertices); it takes no part"));
  EXPECT_TRUE(s.log().contains("SphereCollider on 'Car', field 'radius': must be greater than 0"));
  EXPECT_TRUE(s.log().contains("Rigidbody on 'Lorry', field 'mass': a dynamic body needs a mass greater than 0"));
  EXPECT_TRUE(s.log().contains("MeshCollider on 'Lorry/Trailer': is for static ground and scenery only"));
  // The lorry's box does not turn into static ground while its body is refused.
  EXPECT_EQ(s.physics().staticCount(), 0u);
  EXPECT_EQ(s.physics().bodyCount(), 1u);  // the car, without a shape
  // Cast straight down through the car's position, where a body without a shape gives the ray
  // nothing to hit.
  EXPECT_FALSE(s.physics().Raycast({5, 10, 0}, {0, -1, 0}, 20));

  // Set right, the lorry joins at once.
  lorry.getComponent<Rigidbody>()->setMass(3000);
  // Counted without a step in between, so the corrected mass has to take effect without waiting
  // for a frame.
  EXPECT_EQ(s.physics().bodyCount(), 2u);
}

}  // namespace
