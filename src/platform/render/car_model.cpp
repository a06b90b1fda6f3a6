#include "platform/render/car_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

constexpr float kCarPi = 3.14159265f;
constexpr int kHalf = 10;      // profile points from the floor's middle round to the roof's
constexpr int kRing = 2 * kHalf - 2;

// One cross-section of the body.
struct Section {
  float s = 0;     // 0 nose .. 1 tail
  float z = 0;
  float floor = 0, skirt = 0, belt = 0, top = 0;
  float half = 0, roofHalf = 0;
};

float arch(const CarShape& c, float z) {
  float y = 0;
  const float r = c.wheelRadius + 0.07f;
  for (float axle : {c.wheelbase / 2, -c.wheelbase / 2}) {
    const float dz = z - axle;
    if (std::fabs(dz) < r) y = std::max(y, c.wheelRadius + std::sqrt(r * r - dz * dz));
  }
  return y;
}

Section sectionAt(const CarShape& c, float s) {
  Section x;
  x.s = s;
  x.z = c.length * (0.5f - s);
  // The hood rises from the nose to the windscreen, the deck falls to the tail.
  if (s < c.windshieldAt) {
    const float t = s / std::max(c.windshieldAt, 1e-3f);
    x.belt = c.noseHeight + (c.beltHeight - c.noseHeight) * (1 - (1 - t) * (1 - t));
  } else if (s > c.rearWindowAt) {
    const float t = (s - c.rearWindowAt) / std::max(1 - c.rearWindowAt, 1e-3f);
    x.belt = c.beltHeight + (c.tailHeight - c.beltHeight) * t * t;
  } else {
    x.belt = c.beltHeight;
  }
  // The glass house: windscreen, roof, rear window.
  const float rise = c.roofHeight - c.beltHeight;
  if (s <= c.windshieldAt || s >= c.rearWindowAt) x.top = x.belt;
  else if (s < c.roofFrontAt) x.top = c.beltHeight + rise * std::sin(0.5f * kCarPi * (s - c.windshieldAt) / std::max(c.roofFrontAt - c.windshieldAt, 1e-3f));
  else if (s <= c.roofBackAt) x.top = c.roofHeight;
  else {
    const float t = (s - c.roofBackAt) / std::max(c.rearWindowAt - c.roofBackAt, 1e-3f);
    x.top = c.beltHeight + rise * (1 - t * t);
  }
  x.top = std::max(x.top, x.belt);
  x.half = c.width / 2;
  x.floor = c.rideHeight;
  // Rounded ends: narrower, lower and lifted underneath towards the tips.
  auto round = [&](float fromEnd, float amount) {
    const float span = 0.03f + 0.12f * std::clamp(amount, 0.0f, 1.0f);
    if (fromEnd >= span) return;
    const float u = 1 - fromEnd / span;
    const float f = std::sqrt(std::max(0.0f, 1 - u * u));
    x.half *= 0.8f + 0.2f * f;
    x.belt = x.floor + (x.belt - x.floor) * (0.86f + 0.14f * f);
    x.top = std::max(x.top, x.belt);
    x.floor += (1 - f) * 0.08f;
  };
  round(s, c.noseRound);
  round(1 - s, c.tailRound);
  x.skirt = std::min(std::max(x.floor + 0.06f, arch(c, x.z)), x.belt - 0.12f);
  x.roofHalf = x.half * (1 - std::clamp(c.tumblehome, 0.0f, 0.5f));
  return x;
}

// The right half of a section, from the floor's middle round to the roof's.
std::array<Vec2, kHalf> halfProfile(const Section& x) {
  const float glass = std::clamp((x.top - x.belt) / 0.1f, 0.0f, 1.0f);
  const float sill = x.belt + 0.02f * glass;
  const float roof = std::min(x.roofHalf, x.half * 0.9f);  // inside the sill, so the profile never folds back
  return {Vec2(0, x.floor),
          Vec2(x.half * 0.86f, x.floor),
          Vec2(x.half * 0.97f, x.skirt),
          Vec2(x.half, x.skirt + 0.35f * (x.belt - x.skirt)),
          Vec2(x.half * 0.985f, x.belt - 0.06f),
          Vec2(x.half * 0.95f, x.belt),
          Vec2(x.half * 0.92f, sill),
          Vec2(roof, std::max(sill, x.top - 0.07f * glass)),
          Vec2(roof * 0.86f, x.top),
          Vec2(0, x.top + 0.025f * x.half)};
}

