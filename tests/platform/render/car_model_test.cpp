// The cars made by code: every car of the catalogue gets a closed body that
// faces outwards, within a triangle budget, and different styles look
// different from the side.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "game/boot.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/racing/vehicle_catalogue.h"
#include "platform/render/car_model.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/meshes.h"
#include "platform/ui/picture_book.h"
#include "support/test_world.h"

namespace {

using namespace platform;

TEST(CarModel, TheDefaultShapeIsClosedAndFacesOutwards) {
  const CarShape shape;
  EXPECT_EQ(shape.problem(), "");
  const CarModel model = buildCarModel(shape);
  EXPECT_EQ(meshProblem(model.body, true), "");
  EXPECT_EQ(meshProblem(model.cabin, false), "");
}

// From the driver's seat the windscreen has its frame: cabin faces from the
// dashboard to the roof ahead of the eye on both sides (the A pillars), and
// each door mirror's glass faces the driver from just outside the body.
TEST(CarModel, FromTheSeatThePillarsAndMirrorsFrameTheWindscreen) {
  const CarShape shape;
  const CarModel model = buildCarModel(shape);
  const Vec3 eye = driverEye(shape);
  for (float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side);
    bool pillar = false;  // one face reaching from the dashboard's height to the roof's, ahead and to this side
    for (size_t i = 0; i + 2 < model.cabin.size(); i += 3) {
      bool low = false, high = false, beside = true;
      for (size_t k = i; k < i + 3; ++k) {
        const MeshVertex& v = model.cabin[k];
        beside = beside && v.material == static_cast<float>(kCabinMaterial) && v.position.z > eye.z + 0.3f && v.position.x * side > 0.3f;
        low = low || v.position.y <= shape.beltHeight + 0.01f;
        high = high || v.position.y >= shape.roofHeight - 0.1f;
      }
      pillar = pillar || (beside && low && high);
    }
    EXPECT_TRUE(pillar) << "an A pillar from the dashboard to the roof";
    int mirrorGlass = 0;
    for (const MeshVertex& v : model.body)
      if (v.material == static_cast<float>(kGlassMaterial) && v.normal.z < -0.9f && v.position.x * side > shape.width / 2 - 0.05f) {
        ++mirrorGlass;
        EXPECT_GT(v.position.z, eye.z) << "ahead of the driver";
        EXPECT_LT(std::fabs(v.position.y - shape.beltHeight), 0.15f) << "at the window's lower edge";
      }
    EXPECT_GT(mirrorGlass, 0);
  }
}

// Enough for forty cars of traffic on the software renderer.
constexpr size_t kCarTriangles = 3000;

TEST(CarModel, EveryCatalogueCarHasItsOwnClosedOutwardBodyWithinBudget) {
  platform::ManualClock clock;
  World world{clock};
  ASSERT_TRUE(game::boot(world, KX_CONTENT_DIR));
  const VehicleCatalogue& catalogue = world.service<VehicleCatalogue>();
  ASSERT_EQ(catalogue.cars.size(), 21u);
  std::set<std::string> shapes;
  for (const VehicleEntry& car : catalogue.cars) {
    SCOPED_TRACE(car.vehicleName);
    const GameObject* prefab = car.playerCar;
    ASSERT_NE(prefab, nullptr);
    const CarBody* body = prefab->getComponentInChildren<CarBody>(true);
    ASSERT_NE(body, nullptr);
    const MeshRenderer* paint = body->gameObject().getComponent<MeshRenderer>();
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->mesh, "car");
    EXPECT_EQ(body->problem(), "");
    const CarModel model = buildCarModel(*body);
    EXPECT_EQ(meshProblem(model.body, true), "");
    EXPECT_EQ(meshProblem(model.cabin, false), "");
    EXPECT_LE((model.body.size() + model.cabin.size()) / 3, kCarTriangles);
    const CarModel far = buildCarModel(*body, kFarCarSections);
    EXPECT_EQ(meshProblem(far.body, true), "");
    EXPECT_LT(far.body.size(), model.body.size() / 2);
    shapes.insert(body->key());
  }
  EXPECT_EQ(shapes.size(), catalogue.cars.size()) << "two cars share a body";
}

