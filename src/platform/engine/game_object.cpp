/*
 * Implements the object tree: world-space transforms worked out by walking up the parents,
 * creating and moving nodes, lookup by path, and delivery of messages to components. Parents own
 * their children and scenes their roots through unique_ptr, so a move hands that pointer over,
 * rewrites scene_ through the whole subtree, and then tells the world through onActiveChanged. On
 * an object with no world, messages, delayed calls and timed sequences do nothing.
 */
#include "platform/engine/game_object.h"

#include <algorithm>
#include <typeindex>

#include "platform/engine/guard.h"
#include "platform/core/log.h"
#include "platform/engine/reflection.h"
#include "platform/engine/scene.h"
#include "platform/engine/world.h"

namespace platform {

// Transform ------------------------------------------------------------------

Transform* Transform::parent() const { return owner_.parent_ ? &owner_.parent_->transform_ : nullptr; }

// Nothing is cached: each call climbs to the root, so the cost grows with depth.
Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::setPosition(Vec3 pos) {
  const Transform* p = parent();
  localPosition_ = p ? p->inverseTransformPoint(pos) : pos;
}

void Transform::setRotation(Quat q) {
  const Transform* p = parent();
  localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
}

// Scale, then rotation, then translation, and the result goes through the parent the same way.
// With position (10, 0, 0), scale 2 and no rotation, (3, 0, 0) becomes (16, 0, 0).
Vec3 Transform::transformPoint(Vec3 local) const {
  Vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
  const Transform* p = parent();
  return p ? p->transformPoint(inParent) : inParent;
}

// Undoes transformPoint in reverse: the outermost parent first, then this node's translation,
// rotation and scale, so 16 goes back to (16 - 10) / 2 = 3.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  const Transform* p = parent();
  Vec3 inParent = p ? p->inverseTransformPoint(world) : world;
  Vec3 v = glm::inverse(localRotation_) * (inParent - localPosition_);
  // An axis scaled to zero has no inverse; it yields 0 rather than infinity or NaN.
  auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
  Vec3 dir = target - position();
  // The squared length is compared, so a target within about 1e-6 units leaves the rotation alone:
  // there is no direction to face.
  if (glm::dot(dir, dir) < 1e-12f) return;
  setRotation(lookRotation(dir, worldUp));
}

// GameObject -----------------------------------------------------------------

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

// Members go in reverse order of declaration: components first, then children, and slot_ last, so
// a Ref to this object still resolves while they are torn down.
GameObject::~GameObject() = default;

World* GameObject::world() const { return scene_ ? scene_->world() : nullptr; }

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (World* w = world()) w->onActiveChanged(*this);
}

// A free function cannot write the private scene_, so the member function that calls it passes a
// lambda that can.
static void setSceneRecursive(GameObject& o, Scene* s, const std::function<void(GameObject&)>& each) {
  each(o);
  for (size_t i = 0; i < o.childCount(); ++i) setSceneRecursive(o.child(i), s, each);
}

GameObject& GameObject::createChild(std::string name) { return adoptChild(std::make_unique<GameObject>(std::move(name))); }

// Ancestors are bumped too, because a lookup cached on any of them may have covered this node.
void GameObject::subtreeChanged() {
  for (GameObject* o = this; o; o = o->parent_) ++o->subtreeVersion_;
}

// The child must be non-null and owned by nobody else, as it is not unlinked from an earlier
// parent or scene here.
GameObject& GameObject::adoptChild(std::unique_ptr<GameObject> child) {
  GameObject& ref = *child;
  child->parent_ = this;
  children_.push_back(std::move(child));
  subtreeChanged();
  Scene* s = scene_;
  // The whole subtree gets its scene before the world hears of it, so world() already works on
  // each node.
  setSceneRecursive(ref, s, [s](GameObject& o) { o.scene_ = s; });
  if (World* w = world()) w->onActiveChanged(ref);
  return ref;
}

void GameObject::setParent(GameObject* newParent) {
  if (newParent == parent_ || newParent == this) return;
  if (newParent && newParent->isDescendantOf(*this)) return;  // would make a loop
  // Read while the old parent is still linked; afterwards the local values would be measured
  // against the new one.
  Vec3 pos = transform_.position();
  Quat rot = transform_.rotation();

  std::unique_ptr<GameObject> self;
  if (parent_) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == this; });
    // The pointer is moved out before the erase; erasing it while it still owned this object would
    // delete the object in the middle of its own method.
    self = std::move(*it);
    siblings.erase(it);
    parent_->subtreeChanged();
  } else if (scene_) {
    auto& roots = scene_->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == this; });
    if (it == roots.end()) return;
    self = std::move(*it);
    roots.erase(it);
  } else {
    return;  // a free-standing template root has no owner to move it from
  }

  Scene* target = newParent ? newParent->scene_ : scene_;
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(std::move(self));
    newParent->subtreeChanged();
  } else {
    target->roots_.push_back(std::move(self));
  }
  setSceneRecursive(*this, target, [target](GameObject& o) { o.scene_ = target; });
  // Local values are recomputed against the new parent. Local scale is not adjusted, so the world
  // size can change.
  transform_.setPosition(pos);
  transform_.setRotation(rot);
  if (World* w = world()) w->onActiveChanged(*this);
}

