#pragma once
// One registry of behaviour types. Each behaviour declares once, in a
// static `reflect` function, the fields a scene file may set and the
// operations that buttons and messages may call by name:
//
//   static void reflect(Reflect<Lamp>& r) {
//     r.field("Brightness", &Lamp::brightness)
//      .field("Bulb", &Lamp::bulb)          // a reference: a path in the file
//      .op("SetOn", &Lamp::SetOn);          // callable with one argument
//   }
//   registry.add<Lamp>("Lamp");
//
// The same declarations load scene files, copy templates (references that
// point inside the copied tree are moved into the copy) and deliver
// messages and button clicks.

#include <algorithm>
#include <functional>
#include <memory>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/core/math.h"

namespace platform {

using Json = nlohmann::json;
class TemplateLibrary;
class TypeRegistry;
class World;

// The one argument of an operation called by name.
struct Arg {
  std::variant<std::monostate, int, float, bool, std::string, GameObject*, Component*> value;
  Arg() = default;
  Arg(int v) : value(v) {}
  Arg(float v) : value(v) {}
  Arg(double v) : value(static_cast<float>(v)) {}
  Arg(bool v) : value(v) {}
  Arg(const char* v) : value(std::string(v)) {}
  Arg(std::string v) : value(std::move(v)) {}
  Arg(GameObject* v) : value(v) {}
  Arg(Component* v) : value(v) {}
  bool empty() const { return std::holds_alternative<std::monostate>(value); }
  std::string describe() const;
};

enum class ArgKind { None, Int, Float, Bool, String, Object, Component };
const char* toString(ArgKind kind);

// A broken content file: the message names the file, object and field.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a value is being loaded from, for references and error messages.
class LoadContext {
 public:
  LoadContext(World* world, TypeRegistry& registry, TemplateLibrary* templates, std::string file)
      : world_(world), registry_(registry), templates_(templates), file_(std::move(file)) {}

  TypeRegistry& registry() const { return registry_; }
  World* world() const { return world_; }
  const std::string& file() const { return file_; }

  // The objects paths are resolved against (the file's roots).
  void setRoots(std::vector<GameObject*> roots) {
    roots_ = std::move(roots);
    rootTable_.clear();
    nextSameName_.clear();
    lastSameName_.clear();
  }
  // One more root, as soon as it is complete: a reference to it from later
  // in the file is then resolved on the spot instead of after the file.
  void addRoot(GameObject* root);
  // The file will add about n roots: the table of roots is sized for them once.
  void expectRoots(size_t n) {
    expected_ = n;
    roots_.reserve(n);
  }
  // A root named `name` is being built: its slot in the table of roots is
  // fetched meanwhile, since a large file's table does not stay in the cache.
  void willAddRoot(std::string_view name) const;
  // A path from one of the file's roots ("Canvas/Panel"), a template
  // ("@cars/sedan"), or null for none. Fails on a dangling reference.
  GameObject* resolveObject(const Json& value);
  // Work that must wait until every object of the file exists.
  void defer(std::function<void()> fixup);
  // A reference resolved once every object exists, then handed to `assign`.
  void deferReference(const Json& value, std::function<void(GameObject*)> assign);
  void deferReference(const Json& value, Ref<GameObject>* slot);
  void runDeferred();

  // Error context, narrowed as loading walks down.
  void at(std::string objectPath, std::string component = {}, std::string field = {});
  void atField(std::string field) { field_ = std::move(field); }
  const std::string& fieldName() const { return field_; }
  [[noreturn]] void fail(const std::string& message) const;
  std::string where() const;

 private:
  World* world_;
  TypeRegistry& registry_;
  TemplateLibrary* templates_;
  // Where a deferred piece of work came from, shared by everything one
  // component defers, so a scene of many references stays cheap to load.
  struct Where {
    std::string object, component;
  };
  struct Deferred {
    size_t where;  // in wheres_
    std::string field;
    std::function<void()> fn;                  // general work, or
    std::function<void(GameObject*)> assign;   // a reference to resolve into assign
    std::string path;                          // (its path, "" for none)
  };
  // An object reference straight into its field: most of a file's
  // references, so kept lean and resolved in one pass before other work.
  struct ObjectReference {
    size_t where;  // in wheres_
    Ref<GameObject>* slot;
    std::string field, path;
  };
  std::vector<ObjectReference> references_;
  static constexpr size_t kNowhere = SIZE_MAX;
  size_t here() const;
  std::string_view referencePath(const Json& value) const;  // "" for null; lives as long as the value
  GameObject* resolvePath(std::string_view path);

