#pragma once
// Cars made by code: a body lofted from cross-sections along the car, with
// rounded shoulders, wheel arches, glass, lamps, bumpers and mirrors, and a
// simple cabin to sit in. A handful of numbers per car (CarShape) makes a
// hatchback, a pickup or a hypercar; the content gives each car its own.
//
//   Body object:  MeshRenderer {"mesh": "car"}  +  CarBody {"length": 4.1, ...}
//
// The model is in the car's own metres: y = 0 is the ground the wheels
// stand on, +Z the front, centred between the axles. The body's colour is
// the MeshRenderer's (the paint); glass, trim, lamps and the cabin have
// their own materials (MeshVertex::material).

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/render/meshes.h"

namespace platform {

// What a body looks like. Lengths in metres; the `*At` stations are
// fractions of the length from the nose (0) to the tail (1).
struct CarShape {
  float length = 4.2f;
  float width = 1.8f;
  float roofHeight = 1.42f;   // top of the roof over the ground
  float beltHeight = 0.95f;   // where the glass starts
  float noseHeight = 0.72f;   // top of the nose at its tip
  float tailHeight = 0.95f;   // top of the tail at its end
  float rideHeight = 0.16f;   // ground to the floor
  float wheelbase = 2.6f;     // between the axles, centred on the car
  float track = 1.6f;         // between the wheels' centres
  float wheelRadius = 0.33f;
  float windshieldAt = 0.33f; // base of the windscreen
  float roofFrontAt = 0.45f;  // top of the windscreen
  float roofBackAt = 0.75f;   // top of the rear window
  float rearWindowAt = 0.95f; // base of the rear window (1: down to the tail)
  float noseRound = 0.5f;     // 0 blunt, 1 long and round
  float tailRound = 0.3f;
  float tumblehome = 0.12f;   // how much narrower the roof is than the body, 0..0.5

  // The shape's numbers in one string: equal shapes share one model.
  std::string key() const;
  // What is wrong with the numbers, "" when they make a car.
  std::string problem() const;
};

class CarBody : public Component, public CarShape {
 public:
  bool lightsOn = false;  // the head and tail lamps glow (the car's light switch sets it)

  static void reflect(Reflect<CarBody>& r);
};

// Makes a content file whose CarBody numbers make no car fail to load,
// naming the file, the object and what is wrong.
void checkCarBodyOnLoad(TypeInfo& type);

struct CarModel {
  std::vector<MeshVertex> body;   // the outside: closed, facing outwards
  std::vector<MeshVertex> cabin;  // seen from the driver's seat: facing inwards where it lines the body
};

// Cross-sections along the car: the full model's, and a far one's (no
// cabin, coarser curves) for cars too far off to show the difference.
inline constexpr int kCarSections = 44, kFarCarSections = 10;
CarModel buildCarModel(const CarShape& shape, int sections = kCarSections);

// Where the driver's eyes are, in the car's metres: on the driver's seat
// (the left one), under the roof, behind the wheel.
Vec3 driverEye(const CarShape& shape);

// The car seen from its side, nose to the right, as a polygon in the square
// from -1 to 1 (y up): the roof line, the nose, the wheels under the body
// and the tail. The interface draws it where a car's picture goes.
std::vector<Vec2> carSideOutline(const CarShape& shape);

// Materials a vertex can have (MeshVertex::material).
enum CarMaterial : int {
  kPlainMaterial = 0,  // the part's colour, matt
  kPaintMaterial = 1,  // the part's colour under a clear coat
  kChromeMaterial = 2,
  kGlassMaterial = 3,
  kTrimMaterial = 4,  // black plastic, tyre walls of the arches
  kHeadlightMaterial = 5,
  kTaillightMaterial = 6,
  kCabinMaterial = 7,
};

}  // namespace platform
