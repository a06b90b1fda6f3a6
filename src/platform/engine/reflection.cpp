/*
 * Reads JSON values into the fields of components and plain structs, resolves references written
 * as paths, and finds, calls and copies component types at run time. The loaders check a value
 * before they store it and report a bad one through LoadContext::fail, which throws with the file,
 * object, component and field set by at and atField. A reference that cannot be resolved yet is
 * queued with that position, so runDeferred has to run once the file's objects exist. Root names
 * are looked up in a hash table that is built at the first lookup and kept up to date by addRoot.
 * The registry finds types by name or by C++ type, and its calls and tree copies work from the
 * functions stored in each type's entry.
 */
#include "platform/engine/reflection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/engine/content.h"
#include "platform/engine/guard.h"
#include "platform/core/log.h"
#include "platform/engine/world.h"

namespace platform {

// std::visit picks the overload by the type held. A new pointer alternative needs its own overload
// here, since a pointer would otherwise convert to bool and be described as "true" or "false".
std::string Arg::describe() const {
  struct V {
    std::string operator()(std::monostate) const { return "nothing"; }
    std::string operator()(int v) const { return "the integer " + std::to_string(v); }
    std::string operator()(float v) const { return "the number " + std::to_string(v); }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(const std::string& v) const { return "the text \"" + v + "\""; }
    std::string operator()(GameObject* v) const { return v ? "the object '" + v->path() + "'" : "no object"; }
    std::string operator()(Component* v) const { return v ? "a component of '" + v->gameObject().path() + "'" : "no component"; }
  };
  return std::visit(V{}, value);
}

const char* toString(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "an integer";
    case ArgKind::Float: return "a number";
    case ArgKind::Bool: return "true or false";
    case ArgKind::String: return "a text";
    case ArgKind::Object: return "an object";
    case ArgKind::Component: return "a component";
  }
  return "?";
}

namespace {
// 0.5, -3, 1e+06: as a designer wrote it, without trailing zeros.
std::string shortNumber(double v) {
  char buffer[32];
  // %g keeps six significant digits, so 0.5 stays "0.5" but 1234567 becomes "1.23457e+06".
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}
}  // namespace

// An infinite end counts as not declared, so between(0, 1) names both ends while atLeast(0) names
// one.
std::string Range::describe() const {
  const bool bounded = std::isfinite(most);
  if (std::isfinite(least) && bounded)
    return aboveLeast ? "above " + shortNumber(least) + " and at most " + shortNumber(most)
                      : "from " + shortNumber(least) + " to " + shortNumber(most);
  if (bounded) return "at most " + shortNumber(most);
  return (aboveLeast ? "above " : "at least ") + shortNumber(least);
}

namespace detail {
void loadBool(bool& out, const Json& j, LoadContext& c) {
  if (j.is_boolean()) {
    out = j.get<bool>();
    return;
  }
  // The whole numbers 0 and 1 also count as booleans; 2 and 1.0 are refused.
  if (j.is_number_integer() && (j == 0 || j == 1)) {
    out = j != 0;
    return;
  }
  c.fail("expected true or false");
}

int64_t loadInteger(const Json& j, LoadContext& c, int64_t lo, int64_t hi) {
  auto range = [&] { return " from " + std::to_string(lo) + " to " + std::to_string(hi); };
  if (j.is_number_unsigned()) {
    uint64_t v = j.get<uint64_t>();
    // This branch tests the upper end alone, as the value cannot be negative, so lo must be zero
    // or less. Comparing as unsigned comes before the cast, because a value above the int64_t
    // maximum would turn negative.
    if (v > static_cast<uint64_t>(hi)) c.fail("the integer " + std::to_string(v) + " is out of range (expected a whole number" + range() + ")");
    return static_cast<int64_t>(v);
  }
  if (j.is_number_integer()) {
    int64_t v = j.get<int64_t>();
    if (v < lo || v > hi) c.fail("the integer " + std::to_string(v) + " is out of range (expected a whole number" + range() + ")");
    return v;
  }
  c.fail("expected an integer");
}

uint64_t loadUnsigned(const Json& j, LoadContext& c, uint64_t hi) {
  auto range = [&] { return " from 0 to " + std::to_string(hi); };
  if (j.is_number_unsigned()) {
    uint64_t v = j.get<uint64_t>();
    if (v > hi) c.fail("the integer " + std::to_string(v) + " is out of range (expected a whole number" + range() + ")");
    return v;
  }
  // The JSON parser stores a whole number without a minus sign as unsigned, so a signed one read
  // from a file is negative and is reported as out of range, not as the wrong type.
  if (j.is_number_integer()) c.fail("the integer " + std::to_string(j.get<int64_t>()) + " is out of range (expected a whole number" + range() + ")");
  c.fail("expected an integer");
}

double loadNumber(const Json& j, LoadContext& c, double hi) {
  if (!j.is_number()) c.fail("expected a number");
  double v = j.get<double>();
  // The caller passes the limit of the type it will store into. For a float field, 1e39 is a valid
  // double but is refused here, before the narrowing cast.
  if (!std::isfinite(v) || std::fabs(v) > hi) c.fail("the number " + j.dump() + " is out of range");
  return v;
}

void loadString(std::string& out, const Json& j, LoadContext& c) {
  if (!j.is_string()) c.fail("expected a text");
  out = j.get<std::string>();
}

// The list must have exactly n entries. They are written to consecutive floats from out, so
// callers that pass the address of x rely on the other components following it directly.
void loadFloats(float* out, int n, const Json& j, LoadContext& c) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) c.fail("expected a list of " + std::to_string(n) + " numbers");
  for (int i = 0; i < n; ++i) out[i] = static_cast<float>(loadNumber(j[static_cast<size_t>(i)], c, std::numeric_limits<float>::max()));
}