// What a strip of the body between two sections is made of; `segment`
// counts from the floor's middle (0) to the roof's (kHalf - 2).
int stripMaterial(const CarShape& c, const Section& a, const Section& b, int segment) {
  const float s = (a.s + b.s) / 2;
  const bool tall = std::min(a.top - a.belt, b.top - b.belt) > 0.1f;
  if (segment <= 1) return kTrimMaterial;  // floor, sills and the insides of the arches
  if (segment == 2 && (s < 0.05f || s > 0.95f)) return kTrimMaterial;  // bumpers' lower lips
  if (segment == 6 && tall) {
    // Side windows between the pillars; a B pillar on longer glass houses.
    const float from = c.windshieldAt + 0.035f, to = c.rearWindowAt - 0.03f;
    const float pillar = c.roofFrontAt + 0.45f * (c.roofBackAt - c.roofFrontAt);
    const bool bPillar = to - from > 0.3f && std::fabs(s - pillar) < 0.012f;
    if (s > from && s < to && !bPillar) return kGlassMaterial;
  }
  if (segment >= 7) {
    const bool windscreen = s > c.windshieldAt && s < c.roofFrontAt;
    const bool rear = s > c.roofBackAt && s < c.rearWindowAt;
    if ((windscreen || rear) && (segment == 8 || tall)) return kGlassMaterial;
  }
  return kPaintMaterial;
}

void addTriangle(std::vector<MeshVertex>& out, const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
  out.insert(out.end(), {a, b, c});
}

// An axis-aligned box; `inward` turns its faces to be seen from inside and
// leaves its top open (the cabin's tub).
void addBox(std::vector<MeshVertex>& out, Vec3 centre, Vec3 half, int material, bool inward = false) {
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.0f, 1.0f}) {
      if (inward && axis == 1 && side > 0) continue;
      Vec3 n(0), u(0), w(0);
      n[axis] = side;
      u[(axis + 1) % 3] = half[(axis + 1) % 3];
      w[(axis + 2) % 3] = half[(axis + 2) % 3];
      if (side < 0) std::swap(u, w);
      const Vec3 c = centre + n * half[axis];
      Vec3 p[4] = {c - u - w, c + u - w, c + u + w, c - u + w};
      const float m = static_cast<float>(material);
      if (inward) {
        std::swap(p[1], p[3]);
        n = -n;
      }
      addTriangle(out, {p[0], n, m}, {p[1], n, m}, {p[2], n, m});
      addTriangle(out, {p[0], n, m}, {p[2], n, m}, {p[3], n, m});
    }
}

// A flat strip from a to b, `across` wide each way, seen from both sides
// (a pillar's or the roof edge's inner face).
void addStrip(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 across, int material) {
  const Vec3 p[4] = {a - across, a + across, b + across, b - across};
  const Vec3 n = glm::normalize(glm::cross(across, b - a));
  const float m = static_cast<float>(material);
  addTriangle(out, {p[0], n, m}, {p[1], n, m}, {p[2], n, m});
  addTriangle(out, {p[0], n, m}, {p[2], n, m}, {p[3], n, m});
  addTriangle(out, {p[0], -n, m}, {p[2], -n, m}, {p[1], -n, m});
  addTriangle(out, {p[0], -n, m}, {p[3], -n, m}, {p[2], -n, m});
}

float signedVolume(const std::vector<MeshVertex>& mesh) {
  double v = 0;
  for (size_t i = 0; i + 2 < mesh.size(); i += 3)
    v += glm::dot(mesh[i].position, glm::cross(mesh[i + 1].position, mesh[i + 2].position));
  return static_cast<float>(v / 6);
}

// The shell turned to face outwards as a whole (the loft's way round
// depends on its ring's direction), its normals with it.
void faceOutwards(std::vector<MeshVertex>& mesh) {
  if (signedVolume(mesh) > 0) return;
  for (size_t i = 0; i + 2 < mesh.size(); i += 3) {
    std::swap(mesh[i + 1], mesh[i + 2]);
    for (size_t k = i; k < i + 3; ++k) mesh[k].normal = -mesh[k].normal;
  }
}

