#include "platform/render/meshes.h"

#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "platform/render/drone_model.h"

namespace platform {

void addFacing(std::vector<MeshVertex>& out, MeshVertex a, MeshVertex b, MeshVertex c) {
  if (glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal + b.normal + c.normal) < 0) std::swap(b, c);
  out.insert(out.end(), {a, b, c});
}

namespace {

constexpr float kPi = 3.14159265f;

void quad(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  addFacing(out, {a, n}, {b, n}, {c, n});
  addFacing(out, {a, n}, {c, n}, {d, n});
}

std::vector<MeshVertex> box() {
  std::vector<MeshVertex> v;
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.0f, 1.0f}) {
      Vec3 n(0), u(0), w(0);
      n[axis] = side;
      // The modulo picks the two axes that span the face. For axis 0 and side 1 the normal is (1,
      // 0, 0), the centre (0.5, 0, 0), and the first corner (0.5, -0.5, -0.5).
      u[(axis + 1) % 3] = 0.5f;
      w[(axis + 2) % 3] = 0.5f;
      const Vec3 c = n * 0.5f;
      quad(v, c - u - w, c + u - w, c + u + w, c - u + w, n);
    }
  return v;
}

std::vector<MeshVertex> cylinder(int sides) {
  std::vector<MeshVertex> v;
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / sides;
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / sides;
    const Vec3 r0(std::cos(a0) * 0.5f, 0, std::sin(a0) * 0.5f);
    const Vec3 r1(std::cos(a1) * 0.5f, 0, std::sin(a1) * 0.5f);
    const Vec3 up(0, 0.5f, 0);
    // Side: normals point outwards, per vertex, so it reads as round.
    const Vec3 n0 = r0 * 2.0f, n1 = r1 * 2.0f;
    addFacing(v, {r0 - up, n0}, {r1 - up, n1}, {r1 + up, n1});
    addFacing(v, {r0 - up, n0}, {r1 + up, n1}, {r0 + up, n0});
    // Caps.
    addFacing(v, {up, kUp}, {r0 + up, kUp}, {r1 + up, kUp});
    addFacing(v, {-up, -kUp}, {r1 - up, -kUp}, {r0 - up, -kUp});
  }
  return v;
}

std::vector<MeshVertex> sphere(int rings, int segments) {
  auto at = [=](int ring, int seg) {
    const float theta = kPi * static_cast<float>(ring) / rings;
    const float phi = 2 * kPi * static_cast<float>(seg) / segments;
    return Vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
  };
  std::vector<MeshVertex> v;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const Vec3 a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
      // The rings at the poles shrink to a point: one triangle there.
      if (r > 0) addFacing(v, {a * 0.5f, a}, {b * 0.5f, b}, {c * 0.5f, c});
      if (r < rings - 1) addFacing(v, {a * 0.5f, a}, {c * 0.5f, c}, {d * 0.5f, d});
    }
  return v;
}

// A tyre round a rim: a profile turned about the Y axis, the tread and
// walls in the part's colour, the rim's dish dark with metal spokes.
std::vector<MeshVertex> wheel() {
  constexpr int kSides = 16;
  struct Ring {
    float r, y;
    float material;
  };
  // From the hub on one face round the tread to the hub on the other; each
  // point's material is that of the band that leaves it.
  const Ring profile[] = {{0.0f, 0.36f, 2}, {0.09f, 0.36f, 4}, {0.3f, 0.4f, 2}, {0.34f, 0.46f, 0}, {0.44f, 0.5f, 0},
                          {0.5f, 0.36f, 0},  {0.5f, -0.36f, 0}, {0.44f, -0.5f, 0}, {0.34f, -0.46f, 2}, {0.3f, -0.4f, 4},
                          {0.09f, -0.36f, 2}, {0.0f, -0.36f, 0}};
  constexpr int kPoints = sizeof(profile) / sizeof(profile[0]);
  auto at = [](const Ring& p, int side) {
    const float a = 2 * kPi * static_cast<float>(side) / kSides;
    return Vec3(std::cos(a) * p.r, p.y, std::sin(a) * p.r);
  };
  // Normals across the profile, smoothed where the tyre's shoulder rounds.
  auto normalAt = [&](int k, int side) {
    const int prev = std::max(k - 1, 0), next = std::min(k + 1, kPoints - 1);
    const Vec2 d(profile[next].r - profile[prev].r, profile[next].y - profile[prev].y);
    const Vec2 n2 = glm::normalize(Vec2(-d.y, d.x));
    const float a = 2 * kPi * static_cast<float>(side) / kSides;
    Vec3 n(std::cos(a) * n2.x, n2.y, std::sin(a) * n2.x);
    if (k == 0 || k == kPoints - 1) n = Vec3(0, profile[k].y > 0 ? 1.0f : -1.0f, 0);
    return glm::normalize(n);
  };
  std::vector<MeshVertex> v;
  for (int k = 0; k + 1 < kPoints; ++k)
    for (int side = 0; side < kSides; ++side) {
      const float m = profile[k].material;
      // Eight spokes: the dish is metal where they run.
      const bool spoke = m == 4 && side % 2 == 0;
      const float mat = spoke ? 2 : m;
      MeshVertex a{at(profile[k], side), normalAt(k, side), mat}, b{at(profile[k], side + 1), normalAt(k, side + 1), mat};
      MeshVertex c{at(profile[k + 1], side + 1), normalAt(k + 1, side + 1), mat}, d{at(profile[k + 1], side), normalAt(k + 1, side), mat};
      if (profile[k].r > 0) addFacing(v, a, b, c);
      if (profile[k + 1].r > 0) addFacing(v, a, c, d);
    }
  return v;
}

