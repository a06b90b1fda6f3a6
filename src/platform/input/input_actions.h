#pragma once
// Input actions: what a control means to the game ("Move", "Throttle")
// rather than which key or stick it is. An action asset, built from JSON
// text, holds action maps (each a list of actions and their bindings) and
// control schemes (binding groups and the devices they need).
//
// A binding is a control path ("<Keyboard>/w", "<Gamepad>/leftStick",
// "<Gamepad>/leftStick/up") or the head of a composite ("2DVector",
// "1DAxis") whose parts follow it. Controls are read from the Input service;
// on-screen sticks (on_screen_stick.h) write the gamepad controls they
// stand for, so touch reaches the same bindings.
//
// Processors and interactions are not supported: an asset that asks for
// any is refused, naming the action or binding.
//
// Values: of all bindings of an action that pass the asset's binding mask
// and device list, the one actuated most wins (a Vector2 by its length, an
// Axis by its size). Keys and buttons read 0 or 1.
//
// Phases and callbacks, once per frame before the game's updates (the
// world's Input phase): an enabled action waits; when its value leaves zero
// it is started and then performed, each further change of the value is
// performed again, and when the value returns to zero it is cancelled and
// waits. Disabling an action that is in progress cancels it. A disabled
// action reads zero. An action that checks the initial state reacts on the
// first frame after enabling to controls already held; one that does not
// ignores them until they change.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace platform {

class Input;
class InputAction;
class InputActionAsset;
class InputActionMap;
class InputActions;
class World;
struct AssetReader;

// A malformed asset text: the message names the map, action or binding.
class ActionAssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class ActionType { Value, Button, PassThrough };
enum class ActionPhase { Disabled, Waiting, Started, Performed, Canceled };
const char* toString(ActionPhase phase);

struct InputBinding {
  std::string name;
  std::string id;
  std::string path;
  std::string groups;  // binding groups, separated by ';'
  std::string action;  // the action's name or id
  bool isComposite = false;
  bool isPartOfComposite = false;

  // Whether any of the groups is `group` (case-insensitive, as names are).
  bool inGroup(std::string_view group) const;
};

struct InputDeviceRequirement {
  std::string devicePath;  // "<Gamepad>"
  bool isOptional = false;
};

struct InputControlScheme {
  std::string name;
  std::string bindingGroup;
  std::vector<InputDeviceRequirement> deviceRequirements;
};

// What a callback is told.
struct ActionContext {
  const InputAction* action = nullptr;
  ActionPhase phase = ActionPhase::Waiting;
  Vec2 value{0, 0};  // an Axis in x

  template <class T>
  T ReadValue() const;
  bool started() const { return phase == ActionPhase::Started; }
  bool performed() const { return phase == ActionPhase::Performed; }
  bool canceled() const { return phase == ActionPhase::Canceled; }
};
template <>
inline Vec2 ActionContext::ReadValue<Vec2>() const { return value; }
template <>
inline float ActionContext::ReadValue<float>() const { return value.x; }

using ActionCallback = std::function<void(const ActionContext&)>;

// One callback list of an action (started, performed or canceled).
class ActionEvent {
 public:
  // Returns an id for remove().
  int add(ActionCallback fn);
  void remove(int id);
  size_t size() const { return callbacks_.size(); }

 private:
  friend class InputAction;
  void fire(const ActionContext& context) const;
  std::vector<std::pair<int, ActionCallback>> callbacks_;
  int next_ = 1;
};

class InputAction {
 public:
  const std::string& name() const { return name_; }
  const std::string& id() const { return id_; }
  ActionType type() const { return type_; }
  const std::string& expectedControlType() const { return expectedControlType_; }
  bool initialStateCheck() const { return initialStateCheck_; }
  InputActionMap& actionMap() const { return *map_; }

  bool enabled() const { return phase_ != ActionPhase::Disabled; }
  ActionPhase phase() const { return phase_; }
  // This frame's value: Vec2 for a Vector2 action, float for an Axis or a
  // button (the x of the vector). Zero while disabled.
  template <class T>
  T ReadValue() const;

  // The bindings of this action, in the map's order.
  std::vector<const InputBinding*> bindings() const;

  void Enable();
  void Disable();

  ActionEvent started, performed, canceled;

 private:
  friend class InputActionMap;
  friend class InputActionAsset;
  friend class InputActions;
  friend struct AssetReader;
  // Whether the binding names this action, by name or by id.
  bool boundBy(const InputBinding& b) const;
  Vec2 readControls(const Input& input) const;
  void update(const Input& input);
  void fire(const ActionEvent& event, ActionPhase phase);

  InputActionMap* map_ = nullptr;
  std::string name_, id_, expectedControlType_;
  ActionType type_ = ActionType::Value;
  bool initialStateCheck_ = false;
  ActionPhase phase_ = ActionPhase::Disabled;
  Vec2 value_{0, 0};
  // Without the initial-state check, controls held at enabling are ignored
  // until they change from this.
  std::optional<Vec2> ignoreUntilChanged_;
  bool freshlyEnabled_ = false;
};
template <>
inline Vec2 InputAction::ReadValue<Vec2>() const { return value_; }
template <>
inline float InputAction::ReadValue<float>() const { return value_.x; }

