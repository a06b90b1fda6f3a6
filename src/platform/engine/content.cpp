#include "platform/engine/content.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>

#include "platform/engine/scene.h"
#include "platform/engine/world.h"

namespace platform {

Json readJsonFile(const std::string& path) {
  // Read into one buffer of the file's size: the text is held once while it is parsed.
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);  // fails for a folder too
  std::ifstream in(path, std::ios::binary);
  if (error || !in) throw ContentError(path + ": cannot open the file");
  std::string text(size, '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(size))) throw ContentError(path + ": cannot read the file");
  try {
    return Json::parse(text, nullptr, true, true);
  } catch (const Json::exception& e) {
    // Syntax errors, and numbers too big for a double (an out_of_range error).
    throw ContentError(path + ": not valid JSON: " + e.what());
  }
}

namespace {

// Objects deeper than this are a broken (or hostile) file, not a design: the
// shipped scenes stay under ten. The limit keeps everything that walks a tree
// by recursion (building, copying, destroying, paths) far from the stack's end.
constexpr int kMaxObjectDepth = 64;
// Lists and objects inside one component field. Values are copied and read
// by recursion, so a field nested thousands of levels deep must be refused
// before it is touched.
constexpr int kMaxValueDepth = 32;

// Walks without recursion: the value may be nested far deeper than the stack allows.
bool nestedDeeperThan(const Json& value, int limit) {
  if (!value.is_structured()) return false;  // most fields: a number, a text, a reference
  std::vector<std::pair<const Json*, int>> todo{{&value, 0}};
  while (!todo.empty()) {
    auto [j, depth] = todo.back();
    todo.pop_back();
    if (!j->is_structured()) continue;
    if (depth >= limit) return true;
    for (const Json& child : *j) todo.emplace_back(&child, depth + 1);
  }
  return false;
}

// What one file may ask for: objects (its templates' included) and, for the
// types that bound themselves, components of a type. A broken or hostile
// file fails here instead of taking the memory.
// Generous: the engine's benchmarks load scenes of 100k objects.
constexpr size_t kMaxObjectsPerFile = 250000;

struct FileCounts {
  size_t objects = 0;
  std::unordered_map<const TypeInfo*, int> perType;

  void addObject(LoadContext& ctx) {
    if (++objects > kMaxObjectsPerFile)
      ctx.fail("the file asks for more than " + std::to_string(kMaxObjectsPerFile) + " objects");
  }
  // Also refuses a second component of a one-per-object type.
  void addComponent(const GameObject& o, const TypeInfo& type, LoadContext& ctx) {
    if (type.onePerObject)
      for (size_t i = 0; i < o.componentCount(); ++i)
        if (o.componentAt(i).typeInfo() == &type) ctx.fail("a second " + type.name + " on one object (an object has at most one)");
    if (type.maxPerFile > 0 && ++perType[&type] > type.maxPerFile)
      ctx.fail("the file asks for more than " + std::to_string(type.maxPerFile) + " " + type.name + " components");
  }
  // A template's copy: everything in it counts towards this file.
  void addTree(const GameObject& o, LoadContext& ctx) {
    addObject(ctx);
    for (size_t i = 0; i < o.componentCount(); ++i)
      if (const TypeInfo* type = o.componentAt(i).typeInfo(); type && type->maxPerFile > 0)
        if (++perType[type] > type->maxPerFile)
          ctx.fail("the file asks for more than " + std::to_string(type->maxPerFile) + " " + type->name + " components");
    for (size_t i = 0; i < o.childCount(); ++i) addTree(o.child(i), ctx);
  }
};

// Levels of objects in a tree, the object itself being one.
int treeDepth(const GameObject& o) {
  int below = 0;
  for (size_t i = 0; i < o.childCount(); ++i) below = std::max(below, treeDepth(o.child(i)));
  return below + 1;
}

// What an object's description may set, read in one pass over its keys.
enum ObjectKey { kActive, kChildren, kComponents, kName, kPosition, kRotation, kScale, kTag, kTemplate, kObjectKeyCount };

struct ObjectKeys {
  const Json* value[kObjectKeyCount] = {};
  const std::string* unknown = nullptr;  // the first key that is none of them

