#pragma once
// Content files: scenes and templates in JSON, built through the type
// registry.
//
// An object:
//   { "name": "Buy", "tag": "Untagged", "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "template": "@cars/sedan",            // optional: start as a copy
//     "components": [ { "type": "Text", "text": "15000" } ],
//     "children": [ ... ] }
// A scene file: { "objects": [ ... ] }. A template file: { "object": { ... } }.
// References are paths from a root of the same file ("Canvas/Panel/Buy")
// or templates ("@cars/sedan"); null means none. Unknown types or fields,
// wrong value types and dangling references fail the whole file with a
// message naming the file, the object and the field. So do objects nested
// more than 64 levels deep (templates counted where they are placed) and
// component values nested more than 32 levels deep.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/reflection.h"

namespace platform {

class Scene;

// Reads and parses a JSON file; throws ContentError naming the file.
Json readJsonFile(const std::string& path);

// Builds the objects of a scene document into `scene` (not yet live).
// Throws ContentError; on failure the scene is left empty.
void buildScene(const Json& document, Scene& scene, World& world, const std::string& file);

// Templates loaded from content files, kept for the life of the world.
class TemplateLibrary {
 public:
  TemplateLibrary(TypeRegistry& registry, World* world) : registry_(registry), world_(world) {}
  void setRoot(std::string contentDir) { root_ = std::move(contentDir); }
  const std::string& root() const { return root_; }

  // "cars/sedan" -> <root>/cars/sedan.json, loaded once. Throws ContentError.
  const GameObject& get(std::string_view name);
  // Adds a template made in code (tests, generated content).
  const GameObject& add(std::string name, std::unique_ptr<GameObject> object);
  bool has(std::string_view name) const { return loaded_.count(std::string(name)) != 0; }
  // Like get, but null when there is no such template or it does not build
  // (for callers that have a fallback, such as a picture drawn from a car).
  const GameObject* find(std::string_view name);
  // Drops a loaded template, so the next get reads its file again (a tool
  // that feeds one name many files). Copies made from it are unaffected.
  void forget(std::string_view name) { loaded_.erase(std::string(name)); }

 private:
  TypeRegistry& registry_;
  World* world_;
  std::string root_;
  std::unordered_map<std::string, std::unique_ptr<GameObject>> loaded_;
  std::vector<std::string> loading_;  // to report a template that includes itself
};

}  // namespace platform
