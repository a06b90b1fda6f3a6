#pragma once
// Game objects: named, tagged nodes of a transform hierarchy carrying
// components. A parent owns its children; a scene owns its root objects.
// An object outside any scene (a template) never runs: its components are
// only data to copy from.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/core/math.h"

namespace platform {

class Scene;
class World;
struct Arg;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }
  Transform* parent() const;

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  void setLocalRotation(Quat q) { localRotation_ = glm::normalize(q); }
  void setLocalScale(Vec3 s) { localScale_ = s; }

  Vec3 position() const;
  Quat rotation() const;
  void setPosition(Vec3 p);
  void setRotation(Quat q);
  Vec3 eulerAngles() const { return toEulerDegrees(rotation()); }
  void setEulerAngles(Vec3 degrees) { setRotation(eulerDegrees(degrees)); }

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  void lookAt(Vec3 worldTarget, Vec3 worldUp = kUp);

 private:
  GameObject& owner_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
};

class GameObject {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  GameObject& child(size_t i) const { return *children_[i]; }
  // Adds a new child (active) and returns it.
  GameObject& createChild(std::string name);
  // Takes a free-standing object as the last child; it runs at once if this one does.
  GameObject& adoptChild(std::unique_ptr<GameObject> child);
  // Moves this object under a new parent (nullptr: a root of its scene),
  // keeping its world position and rotation.
  void setParent(GameObject* newParent);
  // Finds a descendant by a path of names ("Body/Lights/Left"), active or not.
  GameObject* find(std::string_view path) const;
  // Names from the scene root down to this object, joined with '/'.
  std::string path() const;
  bool isDescendantOf(const GameObject& ancestor) const;
  // Changes whenever a child or a component is added to this object or
  // anywhere below it, or a descendant moves away: what was looked up on
  // the subtree can be kept until then.
  uint32_t subtreeVersion() const { return subtreeVersion_; }

  Scene* scene() const { return scene_; }
  World* world() const;
  bool destroying() const { return destroying_; }
  Handle handle() const { return slot_.handle(); }

  // Components -------------------------------------------------------------
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c), hooksOf<T>(), nullptr);
    return ref;
  }
  // Adds a component made elsewhere (by the type registry); `hooks` says
  // which per-frame hooks its type overrides.
  Component& attach(std::unique_ptr<Component> c, uint8_t hooks, const TypeInfo* type);

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (!c->destroying_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroying_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then descendants depth-first.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && scene_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && scene_) return;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (auto& ch : children_) ch->getComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  size_t componentCount() const { return components_.size(); }
  Component& componentAt(size_t i) const { return *components_[i]; }

  // Messages: call the operation named `op` on every component of this
  // object that declares one (SendMessage), or of this object and all its
  // descendants (BroadcastMessage). Returns how many were called.
  int SendMessage(std::string_view op, const Arg& arg);
  int SendMessage(std::string_view op);
  int BroadcastMessage(std::string_view op, const Arg& arg);
  int BroadcastMessage(std::string_view op);

 private:
  friend class World;
  friend class Scene;
  friend class Transform;

  void subtreeChanged();

  HandleSlot slot_{this};
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  uint32_t subtreeVersion_ = 0;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  Transform transform_;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Shows or hides an object that may be missing (a scene setting left empty).
inline void setActive(GameObject* object, bool on) {
  if (object) object->SetActive(on);
}
inline void setActive(const Ref<GameObject>& object, bool on) { setActive(object.get(), on); }

}  // namespace platform