  std::string file_, object_, component_, field_;
  mutable std::vector<Where> wheres_;
  mutable size_t here_ = kNowhere;  // in wheres_: where the deferred work now running came from
  std::vector<GameObject*> roots_;
  // The first root of each name, by open addressing on the name's hash,
  // built on first use: a slot holds the hash beside the root's index, so a
  // probe reads a root's name only when the hashes match, and the table
  // grows without reading any name again.
  struct RootSlot {
    uint32_t hash = 0;
    uint32_t index = UINT32_MAX;  // UINT32_MAX: empty
  };
  std::vector<RootSlot> rootTable_;
  size_t expected_ = 0;
  std::vector<uint32_t> lastSameName_;  // by the first root of a name: the last root of that name
  void buildRootTable();
  void growRootTable();
  void placeRoot(RootSlot slot);  // in the first free slot from its hash
  void insertRoot(size_t index);
  const RootSlot* findRoot(std::string_view name) const;
  GameObject* findPath(std::string_view path);  // a path from a root; null if there is none
  std::vector<uint32_t> nextSameName_;  // the next root of the same name, in file order (UINT32_MAX: none)
  std::vector<Deferred> deferred_;
};

// Maps objects and components of an original tree to their copies.
class RefMap {
 public:
  void add(const void* from, void* to) { map_[from] = to; }
  bool empty() const { return map_.empty(); }
  template <class T>
  T* operator()(T* p) const {
    if (!p) return p;
    auto it = map_.find(static_cast<const void*>(p));
    return it == map_.end() ? p : static_cast<T*>(it->second);
  }
  // Components are mapped by their most-derived address.
  template <class T>
  T* component(T* p) const {
    if (!p) return p;
    auto it = map_.find(dynamic_cast<const void*>(static_cast<const Component*>(p)));
    if (it == map_.end()) return p;
    return dynamic_cast<T*>(static_cast<Component*>(it->second));
  }

 private:
  std::unordered_map<const void*, void*> map_;
};

namespace detail {
// Field lists are kept sorted by name, as the JSON library keeps the keys of
// an object, so the keys of one object are matched in a single forward pass:
// `cursor` (0 before the first key) only moves on. Null for a name not listed.
template <class Sorted>
auto* nextByName(const Sorted& sorted, std::string_view key, size_t& cursor) {
  for (; cursor < std::size(sorted); ++cursor) {
    const int order = std::string_view(sorted[cursor].name).compare(key);
    if (order == 0) return &sorted[cursor++];
    if (order > 0) break;
  }
  return static_cast<decltype(&sorted[0])>(nullptr);
}
// Adds in name order; a name given twice is found as first given.
template <class Entry>
void insertByName(std::vector<Entry>& sorted, Entry entry) {
  auto at = std::upper_bound(sorted.begin(), sorted.end(), entry.name, [](const std::string& name, const Entry& e) { return name < e.name; });
  sorted.insert(at, std::move(entry));
}
}  // namespace detail

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const Json&, LoadContext&)> load;
  std::function<void(Component&, const RefMap&)> remap;  // empty for plain values
};

// Who may run an operation by a remote call. Nobody: it is not callable
// from the network at all (buttons, messages and scene bindings only).
// Room: any player of the room; Master: the room's master client; Owner:
// the player who owns the call's network view (the master for a view of
// the scene or of the room).
enum class RpcFrom : uint8_t { Nobody, Room, Master, Owner };
const char* toString(RpcFrom from);

struct OpInfo {
  std::string name;
  ArgKind kind = ArgKind::None;
  std::function<void(Component&, const Arg&)> call;
  RpcFrom remote = RpcFrom::Nobody;
};

struct TypeInfo {
  std::string name;
  std::type_index type = std::type_index(typeid(void));
  uint8_t hooks = 0;
  std::function<std::unique_ptr<Component>()> create;
  std::function<std::unique_ptr<Component>(const Component&)> clone;
  std::vector<FieldInfo> fields;  // sorted by name
  std::vector<OpInfo> ops;
  // What one content file may ask for, declared by the type as
  //   static constexpr bool kOnePerObject = true;  (a second one on an object is refused)
  //   static constexpr int kMaxPerFile = 64;       (more in one file, its templates included, is refused)
  bool onePerObject = false;
  int maxPerFile = 0;  // 0: no limit