TEST(CarModel, BrokenShapesAreNamed) {
  struct Case {
    const char* what;
    void (*spoil)(CarShape&);
    const char* says;
  };
  const Case cases[] = {
      {"no length", [](CarShape& s) { s.length = 0; }, "sizes are positive"},
      {"not a number", [](CarShape& s) { s.wheelRadius = std::nanf(""); }, "sizes are positive"},
      {"roof before the windscreen", [](CarShape& s) { s.roofFrontAt = 0.2f; }, "stations run from the nose"},
      {"rear window past the tail", [](CarShape& s) { s.rearWindowAt = 1.2f; }, "stations run from the nose"},
      {"roof under the belt", [](CarShape& s) { s.roofHeight = 0.8f; }, "heights rise"},
      {"wheels outside the car", [](CarShape& s) { s.wheelbase = 5; }, "wheelbase is shorter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CarShape shape;
    c.spoil(shape);
    EXPECT_NE(shape.problem().find(c.says), std::string::npos) << shape.problem();
  }
}

TEST(CarModel, ContentWhoseNumbersMakeNoCarFailsToLoadNamingTheObject) {
  testing_support::TestWorld t;
  auto scene = [](const std::string& values) {
    return R"({"objects": [{"name": "Car", "children": [{"name": "Body", "components": [{"type": "CarBody", )" + values + "}]}]}]}";
  };
  ASSERT_TRUE(t.loadSceneText("Good", scene(R"("length": 4.6, "roofHeight": 1.2, "rearWindowAt": 1.0)")));
  EXPECT_FLOAT_EQ(t.world.find("Car/Body")->getComponent<CarBody>()->length, 4.6f);
  EXPECT_FALSE(t.loadSceneText("Broken", scene(R"("length": 4.6, "roofFrontAt": 0.1)")));
  ASSERT_FALSE(t.log().lines().empty());
  const std::string error = t.log().lines().back().text;
  EXPECT_NE(error.find("Broken.json: object 'Car/Body', component 'CarBody'"), std::string::npos) << error;
  EXPECT_NE(error.find("stations run from the nose"), std::string::npos) << error;
}

// A car's picture for the interface: its outline from the side.
PictureMask sidePicture(const CarShape& shape) {
  PictureRecipe recipe;
  recipe.shape = PictureRecipe::Shape::Polygon;
  recipe.polygon = carSideOutline(shape);
  recipe.size = 128;
  return rasterize(recipe);
}

TEST(CarModel, ACarsPictureIsItsOwnOutline) {
  platform::ManualClock clock;
  World world{clock};
  ASSERT_TRUE(game::boot(world, KX_CONTENT_DIR));
  auto shapeOf = [&](const char* name) { return static_cast<CarShape>(*world.templates().get(name).getComponentInChildren<CarBody>(true)); };
  const PictureMask hatch = sidePicture(shapeOf("cars/hatchback")), pickup = sidePicture(shapeOf("cars/pickup"));
  const PictureMask hyper = sidePicture(shapeOf("cars/hyper"));
  auto covered = [](const PictureMask& m) {
    int n = 0;
    for (uint8_t c : m.coverage) n += c > 127;
    return n;
  };
  auto overlap = [](const PictureMask& a, const PictureMask& b) {
    int both = 0, either = 0;
    for (size_t i = 0; i < a.coverage.size(); ++i) {
      both += a.coverage[i] > 127 && b.coverage[i] > 127;
      either += a.coverage[i] > 127 || b.coverage[i] > 127;
    }
    return static_cast<float>(both) / static_cast<float>(either);
  };
  // A car fills a fair part of its square, and the wheels show under it: the
  // bottom row is covered only where they touch the ground.
  EXPECT_GT(covered(hatch), 128 * 128 / 8);
  EXPECT_LT(overlap(hatch, pickup), 0.8f);
  EXPECT_LT(overlap(hyper, pickup), 0.8f);
  EXPECT_LT(covered(hyper), covered(pickup)) << "the hypercar is the lower";
}

}  // namespace