void lowerShell(const CarShape& c, int sectionCount, std::vector<MeshVertex>& out) {
  std::vector<Section> sections(sectionCount);
  for (int j = 0; j < sectionCount; ++j)
    sections[j] = sectionAt(c, 0.5f - 0.5f * std::cos(kCarPi * static_cast<float>(j) / (sectionCount - 1)));
  // The grid of points: sections by the ring round each.
  std::vector<Vec3> grid(sectionCount * kRing);
  for (int j = 0; j < sectionCount; ++j) {
    const std::array<Vec2, kHalf> h = halfProfile(sections[j]);
    for (int i = 0; i < kRing; ++i) {
      const Vec2 p = i < kHalf ? h[i] : Vec2(-h[kRing - i].x, h[kRing - i].y);
      grid[j * kRing + i] = Vec3(p.x, p.y, sections[j].z);
    }
  }
  auto at = [&](int j, int i) { return grid[j * kRing + ((i % kRing) + kRing) % kRing]; };
  // Smooth normals: each point's four neighbouring faces, the ends' own.
  std::vector<Vec3> normal(grid.size(), Vec3(0));
  for (int j = 0; j + 1 < sectionCount; ++j)
    for (int i = 0; i < kRing; ++i) {
      const Vec3 f = glm::cross(at(j, i + 1) - at(j, i), at(j + 1, i) - at(j, i)) + glm::cross(at(j + 1, i) - at(j + 1, i + 1), at(j, i + 1) - at(j + 1, i + 1));
      for (int dj = 0; dj < 2; ++dj)
        for (int di = 0; di < 2; ++di) normal[(j + dj) * kRing + (i + di) % kRing] += f;
    }
  // The cross product above points one way for the whole grid; which way
  // is settled at the end, for the whole shell at once.
  for (Vec3& n : normal) {
    const float len = glm::length(n);
    n = len > 1e-9f ? n / len : Vec3(0, 1, 0);
  }
  auto vertex = [&](int j, int i, int material) {
    const int k = j * kRing + (i % kRing);
    return MeshVertex{grid[k], normal[k], static_cast<float>(material)};
  };
  for (int j = 0; j + 1 < sectionCount; ++j)
    for (int i = 0; i < kRing; ++i) {
      const int segment = i < kHalf - 1 ? i : kRing - 1 - i;
      const int m = stripMaterial(c, sections[j], sections[j + 1], segment);
      addTriangle(out, vertex(j, i, m), vertex(j, i + 1, m), vertex(j + 1, i, m));
      addTriangle(out, vertex(j + 1, i, m), vertex(j, i + 1, m), vertex(j + 1, i + 1, m));
    }
  // The ends: a fan from the middle of the end section, flat.
  for (int j : {0, sectionCount - 1}) {
    Vec3 centre(0);
    for (int i = 0; i < kRing; ++i) centre += at(j, i) / static_cast<float>(kRing);
    for (int i = 0; i < kRing; ++i) {
      const int segment = i < kHalf - 1 ? i : kRing - 1 - i;
      const float m = static_cast<float>(segment <= 2 ? kTrimMaterial : kPaintMaterial);
      // Wound to match the loft's strips round the same edges.
      const Vec3 p = j == 0 ? at(j, i + 1) : at(j, i), q = j == 0 ? at(j, i) : at(j, i + 1);
      const Vec3 f = glm::cross(p - centre, q - centre);
      const Vec3 n = glm::length(f) > 1e-9f ? glm::normalize(f) : Vec3(0, 0, 1);
      addTriangle(out, {centre, n, m}, {p, n, m}, {q, n, m});
    }
  }
  faceOutwards(out);
  // Lamps, bumpers, grille and mirrors, sunk into the shell.
  const Section& nose = sections[1];
  const Section& tail = sections[sectionCount - 2];
  const float front = sections[0].z, back = sections[sectionCount - 1].z;
  for (float side : {-1.0f, 1.0f}) {
    addBox(out, {side * nose.half * 0.58f, nose.belt - 0.07f, front - 0.03f}, {nose.half * 0.2f, 0.045f, 0.05f}, kHeadlightMaterial);
    addBox(out, {side * tail.half * 0.62f, tail.belt - 0.08f, back + 0.03f}, {tail.half * 0.2f, 0.05f, 0.05f}, kTaillightMaterial);
    // A small housing at the window's front corner with its glass to the rear,
    // so from the seat it reads as a mirror at the edge of the view.
    const Section mirror = sectionAt(c, c.windshieldAt + 0.03f);
    const Vec3 housing{side * (mirror.half * 0.92f + 0.07f), mirror.belt + 0.03f, mirror.z};
    addBox(out, housing, {0.065f, 0.038f, 0.03f}, kPaintMaterial);
    addBox(out, housing + Vec3(0, 0, -0.032f), {0.055f, 0.03f, 0.003f}, kGlassMaterial);
  }
  addBox(out, {0, nose.floor + 0.1f, front - 0.04f}, {nose.half * 0.96f, 0.07f, 0.08f}, kTrimMaterial);
  addBox(out, {0, tail.floor + 0.1f, back + 0.04f}, {tail.half * 0.96f, 0.07f, 0.08f}, kTrimMaterial);
  addBox(out, {0, nose.belt - 0.15f, front - 0.02f}, {nose.half * 0.32f, 0.05f, 0.04f}, kTrimMaterial);
}

