/*
 * Turns the raw state of controls into action values, phases and callbacks. Once per frame
 * InputActions::update walks the registered maps, and each enabled action reads its strongest
 * binding through readControls, compares it with the stored value and fires its events. Enabling
 * an action registers its map with the updater, and disabling the last one takes it off again.
 * Callbacks run in the middle of this walk and may enable or disable things, so the code copies
 * lists before walking them and looks at the phase again after firing. Maps and updater point at
 * each other, and whichever goes first clears the link.
 */
#include "platform/input/input_actions.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/input/input_controls.h"

namespace platform {

const char* toString(ActionPhase phase) {
  switch (phase) {
    case ActionPhase::Disabled: return "disabled";
    case ActionPhase::Waiting: return "waiting";
    case ActionPhase::Started: return "started";
    case ActionPhase::Performed: return "performed";
    case ActionPhase::Canceled: return "canceled";
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return "?";
}

// Compares whole groups, one at a time. With groups "Gamepad;Touch" and group "touch", the first
// piece "Gamepad" fails, eight characters are dropped, and the remaining "Touch" matches. An empty
// groups string is in no group, not even the empty one.
bool InputBinding::inGroup(std::string_view group) const {
  std::string_view rest = groups;
  while (!rest.empty()) {
    const size_t semi = rest.find(';');
    if (input_detail::equalsIgnoreCase(rest.substr(0, semi), group)) return true;
    if (semi == std::string_view::npos) break;
    rest.remove_prefix(semi + 1);
  }
  return false;
}

// Events ------------------------------------------------------------------------------

int ActionEvent::add(ActionCallback fn) {
  // Ids come from a counter and are not reused after a removal, so a stale id cannot remove a
  // callback added later.
  const int id = next_++;
  callbacks_.emplace_back(id, std::move(fn));
  return id;
}

void ActionEvent::remove(int id) {
  std::erase_if(callbacks_, [id](const auto& c) { return c.first == id; });
}

void ActionEvent::fire(const ActionContext& context) const {
  // A callback may add or remove callbacks: walk a copy.
  const auto list = callbacks_;
  for (const auto& c : list) c.second(context);
}

// Actions -----------------------------------------------------------------------------

bool InputAction::boundBy(const InputBinding& b) const {
  // The check for an empty id matters: without it, a binding with an empty action would match each
  // action that has no id.
  return input_detail::equalsIgnoreCase(b.action, name_) || (!id_.empty() && b.action == id_);
}

std::vector<const InputBinding*> InputAction::bindings() const {
  std::vector<const InputBinding*> out;
  for (const InputBinding& b : map_->bindings_)
    if (boundBy(b)) out.push_back(&b);
  return out;
}

// Picks the value of greatest length among the bindings that count. The comparison is strict, so
// on a tie the earlier binding in the map's list wins, and with nothing actuated the result stays
// zero.
Vec2 InputAction::readControls(const Input& input) const {
  const InputActionAsset& asset = *map_->asset_;
  const auto& all = map_->bindings_;
  Vec2 best{0, 0};
  float bestSize = 0;
  auto offer = [&](Vec2 v) {
    const float size = glm::length(v);
    if (size > bestSize) {
      best = v;
      bestSize = size;
    }
  };
  for (size_t i = 0; i < all.size(); ++i) {
    const InputBinding& b = all[i];
    // Parts are skipped here because the head they follow gathers them below.
    if (!boundBy(b) || b.isPartOfComposite) continue;
    if (!b.isComposite) {
      if (asset.bindingCounts(b)) offer(readControl(input, b.path));
      continue;
    }
    // A composite's parts are the unbroken run of part bindings right after its head, so the order
    // of the list carries meaning. Parts that the mask or device list rules out are left out one
    // by one, and the others still contribute, each through x alone.
    input_detail::CompositeParts parts;
    for (size_t j = i + 1; j < all.size() && all[j].isPartOfComposite; ++j)
      if (asset.bindingCounts(all[j])) parts.add(all[j].name, readControl(input, all[j].path).x);
    offer(input_detail::compositeValue(b.path, parts));
  }
  if (expectedControlType_ != "Vector2") best.y = 0;
  return best;
}

// The phase is stored before the callbacks run, so they see it through phase() as well. Callers
// must set value_ first, since the context copies it, and must not assume the phase is unchanged
// afterwards.
void InputAction::fire(const ActionEvent& event, ActionPhase phase) {
  phase_ = phase;
  event.fire(ActionContext{this, phase, value_});
}

void InputAction::update(const Input& input) {
  if (phase_ == ActionPhase::Disabled) return;
  Vec2 v = readControls(input);
  // Enable had no input to look at, so the values of this first update become the ones to ignore.
  if (freshlyEnabled_) {
    freshlyEnabled_ = false;
    if (!initialStateCheck_) ignoreUntilChanged_ = v;
  }
  if (ignoreUntilChanged_) {
    // While the reading equals the remembered one it counts as zero. A stick held at (1, 0) when
    // enabled stays silent; moving it to (0.5, 0) drops the memory and starts the action in the
    // same frame.
    if (v == *ignoreUntilChanged_) v = Vec2(0, 0);
    else ignoreUntilChanged_.reset();
  }
  const bool actuated = v != Vec2(0, 0);
  const bool inProgress = phase_ == ActionPhase::Started || phase_ == ActionPhase::Performed;
  // A pass-through action has no started or canceled step here: each change performs, including
  // the return to zero. Its phase then stays Performed, so a later Disable still fires canceled.
  if (type_ == ActionType::PassThrough) {
    if (v == value_) return;
    value_ = v;
    fire(performed, ActionPhase::Performed);
    return;
  }
  if (!inProgress) {
    if (!actuated) return;
    value_ = v;
    fire(started, ActionPhase::Started);
    if (phase_ != ActionPhase::Started) return;  // a callback disabled it
    fire(performed, ActionPhase::Performed);
    return;
  }
  if (!actuated) {
    value_ = Vec2(0, 0);
    fire(canceled, ActionPhase::Canceled);
    // A canceled callback may have disabled the action; only an untouched phase goes back to
    // Waiting, or the action would be switched on again.
    if (phase_ == ActionPhase::Canceled) phase_ = ActionPhase::Waiting;
    return;
  }
  if (v == value_) return;
  // Stored for a button too, so ReadValue follows the control even when no callback fires.
  value_ = v;
  // A button performs once per press; a value on every change.
  if (type_ == ActionType::Value) fire(performed, ActionPhase::Performed);
}

void InputAction::Enable() {
  if (phase_ != ActionPhase::Disabled) return;
  phase_ = ActionPhase::Waiting;
  value_ = Vec2(0, 0);
  ignoreUntilChanged_.reset();
  // Controls held now are what "the initial state" means; without an
  // input to look at yet, the first update takes it.
  const InputActions* system = map_->asset_->system();
  // An updater that is gone counts as none, because system() then returns null.
  freshlyEnabled_ = !(system && system->input());
  if (!initialStateCheck_ && !freshlyEnabled_) ignoreUntilChanged_ = readControls(*system->input());
  map_->actionEnabled();
}

// Value and phase are reset before canceled fires, so the callback finds the action already
// disabled and reading zero, while its context says Canceled.
void InputAction::Disable() {
  if (phase_ == ActionPhase::Disabled) return;
  const bool inProgress = phase_ == ActionPhase::Started || phase_ == ActionPhase::Performed;
  value_ = Vec2(0, 0);
  phase_ = ActionPhase::Disabled;
  if (inProgress) {
    canceled.fire(ActionContext{this, ActionPhase::Canceled, value_});
  }
  // Comes after the callback, so if that enabled the action again, the map still counts as enabled
  // and stays registered.
  map_->actionDisabled();
}

// Maps --------------------------------------------------------------------------------

InputActionMap::~InputActionMap() {
  if (system_) system_->remove(this);
}

InputAction* InputActionMap::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
  for (const auto& a : actions_)
    if (input_detail::equalsIgnoreCase(a->name_, nameOrId) || (!a->id_.empty() && a->id_ == nameOrId)) return a.get();
  if (throwIfNotFound)
    throw ActionAssetError("map \"" + name_ + "\" has no action \"" + std::string(nameOrId) + "\"");
  return nullptr;
}

void InputActionMap::Enable() {
  for (const auto& a : actions_) a->Enable();
}

void InputActionMap::Disable() {
  for (const auto& a : actions_) a->Disable();
}

bool InputActionMap::enabled() const {
  return std::any_of(actions_.begin(), actions_.end(), [](const auto& a) { return a->enabled(); });
}

void InputActionMap::actionEnabled() {
  // Registers the map once, however many of its actions are enabled. The expiry check keeps an
  // asset that outlived its updater from calling into it.
  if (!system_ && asset_->system_ && !asset_->systemAlive_.expired()) asset_->system_->add(this);
}

void InputActionMap::actionDisabled() {
  if (system_ && !enabled()) system_->remove(this);
}

// Asset -------------------------------------------------------------------------------

InputActionAsset::~InputActionAsset() {
  // The maps leave the updater as they go; no callbacks run.
  maps_.clear();
}

int InputActionAsset::FindControlSchemeIndex(std::string_view name) const {
  for (size_t i = 0; i < schemes_.size(); ++i)
    if (input_detail::equalsIgnoreCase(schemes_[i].name, name)) return static_cast<int>(i);
  return -1;
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId, bool throwIfNotFound) const {
  for (const auto& m : maps_)
    if (input_detail::equalsIgnoreCase(m->name_, nameOrId) || (!m->id_.empty() && m->id_ == nameOrId)) return m.get();
  if (throwIfNotFound) throw ActionAssetError("asset \"" + name_ + "\" has no action map \"" + std::string(nameOrId) + "\"");
  return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
  // Splits at the first slash: "Drone/Move" looks for "Move" in map "Drone" only. Without a slash
  // the maps are tried in order and the first hit wins.
  if (const size_t slash = nameOrId.find('/'); slash != std::string_view::npos) {
    if (InputActionMap* m = FindActionMap(nameOrId.substr(0, slash)))
      if (InputAction* a = m->FindAction(nameOrId.substr(slash + 1))) return a;
  } else {
    for (const auto& m : maps_)
      if (InputAction* a = m->FindAction(nameOrId)) return a;
  }
  if (throwIfNotFound) throw ActionAssetError("asset \"" + name_ + "\" has no action \"" + std::string(nameOrId) + "\"");
  return nullptr;
}

bool InputActionAsset::Contains(const InputAction* action) const {
  return action && std::any_of(maps_.begin(), maps_.end(), [&](const auto& m) { return action->map_ == m.get(); });
}

std::vector<InputAction*> InputActionAsset::allActions() const {
  std::vector<InputAction*> out;
  for (const auto& m : maps_)
    for (const auto& a : m->actions_) out.push_back(a.get());
  return out;
}

std::vector<const InputBinding*> InputActionAsset::bindings() const {
  std::vector<const InputBinding*> out;
  for (const auto& m : maps_)
    for (const InputBinding& b : m->bindings_) out.push_back(&b);
  return out;
}

// A binding passes if it is in at least one of the mask's groups and its device layout is listed.
// With a mask of "Gamepad;Touch", a binding in "Touch" passes on the second round, and one without
// groups fails. A device list that is set but empty lets no control through.
bool InputActionAsset::bindingCounts(const InputBinding& b) const {
  // Composite heads carry no control of their own; their parts are judged.
  if (bindingMask && !bindingMask->groups.empty()) {
    bool any = false;
    std::string_view rest = bindingMask->groups;
    while (!rest.empty() && !any) {
      const size_t semi = rest.find(';');
      any = b.inGroup(rest.substr(0, semi));
      if (semi == std::string_view::npos) break;
      rest.remove_prefix(semi + 1);
    }
    if (!any) return false;
  }
  if (devices && !b.isComposite) {
    const std::string layout = input_detail::controlLayout(b.path);
    const bool listed = std::any_of(devices->begin(), devices->end(),
                                    [&](const std::string& d) { return input_detail::equalsIgnoreCase(d, layout); });
    if (!listed) return false;
  }
  return true;
}

int InputActionAsset::FindBinding(const InputBinding& mask, InputAction** action) const {
  if (action) *action = nullptr;
  for (const auto& m : maps_) {
    for (const auto& a : m->actions_) {
      // The index counts within one action, composite heads and parts included: for a head
      // followed by "up" and "down", a match on "down" gives 2.
      int index = 0;
      for (const InputBinding* b : a->bindings()) {
        const bool pathOk = mask.path.empty() || input_detail::equalsIgnoreCase(mask.path, b->path);
        const bool groupOk = mask.groups.empty() || b->inGroup(mask.groups);
        if (pathOk && groupOk) {
          if (action) *action = a.get();
          return index;
        }
        ++index;
      }
    }
  }
  return -1;
}

void InputActionAsset::Enable() {
  for (const auto& m : maps_) m->Enable();
}

void InputActionAsset::Disable() {
  for (const auto& m : maps_) m->Disable();
}

// The updater -------------------------------------------------------------------------

InputActions::~InputActions() {
  // Maps still registered must forget the updater, or their destructors would call remove on a
  // dead object.
  for (InputActionMap* m : maps_) m->system_ = nullptr;
}

void InputActions::add(InputActionMap* map) {
  map->system_ = this;
  maps_.push_back(map);
}

void InputActions::remove(InputActionMap* map) {
  map->system_ = nullptr;
  std::erase(maps_, map);
}

void InputActions::update() {
  if (!input_) return;
  // Callbacks may enable or disable maps: walk a copy, skipping maps gone meanwhile.
  const auto maps = maps_;
  for (InputActionMap* m : maps) {
    // Compares the pointer only and does not follow it, since the map may have been destroyed. A
    // map enabled during this walk is not in the copy and gets its first update next frame.
    if (std::find(maps_.begin(), maps_.end(), m) == maps_.end()) continue;
    for (size_t i = 0; i < m->actions_.size(); ++i) m->actions_[i]->update(*input_);
  }
}

namespace {
struct InputActionsHooked {};
}  // namespace

InputActions& installInputActions(World& world) {
  InputActions& actions = world.service<InputActions>();
  // The marker service records that the hook is in place; a second hook would update each action
  // twice per frame.
  if (world.hasService<InputActionsHooked>()) return actions;
  world.setService(std::make_shared<InputActionsHooked>());
  World* w = &world;
  // Input is looked up each frame: a test may swap it for its own.
  world.addPhaseHook(Phase::Input, [w] {
    InputActions& a = w->service<InputActions>();
    a.setInput(&w->service<Input>());
    a.update();
  });
  // Set right away as well, so an action enabled before the first Input phase can already note
  // which controls are held.
  actions.setInput(&world.service<Input>());
  return actions;
}

}  // namespace platform