size_t listSize(const Json& j, LoadContext& c) {
  if (!j.is_array()) c.fail("expected a list");
  return j.size();
}

// The index is not checked here, so it must be below the count listSize returned.
const Json& listItem(const Json& j, size_t i) { return j[i]; }


void failOutOfRange(LoadContext& c, double value, const Range& range) {
  c.fail("the number " + shortNumber(value) + " is out of range (must be " + range.describe() + ")");
}

void failNoComponent(LoadContext& c, const GameObject& o) { c.fail("object '" + o.path() + "' has no component of the referenced type"); }

// Keys arrive in name order and the fields are sorted the same way, so one cursor moves forward
// through both. Fields the JSON leaves out keep the value they had.
void loadStruct(void* object, const StructInfo& info, const Json& j, LoadContext& c) {
  if (!j.is_object()) c.fail("must be an object of named values");
  size_t cursor = 0;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const StructField* f = nextByName(info.fields, it.key(), cursor);
    const std::string outer = c.fieldName();
    // Inside a field "wheel" the key "price" is reported as "wheel.price". The position is set
    // before the check for an unknown name, so that error names the key too.
    c.atField(outer.empty() ? it.key() : outer + "." + it.key());
    if (!f) c.fail("unknown field");
    f->load(object, it.value(), c);
    // Put back after each key, or the next one would be appended to this one, as in
    // "wheel.price.radius".
    c.atField(outer);
  }
}

// The log belongs to the world, so for a component whose object is in no world nothing is
// reported.
void reportBadArg(const Component& c, const std::string& op, ArgKind expected, const Arg& got) {
  if (World* w = c.gameObject().world())
    w->log().error("'" + op + "' on '" + c.gameObject().path() + "' expects " + toString(expected) + ", got " + got.describe());
}
}  // namespace detail

// LoadContext ----------------------------------------------------------------

GameObject* LoadContext::resolveObject(const Json& value) { return resolvePath(referencePath(value)); }

// An empty path means no object and gives null. A leading '@' asks the template library, so
// "@cars/sedan" looks up "cars/sedan"; other paths start at a root. A path that leads nowhere
// fails instead of giving null.
GameObject* LoadContext::resolvePath(std::string_view path) {
  if (path.empty()) return nullptr;
  if (path[0] == '@') {
    if (!templates_) fail("templates cannot be referenced here");
    try {
      return const_cast<GameObject*>(&templates_->get(path.substr(1)));
    } catch (const ContentError& e) {
      // The template's own error is wrapped in a new one, so the message shows both where the
      // reference stands and what broke in the template.
      fail("template '" + std::string(path.substr(1)) + "' failed to load: " + e.what());
    }
  }
  if (GameObject* hit = findPath(path)) return hit;
  fail("no object at '" + std::string(path) + "'");
}

