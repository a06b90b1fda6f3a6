/*
 * Builds calls from code or scene JSON and runs them against live objects. Loading checks keys,
 * operation and argument at once, but defers path lookups through the load context, and those
 * lookups later write into the binding by address. Invoking rechecks the target and component,
 * picks the stored argument or the event's value, then dispatches to the type registry or to the
 * small table of object operations. Object and component arguments live in refs apart from the
 * plain value, so they can be remapped and read as none after destruction.
 */
#include "platform/ui/binding.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/engine/guard.h"
#include "platform/engine/world.h"

namespace platform {

namespace {

// Operations of an object itself, reachable with "component": "GameObject".
struct ObjectOp {
  const char* name;
  ArgKind kind;
  void (*call)(GameObject&, const Arg&);
};

// Both loading and invoking search this table, so an entry added here is accepted in scenes and
// callable without further changes.
const ObjectOp kObjectOps[] = {
    {"SetActive", ArgKind::Bool,
     [](GameObject& o, const Arg& a) {
       // An argument of another kind leaves the object unchanged.
       if (const bool* b = std::get_if<bool>(&a.value)) o.SetActive(*b);
     }},
};

constexpr const char* kObjectType = "GameObject";

const ObjectOp* findObjectOp(std::string_view name) {
  for (const ObjectOp& op : kObjectOps)
    if (name == op.name) return &op;
  return nullptr;
}

// Returns the first component, in object order, that is not destroyed and whose registered type is
// this very TypeInfo; the match is by pointer, not by name.
Component* componentOfType(const GameObject& o, const TypeInfo& type, const TypeRegistry& registry) {
  for (size_t i = 0; i < o.componentCount(); ++i) {
    Component& c = o.componentAt(i);
    if (!c.destroyed() && registry.typeOf(c) == &type) return &c;
  }
  return nullptr;
}

const char* const kBindingKeys[] = {"target", "component", "op", "arg"};

}  // namespace

namespace detail {
Log* logOf(const Component& source) {
  World* w = source.attached() ? source.gameObject().world() : nullptr;
  return w ? &w->log() : nullptr;
}

// Without a world there is no log to report to, so fn runs bare and anything it throws reaches the
// caller.
void runGuarded(const Component& source, const char* what, const std::function<void()>& fn) {
  if (Log* log = logOf(source))
    guarded(*log, &source, what, fn);
  else
    fn();
}
}  // namespace detail

// A component without type info leaves the type name empty, which describe() prints as "?".
Binding::Binding(Component& target, std::string op, Arg arg) : target_(&target.gameObject()), component_(&target), op_(std::move(op)) {
  if (const TypeInfo* t = target.typeInfo()) typeName_ = t->name;
  setArg(std::move(arg));
}

Binding::Binding(GameObject& target, std::string op, Arg arg) : target_(&target), typeName_(kObjectType), op_(std::move(op)) {
  setArg(std::move(arg));
}

// Moves an object or component pointer into its ref and leaves a typed null in arg_. That null is
// only a marker: arg() looks at which pointer type it has to decide which ref to read.
void Binding::setArg(Arg arg) {
  argObject_ = nullptr;
  argComponent_ = nullptr;
  if (auto* o = std::get_if<GameObject*>(&arg.value)) {
    argObject_ = *o;
    arg_ = Arg(static_cast<GameObject*>(nullptr));
  } else if (auto* c = std::get_if<Component*>(&arg.value)) {
    argComponent_ = *c;
    arg_ = Arg(static_cast<Component*>(nullptr));
  } else {
    arg_ = std::move(arg);
  }
}

Arg Binding::arg() const {
  if (std::holds_alternative<GameObject*>(arg_.value)) return Arg(argObject_.get());
  if (std::holds_alternative<Component*>(arg_.value)) return Arg(argComponent_.get());
  return arg_;
}

std::string Binding::describe() const {
  std::string type = typeName_.empty() ? "?" : typeName_;
  GameObject* t = target_;
  return type + "." + op_ + " on '" + (t ? t->path() : std::string("nothing")) + "'";
}

bool Binding::invoke(const Arg* eventValue) const {
  World* w = World::current();
  GameObject* target = target_;
  if (!target || target->destroying() || target->world() != w) {
    // The target was destroyed (a Ref to it reads as none), or belongs to no running world.
    if (w && !op_.empty()) w->log().warning("A call to " + op_ + " was skipped: its target no longer exists");
    return false;
  }
  Component* component = component_;
  if (typeName_ != kObjectType && (!component || component->destroyed())) {
    w->log().warning("A call to " + typeName_ + "." + op_ + " was skipped: its component was removed");
    return false;
  }
  // A binding marked to pass the event's value falls back to its own argument when invoked without
  // one.
  const Arg a = passValue_ && eventValue ? *eventValue : arg();
  if (component) return w->registry().call(*component, op_, a);
  if (const ObjectOp* op = findObjectOp(op_)) return guarded(w->log(), nullptr, describe(), [&] { op->call(*target, a); });
  w->log().error("Objects have no operation '" + op_ + "'");
  return false;
}

void Binding::loadField(Binding& b, const Json& j, LoadContext& c) { load(b, j, c, ArgKind::None, -1); }

// Covers all four refs; a new ref member must be added here too, or a remapped binding would keep
// pointing at the old object.
void Binding::remapField(Binding& b, const RefMap& map) {
  b.target_ = map(b.target_.get());
  b.component_ = map.component(b.component_.get());
  b.argObject_ = map(b.argObject_.get());
  b.argComponent_ = map.component(b.argComponent_.get());
}

// The binding must stay at the same address until the deferred steps have run, since they write
// through a pointer to it. Checks here rely on c.fail not returning: the lines after them use what
// was just checked.
void Binding::load(Binding& b, const Json& j, LoadContext& c, ArgKind eventValue, int index) {
  // Messages count from one, so index 0 reads "call 1: ".
  const std::string at = index >= 0 ? "call " + std::to_string(index + 1) + ": " : "";
  b = Binding{};
  if (!j.is_object()) c.fail(at + "expected a call {\"target\", \"component\", \"op\", \"arg\"}");
  for (auto& [key, value] : j.items()) {
    bool known = false;
    for (const char* k : kBindingKeys) known = known || key == k;
    if (!known) c.fail(at + "unknown key '" + key + "'");
  }
  auto text = [&](const char* key) {
    if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty())
      c.fail(at + "'" + key + "' must be a non-empty text");
    return j[key].get<std::string>();
  };
  const std::string path = text("target");
  b.typeName_ = text("component");
  b.op_ = text("op");

