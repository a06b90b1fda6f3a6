// The action asset's JSON text:
//
//   {"name": "DroneInput",
//    "maps": [{"name": "Drone", "id": "...",
//              "actions": [{"name": "Move", "type": "Value", "id": "...", "expectedControlType": "Vector2",
//                           "processors": "", "interactions": "", "initialStateCheck": true}],
//              "bindings": [{"name": "", "id": "...", "path": "<Gamepad>/rightStick", "interactions": "",
//                            "processors": "", "groups": "Gamepad", "action": "Move",
//                            "isComposite": false, "isPartOfComposite": false}]}],
//    "controlSchemes": [{"name": "Gamepad", "bindingGroup": "Gamepad",
//                        "devices": [{"devicePath": "<Gamepad>", "isOptional": true, "isOR": false}]}]}
//
// Only "maps" and the names are required; the rest default to empty or
// false. A binding names its action by name or by id; "processors" and
// "interactions" must be empty. Everything is checked before anything is built, and the first
// problem is reported with the map, action, binding or scheme it is in.

#include <nlohmann/json.hpp>
#include <set>

#include "platform/input/input_actions.h"
#include "platform/input/input_controls.h"

namespace platform {

namespace {

using nlohmann::json;
using input_detail::equalsIgnoreCase;

// Being noreturn lets functions that must return a value end in a call to it.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw ActionAssetError("input actions: " + where + ": " + what);
}

// Refuses misspelled fields, which would otherwise silently fall back to their defaults. The value
// must be an object, because key() throws on the iterator of anything else; callers check that
// first.
void onlyKeys(const json& j, const std::string& where, std::initializer_list<const char*> keys) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) fail(where, "unknown field \"" + it.key() + "\"");
  }
}

// A field that is null is treated like one that is absent. A required field may still come back as
// an empty string, which callers check where it matters.
std::string text(const json& j, const char* key, const std::string& where, bool required = false) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) {
    if (required) fail(where, std::string("\"") + key + "\" is missing");
    return "";
  }
  if (!it->is_string()) fail(where, std::string("\"") + key + "\" must be text");
  return it->get<std::string>();
}

// Processors and interactions change what a control means; none is
// supported, so asking for one refuses the text instead of being ignored.
void noneOf(const json& j, const char* key, const std::string& where) {
  const std::string asked = text(j, key, where);
  // Absent, null and "" all pass; a value that is not text has already failed in text().
  if (!asked.empty()) fail(where, std::string("\"") + key + "\" are not supported (\"" + asked + "\")");
}

bool flag(const json& j, const char* key, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return false;
  // Only real JSON booleans are taken: 1 or "true" is an error.
  if (!it->is_boolean()) fail(where, std::string("\"") + key + "\" must be true or false");
  return it->get<bool>();
}

const json& list(const json& j, const char* key, const std::string& where, bool required) {
  // Static because a reference to it is returned. Otherwise the reference points into the parsed
  // document and is good only as long as that lives.
  static const json empty = json::array();
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) {
    if (required) fail(where, std::string("\"") + key + "\" is missing");
    return empty;
  }
  if (!it->is_array()) fail(where, std::string("\"") + key + "\" must be a list");
  return *it;
}

// Names must differ by more than case, because lookups ignore case: after "Move", an action called
// "move" could not be found by name. The set orders by exact spelling, so its own find would not
// catch this, hence the loop.
std::string name(const json& j, const std::string& where, const std::set<std::string>& taken) {
  std::string n = text(j, "name", where, true);
  if (n.empty()) fail(where, "the name is empty");
  for (const std::string& t : taken)
    if (equalsIgnoreCase(t, n)) fail(where, "a second one named \"" + n + "\"");
  return n;
}

ActionType actionType(const std::string& t, const std::string& where) {
  // A missing type means Value.
  if (t.empty() || equalsIgnoreCase(t, "Value")) return ActionType::Value;
  if (equalsIgnoreCase(t, "Button")) return ActionType::Button;
  if (equalsIgnoreCase(t, "PassThrough")) return ActionType::PassThrough;
  fail(where, "unknown type \"" + t + "\" (Value, Button or PassThrough)");
}