  explicit ObjectKeys(const Json& j) {
    struct Key {
      std::string_view name;
      ObjectKey key;
    };
    static constexpr Key kKeys[] = {{"active", kActive},     {"children", kChildren}, {"components", kComponents},
                                    {"name", kName},         {"position", kPosition}, {"rotation", kRotation},
                                    {"scale", kScale},       {"tag", kTag},           {"template", kTemplate}};
    static_assert(std::is_sorted(std::begin(kKeys), std::end(kKeys), [](const Key& a, const Key& b) { return a.name < b.name; }));
    size_t cursor = 0;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (const Key* k = detail::nextByName(kKeys, it.key(), cursor))
        value[k->key] = &it.value();
      else if (!unknown)
        unknown = &it.key();
    }
  }
  const Json* operator[](ObjectKey k) const { return value[k]; }
};

// `depth` is the level of the object being built, 1 for a root.
std::unique_ptr<GameObject> buildObject(const Json& j, LoadContext& ctx, const std::string& parentPath, int depth,
                                        TemplateLibrary* templates, Log& log, FileCounts& counts) {
  ctx.at(parentPath.empty() ? "(root)" : parentPath + "/?");
  if (!j.is_object()) ctx.fail("expected an object description");
  const ObjectKeys keys(j);
  std::string name = "GameObject";
  if (const Json* n = keys[kName]) {
    if (!n->is_string()) ctx.fail("'name' must be a text");
    name = n->get<std::string>();
  }
  if (depth == 1) ctx.willAddRoot(name);
  std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  ctx.at(path);
  if (keys.unknown) ctx.fail("unknown key '" + *keys.unknown + "'");

  std::unique_ptr<GameObject> o;
  if (keys[kTemplate]) {
    if (!templates) ctx.fail("templates cannot be used here");
    const Json& t = *keys[kTemplate];
    if (!t.is_string() || t.get<std::string>().empty() || t.get<std::string>()[0] != '@') ctx.fail("'template' must be a text like \"@cars/sedan\"");
    std::string tname = t.get<std::string>().substr(1);
    try {
      o = ctx.registry().cloneTree(templates->get(tname), log);
    } catch (const ContentError& e) {
      ctx.fail("template '" + tname + "' failed to load: " + e.what());
    }
    ctx.at(path);
    if (depth - 1 + treeDepth(*o) > kMaxObjectDepth)
      ctx.fail("template '" + tname + "' puts objects more than " + std::to_string(kMaxObjectDepth) + " levels deep");
    counts.addTree(*o, ctx);
    if (keys[kName]) o->setName(name);
  } else {
    o = std::make_unique<GameObject>(name);
    counts.addObject(ctx);
  }

  auto loadVec = [&](const char* key, const Json& value, Vec3& out) {
    ctx.atField(key);
    FieldCodec<Vec3>::load(out, value, ctx);
    ctx.atField({});
  };
  if (const Json* tag = keys[kTag]) {
    if (!tag->is_string()) ctx.fail("'tag' must be a text");
    o->setTag(tag->get<std::string>());
  }
  if (const Json* active = keys[kActive]) {
    if (!active->is_boolean()) ctx.fail("'active' must be true or false");
    o->SetActive(active->get<bool>());
  }
  if (const Json* position = keys[kPosition]) {
    Vec3 p;
    loadVec("position", *position, p);
    o->transform().setLocalPosition(p);
  }
  if (const Json* rotation = keys[kRotation]) {
    Vec3 e;
    loadVec("rotation", *rotation, e);
    o->transform().setLocalRotation(eulerDegrees(e));
  }
  if (const Json* scale = keys[kScale]) {
    Vec3 s;
    loadVec("scale", *scale, s);
    o->transform().setLocalScale(s);
  }

  if (const Json* components = keys[kComponents]) {
    const Json& list = *components;
    if (!list.is_array()) ctx.fail("'components' must be a list");
    for (const Json& cj : list) {
      ctx.at(path);
      const auto typeKey = cj.is_object() ? cj.find("type") : cj.end();
      if (typeKey == cj.end() || !typeKey->is_string()) ctx.fail("each component needs a \"type\" text");
      const std::string& type = typeKey->get_ref<const std::string&>();
      const TypeInfo* info = ctx.registry().find(type);
      if (!info) ctx.fail("unknown component type '" + type + "'");
      ctx.at(path, type);
      if (!info->create) ctx.fail("this component type cannot be made from a file");
      counts.addComponent(*o, *info, ctx);
      std::unique_ptr<Component> c = info->create();
      size_t cursor = 0;
      for (auto it = cj.begin(); it != cj.end(); ++it) {
        const std::string& key = it.key();
        const FieldInfo* f = detail::nextByName(info->fields, key, cursor);
        if (!f && key == "type") continue;
        const Json& value = it.value();
        ctx.atField(key);
        if (!f && key == "enabled") {
          if (!value.is_boolean()) ctx.fail("expected true or false");
          c->setEnabled(value.get<bool>());
          continue;
        }
        if (!f) ctx.fail("unknown field");
        if (nestedDeeperThan(value, kMaxValueDepth))
          ctx.fail("the value is nested more than " + std::to_string(kMaxValueDepth) + " levels deep");
        f->load(*c, value, ctx);
      }
      o->attach(std::move(c), info->hooks, info);
    }
  }

  if (const Json* children = keys[kChildren]) {
    ctx.at(path);
    const Json& list = *children;
    if (!list.is_array()) ctx.fail("'children' must be a list");
    if (!list.empty() && depth >= kMaxObjectDepth)
      ctx.fail("objects are nested more than " + std::to_string(kMaxObjectDepth) + " levels deep");
    for (const Json& cj : list) o->adoptChild(buildObject(cj, ctx, path, depth + 1, templates, log, counts));
  }
  return o;
}

}  // namespace