GameObject* LoadContext::findPath(std::string_view path) {
  // A built table has at least 16 slots, so an empty one means it has not been built since the
  // roots were last set.
  if (rootTable_.empty()) buildRootTable();
  size_t slash = path.find('/');
  const RootSlot* named = findRoot(path.substr(0, slash));
  if (!named) return nullptr;
  // A path without a slash names a root itself; where several share the name, the first in file
  // order is taken.
  if (slash == std::string_view::npos) return roots_[named->index];
  // Roots may share a name: try them in file order.
  for (uint32_t i = named->index; i != UINT32_MAX; i = nextSameName_[i])
    if (GameObject* hit = roots_[i]->find(path.substr(slash + 1))) return hit;
  return nullptr;
}

namespace {
uint32_t nameHash(std::string_view name) {
  const size_t h = std::hash<std::string_view>{}(name);
  // Folds the upper half of the hash into the lower, so both influence the 32 bits that are kept.
  return static_cast<uint32_t>(h ^ (h >> 32));
}
}  // namespace

void LoadContext::buildRootTable() {
  // The capacity is a power of two, so a mask can replace the modulo, and at least twice the
  // number of roots. For 100 expected roots it doubles from 16 up to 256. The free slots are what
  // end a probe for an unknown name.
  size_t capacity = 16;
  while (capacity < std::max(expected_, roots_.size()) * 2) capacity *= 2;
  rootTable_.assign(capacity, RootSlot{});
  nextSameName_.reserve(expected_);
  lastSameName_.reserve(expected_);
  nextSameName_.assign(roots_.size(), UINT32_MAX);
  lastSameName_.assign(roots_.size(), UINT32_MAX);
  for (size_t i = 0; i < roots_.size(); ++i) insertRoot(i);
}

void LoadContext::growRootTable() {
  // After the swap rootTable_ is the empty table of twice the size and old holds the filled slots.
  // The chains of equal names go by root index, not by slot, so they stay valid.
  std::vector<RootSlot> old(rootTable_.size() * 2);
  old.swap(rootTable_);
  for (const RootSlot& slot : old)
    if (slot.index != UINT32_MAX) placeRoot(slot);
}

// Compares no names: the slots being moved already stand for different names, so the first free
// one is right. It needs at least one free slot to end.
void LoadContext::placeRoot(RootSlot slot) {
  const size_t mask = rootTable_.size() - 1;
  size_t at = slot.hash & mask;
  while (rootTable_[at].index != UINT32_MAX) at = (at + 1) & mask;
  rootTable_[at] = slot;
}

// Only the first root of a name takes a slot; later ones are chained behind it. If roots 0, 2 and
// 3 share a name, the slot keeps 0, nextSameName_ leads 0 to 2 to 3, and lastSameName_[0] moves
// from 0 to 2 to 3, so appending needs no walk along the chain.
void LoadContext::insertRoot(size_t i) {
  const std::string& name = roots_[i]->name();
  const uint32_t h = nameHash(name);
  const size_t mask = rootTable_.size() - 1;
  for (size_t at = h & mask;; at = (at + 1) & mask) {
    RootSlot& slot = rootTable_[at];
    if (slot.index == UINT32_MAX) {
      slot = RootSlot{h, static_cast<uint32_t>(i)};
      lastSameName_[i] = static_cast<uint32_t>(i);
      return;
    }
    if (slot.hash == h && roots_[slot.index]->name() == name) {
      nextSameName_[lastSameName_[slot.index]] = static_cast<uint32_t>(i);
      lastSameName_[slot.index] = static_cast<uint32_t>(i);
      return;
    }
  }
}

void LoadContext::addRoot(GameObject* root) {
  roots_.push_back(root);
  if (rootTable_.empty()) return;  // built on first use
  nextSameName_.push_back(UINT32_MAX);
  lastSameName_.push_back(UINT32_MAX);
  // Growing comes before inserting, to keep at least half the slots free. With 16 slots the ninth
  // root makes 18 > 16 and the table doubles to 32.
  if (roots_.size() * 2 > rootTable_.size()) growRootTable();
  insertRoot(roots_.size() - 1);
}

// Just a hint to the processor: nothing is changed, and the root must still be passed to addRoot.
void LoadContext::willAddRoot(std::string_view name) const {
  if (!rootTable_.empty()) __builtin_prefetch(&rootTable_[nameHash(name) & (rootTable_.size() - 1)]);
}

// The table must have been built, since the mask of an empty one is meaningless; findPath sees to
// that first.
const LoadContext::RootSlot* LoadContext::findRoot(std::string_view name) const {
  const size_t mask = rootTable_.size() - 1;
  const uint32_t h = nameHash(name);
  for (size_t at = h & mask;; at = (at + 1) & mask) {
    const RootSlot& slot = rootTable_[at];
    if (slot.index == UINT32_MAX) return nullptr;
    if (slot.hash == h && roots_[slot.index]->name() == name) return &slot;
  }
}