// Starts at the parent, so an object is not its own descendant; setParent tests that case
// separately.
bool GameObject::isDescendantOf(const GameObject& ancestor) const {
  for (const GameObject* o = parent_; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

// Empty parts are skipped, so "Body//Left" equals "Body/Left" and an empty path returns this
// object. At each level the first child with the name is taken and later namesakes are not tried.
GameObject* GameObject::find(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const GameObject* next = nullptr;
    for (auto& c : at->children_)
      if (c->name_ == part && !c->destroying_) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<GameObject*>(at);
}

std::string GameObject::path() const {
  std::vector<const GameObject*> chain;
  size_t length = 0;
  for (const GameObject* o = this; o; o = o->parent_) {
    chain.push_back(o);
    length += o->name_.size() + 1;
  }
  std::string p;
  p.reserve(length);
  // The chain runs from this object up, so it is read backwards. For Canvas, Panel, Buy the slash
  // is left out at i = 0, giving "Canvas/Panel/Buy".
  for (size_t i = chain.size(); i-- > 0;) {
    p += chain[i]->name_;
    if (i) p += '/';
  }
  return p;
}

Component& GameObject::attach(std::unique_ptr<Component> c, uint8_t hooks, const TypeInfo* type) {
  Component& ref = *c;
  c->owner_ = this;
  c->hooks_ = hooks;
  // Without a type from the caller, the registry is asked by the component's dynamic type. Outside
  // a world it stays null.
  if (!type)
    if (World* w = world()) type = w->registry().find(std::type_index(typeid(ref)));
  c->type_ = type;
  components_.push_back(std::move(c));
  subtreeChanged();
  if (World* w = world()) w->onComponentAttached(*this, ref);
  return ref;
}

static int sendTo(GameObject& o, std::string_view op, const Arg& arg, bool descendants) {
  World* w = o.world();
  if (!w) return 0;
  int called = 0;
  // The count is read again on each pass because a called operation may add components. They are
  // held by pointer, so the reference survives the vector growing.
  for (size_t i = 0; i < o.componentCount(); ++i) {
    Component& c = o.componentAt(i);
    if (c.destroyed()) continue;
    if (const OpInfo* info = w->registry().findOp(c, op, arg)) {
      guarded(w->log(), &c, info->name, [&] { info->call(c, arg); });
      // Counted even when the operation threw, since the result of guarded is not used. Inactive
      // objects and disabled components are called too.
      ++called;
    }
  }
  if (descendants)
    for (size_t i = 0; i < o.childCount(); ++i) called += sendTo(o.child(i), op, arg, true);
  return called;
}

int GameObject::SendMessage(std::string_view op, const Arg& arg) { return sendTo(*this, op, arg, false); }
int GameObject::SendMessage(std::string_view op) { return sendTo(*this, op, Arg{}, false); }
int GameObject::BroadcastMessage(std::string_view op, const Arg& arg) { return sendTo(*this, op, arg, true); }
int GameObject::BroadcastMessage(std::string_view op) { return sendTo(*this, op, Arg{}, true); }

// Component ------------------------------------------------------------------

namespace detail {
void reportFailure(Log& log, const Component* who, std::string_view what, std::exception_ptr failure) noexcept {
  try {
    std::string reason = "unknown failure";
    try {
      // Rethrowing is how the text is reached from an exception_ptr; anything not derived from
      // std::exception keeps "unknown failure".
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      reason = e.what();
    } catch (...) {
    }
    std::string line(what);
    if (who && !who->attached()) line += " of a detached component";
    else if (who) line += " of '" + who->gameObject().path() + "'";
    log.error(line + " failed: " + reason);
  } catch (...) {  // out of memory while reporting: nothing more to do
  }
}
}  // namespace detail

Transform& Component::transform() const { return owner_->transform(); }
// Valid only on a component whose object is in a world; the methods below test owner_->world()
// first.
World& Component::world() const { return *owner_->world(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // A component may be switched before it is attached, when owner_ is null; then only the flag is
  // stored.
  if (World* w = owner_ ? owner_->world() : nullptr) w->setComponentEnabled(*this, enabled);
}

// Returns 0 and drops fn when there is no world. The component must already be attached.
uint64_t Component::Invoke(double seconds, std::function<void()> fn) {
  if (!owner_->world()) return 0;
  return world().scheduler().invoke(this, seconds, std::move(fn));
}
void Component::CancelInvokes() {
  if (owner_->world()) world().scheduler().cancelInvokes(this);
}
void Component::StartSequence(Sequence sequence) {
  // On an inactive object the sequence would outlive the deactivation that should stop it.
  if (!owner_->world()) return;
  if (!owner_->activeInHierarchy()) {
    world().log().warning("A timed sequence cannot start on the inactive object '" + owner_->path() + "'");
    return;
  }
  world().scheduler().start(this, std::move(sequence));
}
void Component::StopAllSequences() {
  if (owner_->world()) world().scheduler().stopSequences(this);
}

// Scene ----------------------------------------------------------------------

Scene::~Scene() = default;

GameObject& Scene::createObject(std::string name) { return addRoot(std::make_unique<GameObject>(std::move(name))); }

GameObject& Scene::addRoot(std::unique_ptr<GameObject> object) {
  GameObject& ref = *object;
  object->parent_ = nullptr;
  setSceneRecursive(ref, this, [this](GameObject& o) { o.scene_ = this; });
  roots_.push_back(std::move(object));
  // Until the scene is live, roots are only collected and the world is not notified.
  if (live_ && world_) world_->onActiveChanged(ref);
  return ref;
}

// Unlike GameObject::find, a root whose subtree lacks the rest of the path does not end the
// search: the next root of the same name is tried.
GameObject* Scene::find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->name() != first || r->destroying()) continue;
    if (slash == std::string_view::npos) return r.get();
    if (GameObject* hit = r->find(path.substr(slash + 1))) return hit;
  }
  return nullptr;
}

}  // namespace platform
