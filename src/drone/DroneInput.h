#pragma once
// The drone's input wrapper: the "DroneInput" action asset built from its
// JSON text, the "Drone" map with Move, Rotate and Throttle, the two
// control schemes, and callback receivers for the three actions. The flight
// model polls the values; receivers are for whoever wants the events.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_actions.h"

namespace game {

// The asset's JSON text, as the input-actions system reads it.
extern const std::string_view kDroneInputJson;

class IDroneActions {
 public:
  virtual ~IDroneActions() = default;
  virtual void OnMove(const platform::ActionContext& context) = 0;
  virtual void OnRotate(const platform::ActionContext& context) = 0;
  virtual void OnThrottle(const platform::ActionContext& context) = 0;
};

class DroneInput;

// The "Drone" map's accessor over one wrapper.
class DroneActions {
 public:
  explicit DroneActions(DroneInput& wrapper) : wrapper_(&wrapper) {}

  platform::InputAction& Move() const;
  platform::InputAction& Rotate() const;
  platform::InputAction& Throttle() const;
  platform::InputActionMap& Get() const;
  operator platform::InputActionMap&() const { return Get(); }

  void Enable() const { Get().Enable(); }
  void Disable() const { Get().Disable(); }
  bool enabled() const { return Get().enabled(); }

  // Ignored for none or one already registered; otherwise its OnMove,
  // OnRotate and OnThrottle hear started, performed and cancelled.
  void AddCallbacks(IDroneActions* receiver) const;
  void RemoveCallbacks(IDroneActions* receiver) const;
  // Every registered receiver is dropped first.
  void SetCallbacks(IDroneActions* receiver) const;

 private:
  DroneInput* wrapper_;
};

class DroneInput {
 public:
  // Builds the asset; `system` is the world's InputActions that keeps the
  // actions up to date (none: the asset can be looked at but never moves).
  explicit DroneInput(platform::InputActions* system = nullptr);
  DroneInput(const DroneInput&) = delete;
  DroneInput& operator=(const DroneInput&) = delete;

  void Dispose();

  platform::InputActionAsset& asset() const { return *asset_; }
  const std::optional<platform::InputBinding>& bindingMask() const { return asset_->bindingMask; }
  void setBindingMask(std::optional<platform::InputBinding> mask) { asset_->bindingMask = std::move(mask); }
  const std::optional<std::vector<std::string>>& devices() const { return asset_->devices; }
  void setDevices(std::optional<std::vector<std::string>> devices) { asset_->devices = std::move(devices); }
  const std::vector<platform::InputControlScheme>& controlSchemes() const { return asset_->controlSchemes(); }
  std::vector<const platform::InputBinding*> bindings() const { return asset_->bindings(); }

  bool Contains(const platform::InputAction* action) const { return asset_->Contains(action); }
  std::vector<platform::InputAction*> GetEnumerator() const { return asset_->allActions(); }
  void Enable() { asset_->Enable(); }
  void Disable() { asset_->Disable(); }
  platform::InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const {
    return asset_->FindAction(nameOrId, throwIfNotFound);
  }
  int FindBinding(const platform::InputBinding& mask, platform::InputAction** action) const {
    return asset_->FindBinding(mask, action);
  }

  DroneActions Drone() { return DroneActions(*this); }

  const platform::InputControlScheme& GamepadScheme();
  const platform::InputControlScheme& KeyboardScheme();
  // How many times a scheme index was looked up by name (once each).
  int schemeLookups() const { return schemeLookups_; }

 private:
  friend class DroneActions;
  struct Receiver {
    IDroneActions* receiver;
    std::vector<std::pair<platform::ActionEvent*, int>> subscriptions;
  };
  const platform::InputControlScheme& scheme(int& index, std::string_view name);
  void unsubscribe(Receiver& r);

  std::unique_ptr<platform::InputActionAsset> asset_;
  platform::InputActionMap* m_Drone = nullptr;
  std::vector<Receiver> m_DroneActionsCallbackInterfaces;
  platform::InputAction* m_Drone_Move = nullptr;
  platform::InputAction* m_Drone_Rotate = nullptr;
  platform::InputAction* m_Drone_Throttle = nullptr;
  int m_GamepadSchemeIndex = -1;
  int m_KeyboardSchemeIndex = -1;
  int schemeLookups_ = 0;
};

}  // namespace game
