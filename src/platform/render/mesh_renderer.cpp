/*
 * Reads and checks the fields that say how a part looks. On load a value is stored first and then
 * judged by problem, which takes one field's name, or an empty one to check the whole component.
 */
#include "platform/render/mesh_renderer.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace platform {

bool meshKindOf(const std::string& name, MeshKind* kind) {
  static const struct {
    const char* name;
    MeshKind kind;
  } kNames[] = {{"box", MeshKind::Box}, {"cylinder", MeshKind::Cylinder}, {"sphere", MeshKind::Sphere}, {"plane", MeshKind::Plane},
                 {"wheel", MeshKind::Wheel}, {"car", MeshKind::Car},
                 {"drone", MeshKind::Drone}, {"rotor", MeshKind::Rotor},
                 {"windows", MeshKind::Windows}, {"lit windows", MeshKind::LitWindows}};
  for (const auto& n : kNames)
    if (name == n.name) {
      // problem passes null here, needing just to know whether the name exists.
      if (kind) *kind = n.kind;
      return true;
    }
  return false;
}

// A boolean picks the part's own colour, lit or not; three numbers switch the glow on in that
// colour, so [0, 0, 0] still counts as glowing.
void Emission::loadField(Emission& e, const Json& j, LoadContext& c) {
  if (j.is_boolean()) {
    detail::loadBool(e.on, j, c);
    e.ownColor = true;
    return;
  }
  detail::loadFloats(&e.color.x, 3, j, c);
  if (e.color.x < 0 || e.color.y < 0 || e.color.z < 0) c.fail("an emissive colour has no negative parts");
  e.on = true;
  e.ownColor = false;
}

Vec3 MeshRenderer::emission() const {
  if (!emissive.on) return Vec3(0);
  return emissive.ownColor ? Vec3(color) : emissive.color;
}

std::string MeshRenderer::problem(const MeshRenderer& m, const std::string& field) {
  const bool all = field.empty();
  if ((all || field == "mesh") && !meshKindOf(m.mesh, nullptr))
    return "unknown mesh '" + m.mesh + "' (box, cylinder, sphere, plane, wheel or car)";
  // Negating the comparison makes NaN fail too, since NaN >= 0 is false; infinity falls to
  // isfinite, and zero passes.
  if (all || field == "size")
    for (int i = 0; i < 3; ++i)
      if (!(m.size[i] >= 0) || !std::isfinite(m.size[i])) return "a size has no negative parts";
  if ((all || field == "surface") && !m.surface.empty() && m.surface != "asphalt")
    return "unknown surface '" + m.surface + "' (none or asphalt)";
  if (all || field == "color")
    for (int i = 0; i < 4; ++i)
      if (!std::isfinite(m.color[i])) return "a colour is four numbers";
  return {};
}

void MeshRenderer::reflect(Reflect<MeshRenderer>& r) {
  r.field("mesh", &MeshRenderer::mesh)
      .field("size", &MeshRenderer::size)
      .field("color", &MeshRenderer::color)
      .field("emissive", &MeshRenderer::emissive)
      .field("castShadows", &MeshRenderer::castShadows)
      .field("surface", &MeshRenderer::surface);
}

// Run this on MeshRenderer's own type, since the cast below is unchecked, and after reflect has
// listed the fields: one added later keeps its plain loader.
void checkMeshOnLoad(TypeInfo& type) {
  // The capture copies the old loader before f.load is replaced, so the wrapper calls that one and
  // not itself.
  for (FieldInfo& f : type.fields)
    f.load = [load = f.load, name = f.name](Component& c, const Json& j, LoadContext& ctx) {
      load(c, j, ctx);
      if (std::string p = MeshRenderer::problem(static_cast<const MeshRenderer&>(c), name); !p.empty()) ctx.fail(p);
    };
}

}  // namespace platform
