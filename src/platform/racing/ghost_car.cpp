#include "platform/racing/ghost_car.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "platform/render/mesh_renderer.h"

namespace platform {

namespace {
// What a car looks like: its parts, and the shape of a lofted body beside a
// part. Everything else (bodies, colliders, sounds, driving) stays behind.
bool isLook(const TypeInfo* type) { return type && type->clone && (type->name == "MeshRenderer" || type->name == "CarBody"); }

// Copies the look of `from` (and its children) onto `to`: transforms and the
// look's components, the parts see-through and casting no shadow.
void copyLook(const TypeRegistry& registry, const GameObject& from, GameObject& to) {
  for (size_t i = 0; i < from.componentCount(); ++i) {
    const Component& c = from.componentAt(i);
    const TypeInfo* type = registry.typeOf(c);
    if (!isLook(type)) continue;
    Component& copy = to.attach(type->clone(c), type->hooks, type);
    if (auto* part = dynamic_cast<MeshRenderer*>(&copy)) {
      part->color = Vec4(Vec3(part->color) * 0.6f + Vec3(0.25f, 0.35f, 0.45f), GhostCar::kAlpha);
      part->castShadows = false;
      part->emissive.on = false;
    }
  }
  for (size_t i = 0; i < from.childCount(); ++i) {
    const GameObject& child = from.child(i);
    if (!child.activeSelf()) continue;
    GameObject& mine = to.createChild(child.name());
    mine.transform().setLocalPosition(child.transform().localPosition());
    mine.transform().setLocalRotation(child.transform().localRotation());
    mine.transform().setLocalScale(child.transform().localScale());
    copyLook(registry, child, mine);
  }
}
}  // namespace

GhostCar* GhostCar::create(World& world, const Replay& run, const GameObject& look) {
  if (run.ghost.empty()) return nullptr;
  GameObject& root = world.createObject("Ghost");
  root.transform().setLocalScale(look.transform().localScale());
  copyLook(world.registry(), look, root);
  auto& ghost = root.addComponent<GhostCar>();
  ghost.run_ = run;
  const float startZ = ghost.poseAt(run.goStep).position.z;
  float furthest = 0;
  for (const GhostSample& g : run.ghost) {
    furthest = std::max(furthest, g.position.z - startZ);
    ghost.reach_.push_back(furthest);
  }
  ghost.follow(0, -1, 0);
  return &ghost;
}

GhostSample GhostCar::poseAt(double steps) const {
  const auto& track = run_.ghost;
  // Point i is where the car was after step i * kGhostEvery (0-based), i.e.
  // after i * kGhostEvery + 1 steps.
  const double at = std::clamp((steps - 1) / kGhostEvery, 0.0, static_cast<double>(track.size() - 1));
  const size_t i = static_cast<size_t>(at);
  const size_t j = std::min(i + 1, track.size() - 1);
  const float f = static_cast<float>(at - static_cast<double>(i));
  GhostSample g;
  g.position = glm::mix(track[i].position, track[j].position, f);
  g.rotation = glm::slerp(track[i].rotation, track[j].rotation, f);
  return g;
}

void GhostCar::follow(double steps, double stepsSinceGo, float distance) {
  // Before GO both cars wait the same countdown; after it, they are lined
  // up at their own GOs.
  const double runSteps = stepsSinceGo < 0 ? steps : run_.goStep + stepsSinceGo;
  const GhostSample pose = poseAt(runSteps);
  transform().setPosition(pose.position);
  transform().setRotation(pose.rotation);

  hasGap_ = false;
  if (stepsSinceGo <= 0 || distance <= 0 || reach_.empty() || reach_.back() < distance) return;
  const size_t k = static_cast<size_t>(std::lower_bound(reach_.begin(), reach_.end(), distance) - reach_.begin());
  // The step at which the run reached the distance, between its points.
  double reached = static_cast<double>(k) * kGhostEvery + 1;
  if (k > 0 && reach_[k] > reach_[k - 1]) {
    const double f = (distance - reach_[k - 1]) / (reach_[k] - reach_[k - 1]);
    reached = (static_cast<double>(k - 1) + f) * kGhostEvery + 1;
  }
  const double runSinceGo = reached - run_.goStep;
  gap_ = static_cast<float>((stepsSinceGo - runSinceGo) * world().time().fixedDeltaTime());
  hasGap_ = true;
}

}  // namespace platform