class InputActionMap {
 public:
  InputActionMap(const InputActionMap&) = delete;
  InputActionMap& operator=(const InputActionMap&) = delete;
  ~InputActionMap();

  const std::string& name() const { return name_; }
  const std::string& id() const { return id_; }
  InputActionAsset& asset() const { return *asset_; }
  const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }
  const std::vector<InputBinding>& bindings() const { return bindings_; }

  // By name (case-insensitive) or id; null when absent, or an
  // ActionAssetError naming the map and the action with throwIfNotFound.
  InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;

  // Every action; the map is enabled while any of its actions is.
  void Enable();
  void Disable();
  bool enabled() const;

 private:
  friend class InputActionAsset;
  friend class InputAction;
  friend class InputActions;
  friend struct AssetReader;
  InputActionMap() = default;
  void actionEnabled();
  void actionDisabled();

  InputActionAsset* asset_ = nullptr;
  std::string name_, id_;
  std::vector<std::unique_ptr<InputAction>> actions_;
  std::vector<InputBinding> bindings_;
  InputActions* system_ = nullptr;  // while registered for updates
};

class InputActionAsset {
 public:
  // Builds an asset from its JSON text (the format is in
  // input_actions_json.cpp). A malformed text throws ActionAssetError and
  // builds nothing. The asset reads controls through `system` (the world's
  // InputActions); without one it can be inspected but never moves.
  static std::unique_ptr<InputActionAsset> FromJson(std::string_view text, InputActions* system = nullptr);

  InputActionAsset(const InputActionAsset&) = delete;
  InputActionAsset& operator=(const InputActionAsset&) = delete;
  ~InputActionAsset();

  const std::string& name() const { return name_; }
  const std::vector<std::unique_ptr<InputActionMap>>& actionMaps() const { return maps_; }
  const std::vector<InputControlScheme>& controlSchemes() const { return schemes_; }
  InputActions* system() const { return systemAlive_.expired() ? nullptr : system_; }

  // Index of the scheme of that name (case-insensitive), or -1.
  int FindControlSchemeIndex(std::string_view name) const;
  InputActionMap* FindActionMap(std::string_view nameOrId, bool throwIfNotFound = false) const;
  // "Map/Action", an action's name (the first map that has it) or its id.
  InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;
  bool Contains(const InputAction* action) const;
  // Every action of every map, in order (what an enumeration walks).
  std::vector<InputAction*> allActions() const;
  // Every binding of every map, in order.
  std::vector<const InputBinding*> bindings() const;

  // Only bindings in the mask's groups count, when a mask is set.
  std::optional<InputBinding> bindingMask;
  // Only controls of these device layouts ("Gamepad", "Keyboard") count,
  // when a list is set.
  std::optional<std::vector<std::string>> devices;

  // The first binding that matches the mask (its path and groups where
  // the mask sets them): its index within its action's bindings and the
  // action, or -1 and null.
  int FindBinding(const InputBinding& mask, InputAction** action) const;

  void Enable();
  void Disable();

 private:
  friend class InputActionMap;
  friend class InputAction;
  friend struct AssetReader;
  InputActionAsset() = default;
  bool bindingCounts(const InputBinding& b) const;

  std::string name_;
  std::vector<std::unique_ptr<InputActionMap>> maps_;
  std::vector<InputControlScheme> schemes_;
  InputActions* system_ = nullptr;
  std::weak_ptr<int> systemAlive_;  // expires with the updater
};

// The world's input-actions service: brings every enabled action map up to
// date in the Input phase. world.service<InputActions>() after
// installInputActions(world).
class InputActions {
 public:
  InputActions() = default;
  explicit InputActions(const Input* input) : input_(input) {}
  InputActions(const InputActions&) = delete;
  InputActions& operator=(const InputActions&) = delete;
  ~InputActions();

  void setInput(const Input* input) { input_ = input; }
  const Input* input() const { return input_; }
  // Values, phases and callbacks of every enabled map, in the order the
  // maps were enabled.
  void update();
  size_t enabledMaps() const { return maps_.size(); }

 private:
  friend class InputActionMap;
  friend struct AssetReader;
  void add(InputActionMap* map);
  void remove(InputActionMap* map);

  const Input* input_ = nullptr;
  std::vector<InputActionMap*> maps_;
  // Assets hold a weak copy, so one outliving the updater never reaches it.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Sets up the world's InputActions on its Input service and updates it in
// every Input phase. Calling it again does nothing.
InputActions& installInputActions(World& world);

// A control path's value from the input service: keys and buttons 0 or 1,
// a stick as a vector, a stick's direction or a trigger in x. Unknown
// paths read zero.
Vec2 readControl(const Input& input, std::string_view path);
// Whether readControl knows the path.
bool knownControl(std::string_view path);

}  // namespace platform