// Returns the known spelling, not the one in the text. InputAction::readControls compares with
// "Vector2" exactly, so "vector2" must be turned into that or the action would lose its y.
std::string controlType(const std::string& t, const std::string& where) {
  for (const char* known : {"Vector2", "Axis", "Button", "Analog"})
    if (equalsIgnoreCase(t, known)) return known;
  if (t.empty()) return "";
  fail(where, "unknown expectedControlType \"" + t + "\" (Vector2, Axis, Button or Analog)");
}

}  // namespace

// Builds the asset in one pass: maps with their actions and bindings, then control schemes, and
// last the link to the updater. It is a friend of the asset classes, which lets it fill their
// private fields. A failure at any point throws, and the half-built asset is freed with its
// unique_ptr before the updater has heard of it.
struct AssetReader {
  static std::unique_ptr<InputActionAsset> read(std::string_view source, InputActions* system) {
    json root;
    try {
      // Parser errors are turned into ActionAssetError, so callers have a single type to catch for
      // a bad text.
      root = json::parse(source.begin(), source.end());
    } catch (const json::exception& e) {
      fail("the text", std::string("is not JSON (") + e.what() + ")");
    }
    if (!root.is_object()) fail("the text", "must be an object");
    onlyKeys(root, "the asset", {"name", "maps", "controlSchemes"});

    // The constructor is private and open to this friend but not to std::make_unique, hence the
    // plain new.
    std::unique_ptr<InputActionAsset> asset(new InputActionAsset());
    asset->name_ = text(root, "name", "the asset");
    const std::string assetWhere = "asset \"" + asset->name_ + "\"";

    std::set<std::string> mapNames;
    for (const json& jm : list(root, "maps", assetWhere, true)) {
      // Until the name is read, messages give the position counting from 1. The number of names
      // taken serves for this, since each earlier map added exactly one.
      const std::string at = assetWhere + ", map " + std::to_string(mapNames.size() + 1);
      if (!jm.is_object()) fail(at, "must be an object");
      onlyKeys(jm, at, {"name", "id", "actions", "bindings"});
      std::unique_ptr<InputActionMap> map(new InputActionMap());
      // These back pointers stay good because assets and maps live on the heap: moving their
      // unique_ptr does not move the object.
      map->asset_ = asset.get();
      map->name_ = name(jm, at, mapNames);
      mapNames.insert(map->name_);
      map->id_ = text(jm, "id", at);
      // Actions go first, because readBindings looks up the action of each binding in the map.
      readActions(*map, jm);
      readBindings(*map, jm);
      asset->maps_.push_back(std::move(map));
    }

    std::set<std::string> schemeNames;
    for (const json& js : list(root, "controlSchemes", assetWhere, false)) {
      const std::string at = assetWhere + ", control scheme " + std::to_string(schemeNames.size() + 1);
      if (!js.is_object()) fail(at, "must be an object");
      onlyKeys(js, at, {"name", "bindingGroup", "devices"});
      InputControlScheme scheme;
      scheme.name = name(js, at, schemeNames);
      schemeNames.insert(scheme.name);
      const std::string where = "control scheme \"" + scheme.name + "\"";
      scheme.bindingGroup = text(js, "bindingGroup", where);
      for (const json& jd : list(js, "devices", where, false)) {
        if (!jd.is_object()) fail(where, "a device must be an object");
        onlyKeys(jd, where, {"devicePath", "isOptional", "isOR"});
        InputDeviceRequirement d;
        d.devicePath = text(jd, "devicePath", where, true);
        // controlLayout expects a control path, so a slash is added: "<Gamepad>" is checked as
        // "<Gamepad>/".
        if (input_detail::controlLayout(d.devicePath + "/").empty())
          fail(where, "device \"" + d.devicePath + "\" is not written as <Layout>");
        d.isOptional = flag(jd, "isOptional", where);
        (void)flag(jd, "isOR", where);
        scheme.deviceRequirements.push_back(std::move(d));
      }
      asset->schemes_.push_back(std::move(scheme));
    }

    // Built and checked: only now does it meet the updater.
    asset->system_ = system;
    // With no updater the weak pointer stays empty, which counts as expired, so system() gives
    // null.
    if (system) asset->systemAlive_ = system->alive_;
    return asset;
  }