// A building's windows: panes in rows and columns on the four sides of the
// unit box, standing just proud of it; a fixed third of them are the lit
// ones, the rest the dark ones.
std::vector<MeshVertex> windows(bool lit) {
  constexpr int kRows = 6, kColumns = 6;
  constexpr float kProud = 0.503f, kPaneWidth = 0.62f, kPaneHeight = 0.55f;
  std::vector<MeshVertex> v;
  for (int side = 0; side < 4; ++side) {
    const Vec3 n = side == 0 ? Vec3(1, 0, 0) : side == 1 ? Vec3(-1, 0, 0) : side == 2 ? Vec3(0, 0, 1) : Vec3(0, 0, -1);
    const Vec3 along(-n.z, 0, n.x);
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column) {
        // A fixed scatter of lit panes, the same in every building of a kind.
        const unsigned hash = (static_cast<unsigned>(side * 131 + row * 31 + column * 17) * 2654435761u) >> 16;
        if ((hash % 3 == 0) != lit) continue;
        const float u = (static_cast<float>(column) + 0.5f) / kColumns - 0.5f;
        const float y = (static_cast<float>(row) + 0.55f) / kRows - 0.5f;
        const Vec3 c = n * kProud + along * u + Vec3(0, y, 0);
        const Vec3 w = along * (0.5f * kPaneWidth / kColumns), h(0, 0.5f * kPaneHeight / kRows, 0);
        addFacing(v, {c - w - h, n}, {c + w - h, n}, {c + w + h, n});
        addFacing(v, {c - w - h, n}, {c + w + h, n}, {c - w + h, n});
      }
  }
  return v;
}

}  // namespace

std::string meshProblem(const std::vector<MeshVertex>& mesh, bool closed) {
  if (mesh.size() % 3 != 0) return "not whole triangles";
  // Edges keyed by their corners, rounded so that shared corners match.
  auto key = [](Vec3 p) {
    return std::array<long, 3>{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
  };
  std::map<std::pair<std::array<long, 3>, std::array<long, 3>>, int> edges;
  double volume = 0;
  for (size_t i = 0; i < mesh.size(); i += 3) {
    const Vec3 a = mesh[i].position, b = mesh[i + 1].position, c = mesh[i + 2].position;
    const Vec3 face = glm::cross(b - a, c - a);
    const Vec3 n = mesh[i].normal + mesh[i + 1].normal + mesh[i + 2].normal;
    // Slivers (where a shape narrows to a point) face nowhere.
    if (glm::length(face) > 1e-9f && glm::dot(face, n) <= 0) return "triangle " + std::to_string(i / 3) + " faces inwards";
    volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    for (int e = 0; e < 3; ++e) {
      const auto from = key(mesh[i + e].position), to = key(mesh[i + (e + 1) % 3].position);
      if (from == to) continue;
      // +1 one way round, -1 the other: a closed, consistently wound shell sums to zero.
      if (from < to) ++edges[{from, to}];
      else --edges[{to, from}];
    }
  }
  if (!closed) return {};
  for (const auto& [edge, count] : edges)
    if (count != 0) return "open or folded at an edge";
  if (volume <= 0) return "turned inside out";
  return {};
}

std::vector<MeshVertex> unitMesh(MeshKind kind, bool coarse) {
  switch (kind) {
    case MeshKind::Box:
      return box();
    case MeshKind::Cylinder:
      return coarse ? cylinder(8) : cylinder(20);
    case MeshKind::Sphere:
      return coarse ? sphere(6, 8) : sphere(10, 16);
    case MeshKind::Wheel:
      return wheel();
    case MeshKind::Car:
      return {};  // each car's own, from its CarBody
    case MeshKind::Drone:
      return droneFrameMesh();
    case MeshKind::Rotor:
      return droneRotorMesh();
    case MeshKind::Windows:
    case MeshKind::LitWindows:
      return windows(kind == MeshKind::LitWindows);
    case MeshKind::Plane: {
      std::vector<MeshVertex> v;
      quad(v, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, kUp);
      return v;
    }
  }
  return {};
}

}  // namespace platform