  const FieldInfo* field(std::string_view n) const;
  // The operation named n. A name may be declared twice, once without and
  // once with an argument (SpawnCar() and SpawnCar(int)); `withArgument`
  // picks between the two.
  const OpInfo* op(std::string_view n) const;
  const OpInfo* op(std::string_view n, bool withArgument) const;
};

// ---------------------------------------------------------------------------
// Field codecs: how a field type is read from JSON and moved into a copy.
// Values are read by the non-template readers below (reflection.cpp), so a
// behaviour header never needs the JSON library. A type of the game's own
// can take part in two ways:
//   - a plain data struct lists its fields once, like a behaviour does:
//       static void fields(Fields<Wheel>& f) { f.field("price", &Wheel::price); }
//   - or it reads itself: static void loadField(T&, const Json&, LoadContext&);
//     and, if it holds references, static void remapField(T&, const RefMap&).
// References are Ref<GameObject> or Ref<SomeComponent>; raw pointers are
// refused, since they would dangle once their target is destroyed.
//
// A number field may declare the values that make sense for it beside it:
//   r.field("maxEngineTorque", &Car::maxEngineTorque, atLeast(0))
//   f.field("volume", &Music::volume, between(0, 1))
// A value of the right type outside them refuses the file as a wrong type
// does, naming the file, object and field (each element of a list is held
// to it).

template <class T>
class Fields;

struct Range {
  double least = -std::numeric_limits<double>::infinity();
  double most = std::numeric_limits<double>::infinity();
  bool aboveLeast = false;  // the least value itself is refused

  bool contains(double v) const { return (aboveLeast ? v > least : v >= least) && v <= most; }
  std::string describe() const;  // "at least 0", "above 0", "from 0 to 1", "above 0 and at most 5"
};
constexpr Range atLeast(double least) { return Range{least, std::numeric_limits<double>::infinity(), false}; }
constexpr Range above(double least) { return Range{least, std::numeric_limits<double>::infinity(), true}; }
constexpr Range between(double least, double most) { return Range{least, most, false}; }
constexpr Range aboveUpTo(double least, double most) { return Range{least, most, true}; }

namespace detail {
template <class T>
concept HasLoadField = requires(T& t, const Json& j, LoadContext& c) { T::loadField(t, j, c); };
template <class T>
concept HasRemapField = requires(T& t, const RefMap& m) { T::remapField(t, m); };
template <class T>
concept HasFields = requires(Fields<T>& f) { T::fields(f); };
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

void loadBool(bool& out, const Json& j, LoadContext& c);
// Whole numbers in [lo, hi]; anything else (a fraction, out of range) fails naming the field.
int64_t loadInteger(const Json& j, LoadContext& c, int64_t lo, int64_t hi);
uint64_t loadUnsigned(const Json& j, LoadContext& c, uint64_t hi);
// A finite number whose size fits `hi`.
double loadNumber(const Json& j, LoadContext& c, double hi);
void loadString(std::string& out, const Json& j, LoadContext& c);
void loadFloats(float* out, int n, const Json& j, LoadContext& c);
size_t listSize(const Json& j, LoadContext& c);
const Json& listItem(const Json& j, size_t i);
[[noreturn]] void failNoComponent(LoadContext& c, const GameObject& o);
[[noreturn]] void failOutOfRange(LoadContext& c, double value, const Range& range);

// Holds a loaded number (or each number of a list) to its declared range.
template <class M>
void checkRange(const M& m, const Range& range, LoadContext& c) {
  if constexpr (IsVector<M>::value) {
    for (const auto& e : m) checkRange(e, range, c);
  } else {
    static_assert(std::is_arithmetic_v<M> && !std::is_same_v<M, bool>, "a range is declared for number fields only");
    if (!range.contains(static_cast<double>(m))) failOutOfRange(c, static_cast<double>(m), range);
  }
}

// A plain data struct's fields, listed once per type.
struct StructField {
  std::string name;
  std::function<void(void*, const Json&, LoadContext&)> load;
  std::function<void(void*, const RefMap&)> remap;  // empty for plain values
};
struct StructInfo {
  std::vector<StructField> fields;  // sorted by name
  bool hasRefs = false;
};
// {"name": value, ...}: every key must be a listed field.
void loadStruct(void* object, const StructInfo& info, const Json& j, LoadContext& c);
template <class T>
const StructInfo& structInfo();
}  // namespace detail