// Stores the current object and component at the first deferral after at() and returns the same
// index until at() is called again. While runDeferred runs, here_ is the origin of the running
// work, so anything that work defers inherits it.
size_t LoadContext::here() const {
  if (here_ == kNowhere) {
    wheres_.push_back(Where{object_, component_});
    here_ = wheres_.size() - 1;
  }
  return here_;
}

void LoadContext::defer(std::function<void()> fixup) { deferred_.push_back(Deferred{here(), field_, std::move(fixup), {}, {}}); }

// Null and an empty text both give an empty path. get_ref is used because the view must point into
// the JSON value; a copy made here would be gone on return.
std::string_view LoadContext::referencePath(const Json& value) const {
  if (value.is_null()) return {};
  if (!value.is_string()) fail("expected a reference (a path text or null)");
  return value.get_ref<const std::string&>();
}

// The slot is written either at once or in runDeferred, so the field must stay at the same address
// until then.
void LoadContext::deferReference(const Json& value, Ref<GameObject>* slot) {
  const std::string_view path = referencePath(value);
  // A root made earlier in the file (or an object in one) is there already.
  if (!path.empty() && path[0] != '@' && !roots_.empty())
    if (GameObject* hit = findPath(path)) {
      *slot = hit;
      return;
    }
  // Null, template references and paths not found yet wait here. The path is copied because the
  // JSON value may be gone by the time it is resolved.
  references_.push_back(ObjectReference{here(), slot, field_, std::string(path)});
}

void LoadContext::deferReference(const Json& value, std::function<void(GameObject*)> assign) {
  deferred_.push_back(Deferred{here(), field_, {}, std::move(assign), std::string(referencePath(value))});
}

void LoadContext::runDeferred() {
  // Each fixup reports errors at the field it came from.
  for (ObjectReference& r : references_) {
    here_ = r.where;
    field_ = std::move(r.field);
    *r.slot = resolvePath(r.path);
  }
  // The plain object references are all set by now, so the work below can rely on them.
  references_.clear();
  // Goes by index and moves each entry out before running it, since a fixup may defer more work.
  // That can reallocate the vector, and the added entries are then run by this same loop.
  for (size_t i = 0; i < deferred_.size(); ++i) {
    Deferred d = std::move(deferred_[i]);
    here_ = d.where;  // where() reads the object and component from it
    field_ = std::move(d.field);
    if (d.fn)
      d.fn();
    else
      d.assign(resolvePath(d.path));
  }
  deferred_.clear();
}

// Forgets the stored position, so the next deferral records the new object and component.
void LoadContext::at(std::string objectPath, std::string component, std::string field) {
  object_ = std::move(objectPath);
  component_ = std::move(component);
  field_ = std::move(field);
  here_ = kNowhere;
}

std::string LoadContext::where() const {
  const std::string& object = here_ != kNowhere ? wheres_[here_].object : object_;
  const std::string& component = here_ != kNowhere ? wheres_[here_].component : component_;
  std::string w = file_;
  if (!object.empty()) w += ": object '" + object + "'";
  if (!component.empty()) w += ", component '" + component + "'";
  if (!field_.empty()) w += ", field '" + field_ + "'";
  return w;
}

// Always throws, which is why loaders such as loadInteger can end on a call to it without
// returning a value.
void LoadContext::fail(const std::string& message) const { throw ContentError(where() + ": " + message); }

// TypeInfo / TypeRegistry ----------------------------------------------------

const FieldInfo* TypeInfo::field(std::string_view n) const {
  // The binary search relies on the fields being sorted by name, as insertByName keeps them.
  auto at = std::lower_bound(fields.begin(), fields.end(), n, [](const FieldInfo& f, std::string_view name) { return f.name < name; });
  return at != fields.end() && at->name == n ? &*at : nullptr;
}

const char* toString(RpcFrom from) {
  switch (from) {
    case RpcFrom::Nobody: return "nobody";
    case RpcFrom::Room: return "any player of the room";
    case RpcFrom::Master: return "the master client";
    case RpcFrom::Owner: return "the view's owner";
  }
  return "nobody";
}