struct Seat {
  float x, z, backTop;
};

Seat seatOf(const CarShape& c) {
  const float floorY = c.rideHeight + 0.12f;
  return {0.38f, sectionAt(c, c.roofFrontAt + 0.3f * (c.roofBackAt - c.roofFrontAt)).z, std::min(floorY + 0.85f, c.roofHeight - 0.12f)};
}

void cabin(const CarShape& c, std::vector<MeshVertex>& out) {
  const Section mid = sectionAt(c, (c.roofFrontAt + c.roofBackAt) / 2);
  const Section dash = sectionAt(c, c.windshieldAt + 0.02f);
  const float from = dash.z, to = sectionAt(c, std::min(c.rearWindowAt, c.roofBackAt + 0.08f)).z;
  const float inner = mid.half - 0.1f;
  const float floorY = c.rideHeight + 0.12f;
  // The tub below the windows, seen from inside, and the roof's lining.
  addBox(out, {0, (floorY + c.beltHeight) / 2, (from + to) / 2}, {inner, (c.beltHeight - floorY) / 2, (from - to) / 2}, kCabinMaterial, true);
  const float lining = c.roofHeight - 0.05f;
  const float roofFrom = sectionAt(c, c.roofFrontAt).z, roofTo = sectionAt(c, c.roofBackAt).z;
  const Vec3 down(0, -1, 0);
  const float m = kCabinMaterial;
  const float w = mid.roofHalf - 0.05f;
  addTriangle(out, {{-w, lining, roofFrom}, down, m}, {{w, lining, roofTo}, down, m}, {{w, lining, roofFrom}, down, m});
  addTriangle(out, {{-w, lining, roofFrom}, down, m}, {{-w, lining, roofTo}, down, m}, {{w, lining, roofTo}, down, m});
  // The windscreen's frame from inside: the A pillars from the dashboard up to
  // the roof, and the roof's front edge between them (the shell is only seen
  // from outside).
  const Section roofFront = sectionAt(c, c.roofFrontAt);
  const float edge = c.roofHeight - 0.04f;
  for (float side : {-1.0f, 1.0f})
    addStrip(out, {side * (dash.half - 0.07f), c.beltHeight, dash.z}, {side * (roofFront.roofHalf - 0.05f), edge, roofFront.z},
             {0.03f, 0, 0}, kCabinMaterial);
  addStrip(out, {-(roofFront.roofHalf - 0.05f), edge, roofFront.z}, {roofFront.roofHalf - 0.05f, edge, roofFront.z}, {0, 0.035f, 0.02f},
           kCabinMaterial);
  // Dashboard, seats and the wheel.
  addBox(out, {0, c.beltHeight - 0.08f, from - 0.22f}, {inner, 0.1f, 0.22f}, kCabinMaterial);
  // Seats under the roof, their backs clear of the glass.
  const Seat seat = seatOf(c);
  for (float side : {-1.0f, 1.0f}) {
    addBox(out, {side * seat.x, floorY + 0.2f, seat.z}, {0.24f, 0.08f, 0.25f}, kCabinMaterial);
    addBox(out, {side * seat.x, (seat.backTop + floorY + 0.28f) / 2, seat.z - 0.25f}, {0.24f, (seat.backTop - floorY - 0.28f) / 2, 0.06f}, kCabinMaterial);
  }
  // The steering wheel in front of the driver, and its column.
  const Vec3 eye = driverEye(c);
  const float wheelZ = std::min(eye.z + 0.45f, from - 0.47f);  // behind the dashboard
  addBox(out, {-seat.x, eye.y - 0.3f, wheelZ}, {0.18f, 0.02f, 0.02f}, kTrimMaterial);
  addBox(out, {-seat.x, eye.y - 0.3f, wheelZ}, {0.02f, 0.16f, 0.02f}, kTrimMaterial);
  addBox(out, {-seat.x, eye.y - 0.42f, wheelZ + 0.12f}, {0.03f, 0.03f, 0.12f}, kTrimMaterial);
}

}  // namespace

std::string CarShape::key() const {
  char buf[512];
  std::snprintf(buf, sizeof buf, "car %g %g %g %g %g %g %g %g %g %g %g %g %g %g %g %g %g", length, width, roofHeight, beltHeight,
                noseHeight, tailHeight, rideHeight, wheelbase, track, wheelRadius, windshieldAt, roofFrontAt, roofBackAt, rearWindowAt,
                noseRound, tailRound, tumblehome);
  return buf;
}