template <class M>
struct FieldCodec {
  static_assert(!std::is_pointer_v<M>, "a reference field is a Ref<T>, not a raw pointer");

  static void load(M& m, const Json& j, LoadContext& c) {
    if constexpr (std::is_same_v<M, bool>) {
      detail::loadBool(m, j, c);
    } else if constexpr (std::is_integral_v<M> && std::is_signed_v<M>) {
      m = static_cast<M>(detail::loadInteger(j, c, std::numeric_limits<M>::min(), std::numeric_limits<M>::max()));
    } else if constexpr (std::is_integral_v<M>) {
      m = static_cast<M>(detail::loadUnsigned(j, c, std::numeric_limits<M>::max()));
    } else if constexpr (std::is_floating_point_v<M>) {
      m = static_cast<M>(detail::loadNumber(j, c, static_cast<double>(std::numeric_limits<M>::max())));
    } else if constexpr (std::is_enum_v<M>) {
      m = static_cast<M>(detail::loadInteger(j, c, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    } else if constexpr (std::is_same_v<M, std::string>) {
      detail::loadString(m, j, c);
    } else if constexpr (std::is_same_v<M, Vec2>) {
      detail::loadFloats(&m.x, 2, j, c);
    } else if constexpr (std::is_same_v<M, Vec3>) {
      detail::loadFloats(&m.x, 3, j, c);
    } else if constexpr (std::is_same_v<M, Vec4>) {
      detail::loadFloats(&m.x, 4, j, c);
    } else if constexpr (std::is_same_v<M, Quat>) {
      Vec3 e;
      detail::loadFloats(&e.x, 3, j, c);  // Euler angles in degrees
      m = eulerDegrees(e);
    } else if constexpr (std::is_same_v<M, Ref<GameObject>>) {
      c.deferReference(j, &m);
    } else if constexpr (IsRef<M>::value) {
      using T = typename M::element_type;
      M* slot = &m;
      LoadContext* ctx = &c;
      c.deferReference(j, [slot, ctx](GameObject* o) {
        if (!o) {
          *slot = nullptr;
          return;
        }
        T* t = o->getComponent<T>();
        if (!t) detail::failNoComponent(*ctx, *o);
        *slot = t;
      });
    } else if constexpr (detail::IsVector<M>::value) {
      using E = typename M::value_type;
      const size_t n = detail::listSize(j, c);
      m.clear();
      m.resize(n);
      // Elements are loaded in place; references among them are deferred,
      // so the vector must not grow afterwards.
      for (size_t i = 0; i < n; ++i) FieldCodec<E>::load(m[i], detail::listItem(j, i), c);
    } else if constexpr (detail::HasLoadField<M>) {
      M::loadField(m, j, c);
    } else if constexpr (detail::HasFields<M>) {
      detail::loadStruct(&m, detail::structInfo<M>(), j, c);
    } else {
      static_assert(sizeof(M) == 0, "this field type cannot be set from a content file");
    }
  }

  static constexpr bool hasRefs() {
    if constexpr (IsRef<M>::value || detail::HasRemapField<M> || detail::HasFields<M>)
      return true;  // a struct's own list says at run time
    else if constexpr (detail::IsVector<M>::value)
      return FieldCodec<typename M::value_type>::hasRefs();
    else
      return false;
  }

  static void remap(M& m, const RefMap& map) {
    if constexpr (std::is_same_v<M, Ref<GameObject>>) {
      m = map(m.get());
    } else if constexpr (IsRef<M>::value) {
      m = map.component(m.get());
    } else if constexpr (detail::IsVector<M>::value) {
      for (auto& e : m) FieldCodec<typename M::value_type>::remap(e, map);
    } else if constexpr (detail::HasRemapField<M>) {
      M::remapField(m, map);
    } else if constexpr (detail::HasFields<M>) {
      const detail::StructInfo& info = detail::structInfo<M>();
      for (auto& f : info.fields)
        if (f.remap) f.remap(&m, map);
    }
  }
};

// The field list of a plain data struct (see above).
template <class T>
class Fields {
 public:
  explicit Fields(detail::StructInfo& info) : info_(info) {}
  template <class M>
  Fields& field(std::string name, M T::*member) {
    detail::StructField f;
    f.name = std::move(name);
    f.load = [member](void* o, const Json& j, LoadContext& c) { FieldCodec<M>::load(static_cast<T*>(o)->*member, j, c); };
    return add(std::move(f), member);
  }
  template <class M>
  Fields& field(std::string name, M T::*member, Range range) {
    detail::StructField f;
    f.name = std::move(name);
    f.load = [member, range](void* o, const Json& j, LoadContext& c) {
      M& m = static_cast<T*>(o)->*member;
      FieldCodec<M>::load(m, j, c);
      detail::checkRange(m, range, c);
    };
    return add(std::move(f), member);
  }

 private:
  template <class M>
  Fields& add(detail::StructField f, M T::*member) {
    if constexpr (FieldCodec<M>::hasRefs()) {
      f.remap = [member](void* o, const RefMap& map) { FieldCodec<M>::remap(static_cast<T*>(o)->*member, map); };
      info_.hasRefs = true;
    }
    detail::insertByName(info_.fields, std::move(f));
    return *this;
  }

  detail::StructInfo& info_;
};

namespace detail {
template <class T>
const StructInfo& structInfo() {
  static const StructInfo info = [] {
    StructInfo i;
    Fields<T> f(i);
    T::fields(f);
    return i;
  }();
  return info;
}
template <class T>
constexpr bool kIsComponentPtr = std::is_pointer_v<T> && std::is_base_of_v<Component, std::remove_pointer_t<T>>;

// Argument conversion for operations called by name.
template <class P>
struct ArgOf {
  using T = std::remove_cvref_t<P>;
  static constexpr ArgKind kind() {
    if constexpr (std::is_same_v<T, bool>) return ArgKind::Bool;
    else if constexpr (std::is_integral_v<T>) return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<T>) return ArgKind::Float;
    else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) return ArgKind::String;
    else if constexpr (std::is_same_v<T, GameObject*>) return ArgKind::Object;
    else if constexpr (kIsComponentPtr<T>) return ArgKind::Component;
    else static_assert(sizeof(T) == 0, "unsupported operation argument");
  }
  // Returns false when the argument cannot be converted.
  static bool convert(const Arg& a, T& out) {
    const auto& v = a.value;
    if constexpr (std::is_same_v<T, bool>) {
      if (auto* b = std::get_if<bool>(&v)) return out = *b, true;
      if (auto* i = std::get_if<int>(&v)) return out = *i != 0, true;
      return false;
    } else if constexpr (std::is_integral_v<T>) {
      if (auto* i = std::get_if<int>(&v)) return out = static_cast<T>(*i), true;
      if (auto* f = std::get_if<float>(&v)) return out = static_cast<T>(*f), true;
      if (auto* b = std::get_if<bool>(&v)) return out = *b ? 1 : 0, true;
      return false;
    } else if constexpr (std::is_floating_point_v<T>) {
      if (auto* f = std::get_if<float>(&v)) return out = *f, true;
      if (auto* i = std::get_if<int>(&v)) return out = static_cast<T>(*i), true;
      return false;
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
      if (auto* s = std::get_if<std::string>(&v)) return out = *s, true;
      return false;
    } else if constexpr (std::is_same_v<T, GameObject*>) {
      if (auto* o = std::get_if<GameObject*>(&v)) return out = *o, true;
      if (auto* c = std::get_if<Component*>(&v)) return out = *c ? &(*c)->gameObject() : nullptr, true;
      return false;
    } else {
      using C = std::remove_pointer_t<T>;
      if (auto* c = std::get_if<Component*>(&v)) return out = dynamic_cast<C*>(*c), out != nullptr || *c == nullptr;
      if (auto* o = std::get_if<GameObject*>(&v)) return out = *o ? (*o)->getComponent<C>() : nullptr, out != nullptr || *o == nullptr;
      return false;
    }
  }
};

void reportBadArg(const Component& c, const std::string& op, ArgKind expected, const Arg& got);
}  // namespace detail