const OpInfo* TypeInfo::op(std::string_view n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

// If no operation of this name fits, the first one with the name is returned anyway. An operation
// that needs an argument but is called without one then reports what it expected, and one that
// takes none ignores what it is given.
const OpInfo* TypeInfo::op(std::string_view n, bool withArgument) const {
  for (auto& o : ops)
    if (o.name == n && (o.kind != ArgKind::None) == withArgument) return &o;
  return op(n);
}

TypeRegistry::TypeRegistry() = default;
TypeRegistry::~TypeRegistry() = default;

// The maps hold plain pointers into the entries that types_ owns. Each entry is a separate
// allocation, so these stay valid as types_ grows. A second type under the same name takes over
// the lookup by name.
TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
  TypeInfo& ref = *info;
  byName_[ref.name] = &ref;
  byType_[ref.type] = &ref;
  types_.push_back(std::move(info));
  return ref;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// The lookup uses the object's actual class, so a class derived from a registered one is not found
// unless it is registered itself.
const TypeInfo* TypeRegistry::typeOf(const Component& c) const {
  if (c.typeInfo()) return c.typeInfo();
  const TypeInfo* t = find(std::type_index(typeid(c)));
  c.type_ = t;  // found once, kept
  return t;
}

const OpInfo* TypeRegistry::findOp(const Component& c, std::string_view op, const Arg& arg) const {
  const TypeInfo* t = typeOf(c);
  return t ? t->op(op, !arg.empty()) : nullptr;
}

// Inside a world the operation runs through guarded, which gets the world's log and decides the
// result. Without a world it runs directly, exceptions reach the caller, and the result is true
// even if the argument could not be converted.
bool TypeRegistry::call(Component& c, std::string_view op, const Arg& arg) const {
  const OpInfo* info = findOp(c, op, arg);
  if (!info) {
    if (World* w = c.gameObject().world()) w->log().error("'" + c.gameObject().path() + "' has no operation '" + std::string(op) + "'");
    return false;
  }
  if (World* w = c.gameObject().world()) return guarded(w->log(), &c, info->name, [&] { info->call(c, arg); });
  info->call(c, arg);
  return true;
}

// Works in two passes: first the whole tree is copied while map records which copy belongs to
// which original, then the references are moved over. One pass would not do, as a reference may
// point to an object that is copied later.
std::unique_ptr<GameObject> TypeRegistry::cloneTree(const GameObject& original, Log& log) const {
  RefMap map;
  std::vector<std::pair<Component*, const TypeInfo*>> made;
  std::function<std::unique_ptr<GameObject>(const GameObject&)> copy = [&](const GameObject& src) {
    auto dst = std::make_unique<GameObject>(src.name());
    dst->setTag(src.tag());
    dst->SetActive(src.activeSelf());
    dst->transform().setLocalPosition(src.transform().localPosition());
    dst->transform().setLocalRotation(src.transform().localRotation());
    dst->transform().setLocalScale(src.transform().localScale());
    map.add(&src, dst.get());
    for (size_t i = 0; i < src.componentCount(); ++i) {
      const Component& c = src.componentAt(i);
      if (c.destroyed()) continue;
      const TypeInfo* t = typeOf(c);
      if (!t || !t->clone) {
        log.error("A component of '" + src.path() + "' cannot be copied: its type is not registered as copyable");
        continue;
      }
      std::unique_ptr<Component> cc = t->clone(c);
      Component* raw = cc.get();
      // The dynamic_cast to void gives the address of the complete object, the key
      // RefMap::component looks up. A base class pointer may hold a different address for the same
      // component.
      map.add(dynamic_cast<const void*>(&c), dynamic_cast<void*>(raw));
      dst->attach(std::move(cc), t->hooks, t);
      made.emplace_back(raw, t);
    }
    return dst;
  };
  std::function<void(const GameObject&, GameObject&)> copyChildren = [&](const GameObject& src, GameObject& dst) {
    for (size_t i = 0; i < src.childCount(); ++i) {
      const GameObject& ch = src.child(i);
      if (ch.destroying()) continue;
      auto c = copy(ch);
      // Taken before the move; the object itself stays where it is when its ownership passes to
      // the parent.
      GameObject& ref = *c;
      dst.adoptChild(std::move(c));
      copyChildren(ch, ref);
    }
  };
  auto root = copy(original);
  copyChildren(original, *root);
  // A reference whose target has no entry in map, such as an object outside the tree, keeps
  // pointing to the original.
  for (auto& [c, t] : made)
    for (auto& f : t->fields)
      if (f.remap) f.remap(*c, map);
  return root;
}

}  // namespace platform