  ArgKind kind = ArgKind::None;
  const TypeInfo* type = nullptr;
  if (b.typeName_ == kObjectType) {
    const ObjectOp* op = findObjectOp(b.op_);
    if (!op) c.fail(at + "objects have no operation '" + b.op_ + "'");
    kind = op->kind;
  } else {
    type = c.registry().find(b.typeName_);
    if (!type) c.fail(at + "unknown component type '" + b.typeName_ + "'");
    // The lookup is told whether an argument will be available, either written in the scene or
    // carried by the event.
    const bool givesArgument = (j.contains("arg") && !j["arg"].is_null()) || eventValue != ArgKind::None;
    const OpInfo* op = type->op(b.op_, givesArgument);
    if (!op) c.fail(at + "'" + b.typeName_ + "' has no operation '" + b.op_ + "'");
    kind = op->kind;
  }

  // The argument, read by what the operation takes.
  const bool hasArg = j.contains("arg");
  const Json& arg = hasArg ? j["arg"] : j;  // only read when hasArg
  auto wrong = [&](const char* expected) {
    c.fail(at + "'" + b.op_ + "' takes " + expected + ", got " + std::string(arg.type_name()));
  };
  if (kind == ArgKind::None) {
    if (hasArg && !arg.is_null()) c.fail(at + "'" + b.op_ + "' takes no argument");
  } else if (!hasArg) {
    // The kinds must match exactly: a Float event cannot feed an Int operation that leaves out
    // "arg", and such a call fails at load.
    if (kind != eventValue) c.fail(at + "'" + b.op_ + "' needs an \"arg\" (" + toString(kind) + ")");
    b.passValue_ = true;
  } else {
    switch (kind) {
      case ArgKind::Int: {
        if (!arg.is_number_integer()) wrong("an integer");
        // Unsigned values are compared as unsigned. Read as int64_t, 18446744073709551615 would
        // turn into -1 and pass the range check; here it exceeds 2147483647 and is rejected.
        const bool fits = arg.is_number_unsigned() ? arg.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                                                    : arg.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                                          arg.get<int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) c.fail(at + "'" + b.op_ + "' takes an integer, and " + arg.dump() + " is out of range");
        b.arg_ = Arg(arg.get<int>());
        break;
      }
      case ArgKind::Float:
        if (!arg.is_number()) wrong("a number");
        b.arg_ = Arg(arg.get<float>());
        break;
      case ArgKind::Bool:
        if (!arg.is_boolean()) wrong("true or false");
        b.arg_ = Arg(arg.get<bool>());
        break;
      case ArgKind::String:
        if (!arg.is_string()) wrong("a text");
        b.arg_ = Arg(arg.get<std::string>());
        break;
      case ArgKind::Object:
      case ArgKind::Component: {
        // A path resolved once every object of the file exists. An operation
        // taking a component picks its component from the object when called.
        if (!arg.is_null() && !arg.is_string()) wrong("a path to an object");
        // The object marker is used for component operations as well, so arg() hands over the
        // object found by the step below.
        b.arg_ = Arg(static_cast<GameObject*>(nullptr));
        Json ref = arg;
        Binding* slot = &b;
        c.defer([slot, ref, &c] { slot->argObject_ = c.resolveObject(ref); });
        break;
      }
      case ArgKind::None:
        break;
    }
  }

  Binding* slot = &b;
  Json ref = path;
  // Strings and JSON are captured by value because this runs after load() has returned; the
  // context is captured by reference and must still exist then. Indexing path[0] is fine because
  // text() refused an empty path.
  c.defer([slot, ref, type, path, at, &c] {
    if (path[0] == '@') c.fail(at + "a call cannot target a template ('" + path + "')");
    GameObject* o = c.resolveObject(ref);
    slot->target_ = o;
    // A null type means the call is on the object itself, so component_ stays unset.
    if (!type) return;
    slot->component_ = componentOfType(*o, *type, c.registry());
    if (!slot->component_) c.fail(at + "object '" + path + "' has no component '" + type->name + "'");
  });
}

void loadBindings(std::vector<Binding>& out, const Json& j, LoadContext& c, ArgKind eventValue) {
  if (!j.is_array()) c.fail("expected a list of calls");
  // Clearing first drops old calls, and a single resize sets the final size before any address is
  // taken. Growing the list before the deferred steps run could move the elements and leave those
  // addresses dangling.
  out.clear();
  // Loaded in place: the deferred fixups hold the elements' addresses.
  out.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) Binding::load(out[i], j[i], c, eventValue, static_cast<int>(i));
}

}  // namespace platform