template <class T>
class Reflect {
 public:
  explicit Reflect(TypeInfo& info) : info_(info) {}

  template <class M, class C>
  Reflect& field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.load = [member](Component& c, const Json& j, LoadContext& ctx) { FieldCodec<M>::load(static_cast<T&>(c).*member, j, ctx); };
    return add(std::move(f), member);
  }
  template <class M, class C>
  Reflect& field(std::string name, M C::*member, Range range) {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.load = [member, range](Component& c, const Json& j, LoadContext& ctx) {
      M& m = static_cast<T&>(c).*member;
      FieldCodec<M>::load(m, j, ctx);
      detail::checkRange(m, range, ctx);
    };
    return add(std::move(f), member);
  }


  template <class R, class C>
  Reflect& op(std::string name, R (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>);
    info_.ops.push_back(OpInfo{std::move(name), ArgKind::None, [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }

  template <class R, class C, class P>
  Reflect& op(std::string name, R (C::*fn)(P)) {
    static_assert(std::is_base_of_v<C, T>);
    using Conv = detail::ArgOf<P>;
    std::string opName = name;
    info_.ops.push_back(OpInfo{std::move(name), Conv::kind(), [fn, opName](Component& c, const Arg& a) {
                                 typename Conv::T value{};
                                 if (!Conv::convert(a, value)) {
                                   detail::reportBadArg(c, opName, Conv::kind(), a);
                                   return;
                                 }
                                 (static_cast<T&>(c).*fn)(value);
                               }});
    return *this;
  }

  // An operation that remote calls may also run, from the senders `from`
  // allows (declared here, beside the others, so the network surface of a
  // type reads in one place).
  template <class F>
  Reflect& rpc(std::string name, F fn, RpcFrom from) {
    op(std::move(name), fn);
    info_.ops.back().remote = from;
    return *this;
  }

 private:
  template <class M, class C>
  Reflect& add(FieldInfo f, M C::*member) {
    if constexpr (FieldCodec<M>::hasRefs())
      f.remap = [member](Component& c, const RefMap& map) { FieldCodec<M>::remap(static_cast<T&>(c).*member, map); };
    detail::insertByName(info_.fields, std::move(f));
    return *this;
  }

  TypeInfo& info_;
};

namespace detail {
// The class name of T without its namespaces ("game::KX_MainMenuHandler" ->
// "KX_MainMenuHandler"), read from the compiler's own spelling of the type.
template <class T>
constexpr std::string_view className() {
  std::string_view f = __PRETTY_FUNCTION__;
  const std::string_view key = "T = ";
  f = f.substr(f.find(key) + key.size());
  f = f.substr(0, f.find_first_of(";]"));
  const size_t colon = f.rfind("::");
  return colon == std::string_view::npos ? f : f.substr(colon + 2);
}
}  // namespace detail

class TypeRegistry {
 public:
  // Registers T under its class name, the name scene files use.
  template <class T>
  TypeInfo& add() {
    return add<T>(std::string(detail::className<T>()));
  }

  TypeRegistry();
  ~TypeRegistry();
  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;

  // Registers T under `name` (tests use names of their own), with the fields and operations of T::reflect
  // if it has one. Registering the same type again returns the existing entry.
  template <class T>
  TypeInfo& add(std::string name) {
    if (auto* existing = find(std::type_index(typeid(T)))) return const_cast<TypeInfo&>(*existing);
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = std::type_index(typeid(T));
    info->hooks = hooksOf<T>();
    if constexpr (requires { T::kOnePerObject; }) info->onePerObject = T::kOnePerObject;
    if constexpr (requires { T::kMaxPerFile; }) info->maxPerFile = T::kMaxPerFile;
    if constexpr (std::is_default_constructible_v<T>) info->create = [] { return std::make_unique<T>(); };
    if constexpr (std::is_copy_constructible_v<T>)
      info->clone = [](const Component& c) -> std::unique_ptr<Component> { return std::make_unique<T>(static_cast<const T&>(c)); };
    if constexpr (requires(Reflect<T>& r) { T::reflect(r); }) {
      Reflect<T> r(*info);
      T::reflect(r);
    }
    return insert(std::move(info));
  }

  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  const TypeInfo* typeOf(const Component& c) const;
  // The operation `op` of the component's type for this argument, or nullptr.
  const OpInfo* findOp(const Component& c, std::string_view op, const Arg& arg = {}) const;
  // Calls an operation by name; false (and a log line) if the type has none.
  bool call(Component& c, std::string_view op, const Arg& arg) const;

  // A copy of the tree with every component copied through its type;
  // references into the original tree point into the copy.
  std::unique_ptr<GameObject> cloneTree(const GameObject& original, class Log& log) const;

 private:
  TypeInfo& insert(std::unique_ptr<TypeInfo> info);
  std::vector<std::unique_ptr<TypeInfo>> types_;
  struct NameHash {
    using is_transparent = void;  // looked up by string_view, without a copy
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace platform
