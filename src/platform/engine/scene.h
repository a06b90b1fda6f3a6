#pragma once
// A scene: the root objects loaded together, replaced together.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"

namespace platform {

class World;

class Scene {
 public:
  Scene(World* world, std::string name, int buildIndex) : world_(world), name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  World* world() const { return world_; }
  // A live scene runs: its active objects get lifecycle calls.
  bool live() const { return live_; }

  // Adds a new root object; it runs at once if the scene is live.
  GameObject& createObject(std::string name);
  GameObject& addRoot(std::unique_ptr<GameObject> object);
  size_t rootCount() const { return roots_.size(); }
  GameObject& root(size_t i) const { return *roots_[i]; }
  // Finds by path from a root ("Canvas/Panel/Buy"), active or not.
  GameObject* find(std::string_view path) const;

 private:
  friend class World;
  friend class GameObject;
  World* world_;
  std::string name_;
  int buildIndex_;
  bool live_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace platform