std::string CarShape::problem() const {
  for (float v : {length, width, roofHeight, beltHeight, noseHeight, tailHeight, rideHeight, wheelbase, track, wheelRadius})
    if (!(v > 0) || !std::isfinite(v)) return "a car's sizes are positive";
  if (!(windshieldAt > 0 && windshieldAt < roofFrontAt && roofFrontAt <= roofBackAt && roofBackAt < rearWindowAt && rearWindowAt <= 1))
    return "a car's stations run from the nose to the tail: 0 < windshieldAt < roofFrontAt <= roofBackAt < rearWindowAt <= 1";
  if (!(rideHeight < noseHeight && noseHeight <= beltHeight + 0.3f && beltHeight < roofHeight && rideHeight < tailHeight))
    return "a car's heights rise from the floor to the nose, the belt and the roof";
  if (wheelbase >= length) return "a car's wheelbase is shorter than the car";
  return {};
}

std::vector<Vec2> carSideOutline(const CarShape& c) {
  constexpr int kSteps = 40;
  std::vector<Vec2> metres;  // x along the car (nose +), y up
  // Over the top from the tail to the nose.
  for (int i = 0; i <= kSteps; ++i) {
    const Section x = sectionAt(c, 1 - static_cast<float>(i) / kSteps);
    metres.emplace_back(x.z, x.top + 0.025f * x.half);
  }
  // Under it from the nose back to the tail, round each wheel's lower half.
  const float front = c.length / 2, axle = c.wheelbase / 2, r = c.wheelRadius;
  metres.emplace_back(front, c.rideHeight + 0.1f);
  for (float centre : {axle, -axle}) {
    for (int k = 0; k <= 12; ++k) {
      const float a = kCarPi * static_cast<float>(k) / 12;  // from ahead of the wheel round under it to behind
      metres.emplace_back(centre + r * std::cos(a), r - r * std::sin(a));
    }
  }
  metres.emplace_back(-front, c.rideHeight + 0.1f);
  // Into the square, keeping the proportions, resting on its lower part.
  const float scale = 1.9f / std::max(c.length, 1e-3f);
  std::vector<Vec2> out;
  for (const Vec2& p : metres) out.emplace_back(p.x * scale, p.y * scale - 0.6f);
  return out;
}

Vec3 driverEye(const CarShape& shape) {
  const Seat seat = seatOf(shape);
  return {-seat.x, std::min(seat.backTop - 0.02f, shape.roofHeight - 0.15f), seat.z - 0.05f};
}

CarModel buildCarModel(const CarShape& shape, int sections) {
  CarModel model;
  lowerShell(shape, std::max(sections, 8), model.body);
  if (sections >= kCarSections) cabin(shape, model.cabin);
  return model;
}

void checkCarBodyOnLoad(TypeInfo& type) {
  // The numbers only make a car together, so the whole shape is checked
  // once the file's objects all exist.
  for (FieldInfo& f : type.fields)
    f.load = [load = f.load](Component& c, const Json& j, LoadContext& ctx) {
      load(c, j, ctx);
      const CarBody* body = static_cast<const CarBody*>(&c);
      LoadContext* context = &ctx;
      ctx.defer([body, context] {
        if (const std::string problem = body->problem(); !problem.empty()) {
          context->atField("");
          context->fail(problem);
        }
      });
    };
}

void CarBody::reflect(Reflect<CarBody>& r) {
  r.field("length", &CarBody::length)
      .field("width", &CarBody::width)
      .field("roofHeight", &CarBody::roofHeight)
      .field("beltHeight", &CarBody::beltHeight)
      .field("noseHeight", &CarBody::noseHeight)
      .field("tailHeight", &CarBody::tailHeight)
      .field("rideHeight", &CarBody::rideHeight)
      .field("wheelbase", &CarBody::wheelbase)
      .field("track", &CarBody::track)
      .field("wheelRadius", &CarBody::wheelRadius)
      .field("windshieldAt", &CarBody::windshieldAt)
      .field("roofFrontAt", &CarBody::roofFrontAt)
      .field("roofBackAt", &CarBody::roofBackAt)
      .field("rearWindowAt", &CarBody::rearWindowAt)
      .field("noseRound", &CarBody::noseRound)
      .field("tailRound", &CarBody::tailRound)
      .field("tumblehome", &CarBody::tumblehome)
      .field("lightsOn", &CarBody::lightsOn);
}

}  // namespace platform