  // Names are unique within one map only; two maps may each have a "Move".
  static void readActions(InputActionMap& map, const json& jm) {
    const std::string mapWhere = "map \"" + map.name_ + "\"";
    std::set<std::string> names;
    for (const json& ja : list(jm, "actions", mapWhere, false)) {
      const std::string at = mapWhere + ", action " + std::to_string(names.size() + 1);
      if (!ja.is_object()) fail(at, "must be an object");
      onlyKeys(ja, at, {"name", "type", "id", "expectedControlType", "processors", "interactions", "initialStateCheck"});
      auto a = std::unique_ptr<InputAction>(new InputAction());
      a->map_ = &map;
      a->name_ = name(ja, at, names);
      names.insert(a->name_);
      const std::string where = mapWhere + ", action \"" + a->name_ + "\"";
      a->type_ = actionType(text(ja, "type", where), where);
      a->id_ = text(ja, "id", where);
      a->expectedControlType_ = controlType(text(ja, "expectedControlType", where), where);
      noneOf(ja, "processors", where);
      noneOf(ja, "interactions", where);
      a->initialStateCheck_ = flag(ja, "initialStateCheck", where);
      map.actions_.push_back(std::move(a));
    }
  }

  // Checks bindings in order while remembering the last composite head. A head sets it, parts must
  // fit it, and a plain binding clears it. After a "2DVector" head, "up" and "down" are accepted,
  // but once "<Gamepad>/leftStick" follows as a plain binding, a further part is refused.
  static void readBindings(InputActionMap& map, const json& jm) {
    const std::string mapWhere = "map \"" + map.name_ + "\"";
    std::optional<input_detail::Composite> composite;  // the head the next parts belong to
    const InputAction* compositeAction = nullptr;
    int index = 0;
    for (const json& jb : list(jm, "bindings", mapWhere, false)) {
      // Counted separately because bindings, unlike actions, may have no name or share one.
      ++index;
      std::string at = mapWhere + ", binding " + std::to_string(index);
      if (!jb.is_object()) fail(at, "must be an object");
      InputBinding b;
      b.name = text(jb, "name", at);
      b.id = text(jb, "id", at);
      // Added before the remaining checks so that their messages carry the name too.
      if (!b.name.empty()) at += " \"" + b.name + "\"";
      onlyKeys(jb, at, {"name", "id", "path", "interactions", "processors", "groups", "action", "isComposite",
                        "isPartOfComposite"});
      b.path = text(jb, "path", at);
      noneOf(jb, "interactions", at);
      noneOf(jb, "processors", at);
      b.groups = text(jb, "groups", at);
      b.action = text(jb, "action", at);
      b.isComposite = flag(jb, "isComposite", at);
      b.isPartOfComposite = flag(jb, "isPartOfComposite", at);
      if (b.isComposite && b.isPartOfComposite) fail(at, "cannot be both a composite and a part of one");
      // An empty action finds nothing, since action names are not empty and FindAction skips empty
      // ids, so it is refused as well.
      const InputAction* action = map.FindAction(b.action);
      if (!action) fail(at, "names no action of the map (\"" + b.action + "\")");
      if (b.isComposite) {
        std::string why;
        composite = input_detail::parseComposite(b.path, &why);
        if (!composite) fail(at, why);
        compositeAction = action;
      } else if (b.isPartOfComposite) {
        if (!composite) fail(at, "is a composite part with no composite before it");
        // Compares the actions found, not the text, so a head may use the action's name and its
        // part the id.
        if (action != compositeAction)
          fail(at, "is a part of a composite of action \"" + compositeAction->name() + "\" but names \"" + b.action + "\"");
        if (!input_detail::isCompositePart(*composite, b.name))
          fail(at, "\"" + b.name + "\" is not a part of composite \"" + std::string(composite->kind == input_detail::Composite::Vector2D ? "2DVector" : "1DAxis") + "\"");
      } else {
        composite.reset();
      }
      // The path of a head holds the kind of composite, which parseComposite has checked, so only
      // plain bindings and parts must name a control.
      if (!b.isComposite && !knownControl(b.path)) fail(at, "unknown control \"" + b.path + "\"");
      // Keeps the order of the text, which InputAction::readControls relies on to find the parts
      // behind their head.
      map.bindings_.push_back(std::move(b));
    }
  }
};

// Goes through AssetReader, which as a friend of InputActions can take the updater's private
// lifetime token.
std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view text, InputActions* system) {
  return AssetReader::read(text, system);
}

}  // namespace platform