void buildScene(const Json& document, Scene& scene, World& world, const std::string& file) {
  LoadContext ctx(&world, world.registry(), &world.templates(), file);
  if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array())
    ctx.fail("a scene file needs an \"objects\" list");
  std::vector<std::unique_ptr<GameObject>> roots;
  FileCounts counts;
  ctx.expectRoots(std::min(document["objects"].size(), kMaxObjectsPerFile));  // more fail as they are counted
  for (const Json& j : document["objects"]) {
    roots.push_back(buildObject(j, ctx, "", 1, &world.templates(), world.log(), counts));
    ctx.addRoot(roots.back().get());
  }
  ctx.runDeferred();
  // Only a complete scene is handed over; on any failure above, the objects
  // built so far are dropped without ever having run.
  for (auto& r : roots) scene.addRoot(std::move(r));
}

const GameObject* TemplateLibrary::find(std::string_view name) {
  try {
    return &get(name);
  } catch (const ContentError&) {
    return nullptr;
  }
}

const GameObject& TemplateLibrary::get(std::string_view name) {
  auto it = loaded_.find(std::string(name));
  if (it != loaded_.end()) return *it->second;
  std::string key(name);
  if (key.find("..") != std::string::npos) throw ContentError("template '" + key + "': the name must stay inside the content folder");
  for (auto& l : loading_)
    if (l == key) throw ContentError("template '" + key + "' includes itself");
  std::string file = root_ + "/" + key + ".json";
  loading_.push_back(key);
  struct Pop {
    std::vector<std::string>& v;
    ~Pop() { v.pop_back(); }
  } pop{loading_};
  Json doc = readJsonFile(file);
  LoadContext ctx(world_, registry_, this, file);
  if (!doc.is_object() || !doc.contains("object")) ctx.fail("a template file needs an \"object\"");
  Log fallback;
  FileCounts counts;
  auto root = buildObject(doc["object"], ctx, "", 1, this, world_ ? world_->log() : fallback, counts);
  ctx.setRoots({root.get()});
  ctx.runDeferred();
  return add(key, std::move(root));
}

// References handed out stay valid as the map grows, because the objects live on the heap. Adding
// under a name already in use destroys the earlier object, and references to it with it.
const GameObject& TemplateLibrary::add(std::string name, std::unique_ptr<GameObject> object) {
  auto& slot = loaded_[std::move(name)];
  slot = std::move(object);
  return *slot;
}

}  // namespace platform
