/*
 * Wraps the drone's input actions, described as JSON text, behind named accessors. Constructing a
 * DroneInput parses the text and looks up one map and its three actions by name; DroneActions is a
 * light view that reaches them through the wrapper. Callers can poll an action's value, as
 * DroneController does, or register a receiver whose handlers are subscribed to the actions'
 * events. The list of receivers lives in the wrapper, so views of the same wrapper share it.
 * Dispose drops the subscriptions first and the asset last, and the accessors must not be used
 * after it.
 */
#include "drone/DroneInput.h"

#include <algorithm>

namespace game {

// The code below finds the map, the actions and the two control schemes by their names in this
// text, so a rename has to be made in both places. A composite binding is followed by its parts,
// and their order matters: a part belongs to the composite before it. Move is the right stick or
// the arrows, Rotate the left stick sideways or A and D, Throttle the left stick up and down or S
// and W; one stick thus serves two actions on separate axes. The groups of a binding refer to a
// scheme's bindingGroup.
const std::string_view kDroneInputJson = R"json({
    "name": "DroneInput",
    "maps": [
        {
            "name": "Drone",
            "id": "26e11d89-c606-43bf-af1e-04650826a621",
            "actions": [
                {
                    "name": "Move",
                    "type": "Value",
                    "id": "8e6033f2-a28d-4dcb-bc7e-109c257fbb27",
                    "expectedControlType": "Vector2",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "Rotate",
                    "type": "Value",
                    "id": "d4422ab0-1b47-48a9-b4a5-79d721e68bb8",
                    "expectedControlType": "Axis",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "Throttle",
                    "type": "Value",
                    "id": "0df63bba-78ce-4799-b759-d5be37706ee2",
                    "expectedControlType": "Axis",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                }
            ],
            "bindings": [
                {
                    "name": "",
                    "id": "0a2ccd10-6220-4160-b731-69a93d4271eb",
                    "path": "<Gamepad>/rightStick",
                    "interactions": "",
                    "processors": "",
                    "groups": "Gamepad",
                    "action": "Move",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "Arrows",
                    "id": "cb94fbb8-2509-45e0-856e-c4310279d683",
                    "path": "2DVector",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Move",
                    "isComposite": true,
                    "isPartOfComposite": false
                },
                {
                    "name": "up",
                    "id": "2eb2093f-5904-4f80-8968-d8a36a049fa0",
                    "path": "<Keyboard>/upArrow",
                    "interactions": "",
                    "processors": "",
                    "groups": "Keyboard",
                    "action": "Move",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "down",
                    "id": "2717d09f-686c-45e9-8c0b-c56bedecf8ab",
                    "path": "<Keyboard>/downArrow",
                    "interactions": "",
                    "processors": "",
                    "groups": "Keyboard",
                    "action": "Move",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "left",
                    "id": "98dc2056-0d55-4de4-82d9-87a37be67817",
                    "path": "<Keyboard>/leftArrow",
                    "interactions": "",
                    "processors": "",
                    "groups": "Keyboard",
                    "action": "Move",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "right",
                    "id": "60a50c3b-ddc5-49ef-924e-849179ad72ab",
                    "path": "<Keyboard>/rightArrow",
                    "interactions": "",
                    "processors": "",
                    "groups": "Keyboard",
                    "action": "Move",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "1D Axis",
                    "id": "a22c4f4a-3dc7-4231-bd9f-3c3d732b644d",
                    "path": "1DAxis",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Rotate",
                    "isComposite": true,
                    "isPartOfComposite": false
                },
                {
                    "name": "negative",
                    "id": "75ee955f-8549-4ad6-b0b6-cf73eba03932",
                    "path": "<Gamepad>/leftStick/left",
                    "interactions": "",
                    "processors": "",
                    "groups": "Gamepad",
                    "action": "Rotate",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "positive",
                    "id": "d97d0ecb-40fc-4395-9a02-133d6b71c332",
                    "path": "<Gamepad>/leftStick/right",
                    "interactions": "",
                    "processors": "",
                    "groups": "Gamepad",
                    "action": "Rotate",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "1D Axis",
                    "id": "a7cc8e9e-cf00-46c5-b70c-221ad39879d1",
                    "path": "1DAxis",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Rotate",
                    "isComposite": true,
                    "isPartOfComposite": false
                },
                {
                    "name": "negative",
                    "id": "e2ecf6c0-85c5-4814-92d6-3c275203c82d",
                    "path": "<Keyboard>/a",
                    "interactions": "",
                    "processors": "",
                    "groups": "Keyboard",
                    "action": "Rotate",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "positive",
                    "id": "8d7a2dc7-3f2d-40fb-8008-3372a4e1a22d",
                    "path": "<Keyboard>/d",
                    "interactions": "",
                    "processors": "",
                    "groups": "Keyboard",
                    "action": "Rotate",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "1D Axis",
                    "id": "1e11ea86-94ad-45b9-990e-7b3d0ae83ce0",
                    "path": "1DAxis",
                    "interactions": "",
                    "processors": "",
                    "groups": "Gamepad",
                    "action": "Throttle",
                    "isComposite": true,
                    "isPartOfComposite": false
                },
                {
                    "name": "negative",
                    "id": "6ab23024-e617-4d50-b817-51c9276df43a",
                    "path": "<Gamepad>/leftStick/down",
                    "interactions": "",
                    "processors": "",
                    "groups": "Gamepad",
                    "action": "Throttle",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "positive",
                    "id": "af775b0c-73b8-4e45-a80f-8e2d4ef84620",
                    "path": "<Gamepad>/leftStick/up",
                    "interactions": "",
                    "processors": "",
                    "groups": "Gamepad",
                    "action": "Throttle",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "1D Axis",
                    "id": "033a5c4d-e229-4947-8b3f-4e091e791ef0",
                    "path": "1DAxis",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Throttle",
                    "isComposite": true,
                    "isPartOfComposite": false
                },
                {
                    "name": "negative",
                    "id": "a431262e-79b6-4b2d-8b73-9a9043169632",
                    "path": "<Keyboard>/s",
                    "interactions": "",
                    "processors": "",
                    "groups": "Keyboard",
                    "action": "Throttle",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "positive",
                    "id": "3ca30561-61f9-4d88-ae4d-4dc64e5cc025",
                    "path": "<Keyboard>/w",
                    "interactions": "",
                    "processors": "",
                    "groups": "Keyboard",
                    "action": "Throttle",
                    "isComposite": false,
                    "isPartOfComposite": true
                }
            ]
        }
    ],
    "controlSchemes": [
        {
            "name": "Gamepad",
            "bindingGroup": "Gamepad",
            "devices": [
                {
                    "devicePath": "<Gamepad>",
                    "isOptional": true,
                    "isOR": false
                }
            ]
        },
        {
            "name": "Keyboard",
            "bindingGroup": "Keyboard",
            "devices": [
                {
                    "devicePath": "<Keyboard>",
                    "isOptional": false,
                    "isOR": false
                }
            ]
        }
    ]
})json";

// The text is parsed anew for each wrapper, so two wrappers do not share an asset. The asset is
// built in the initializer list because the lookups in the body need it.
DroneInput::DroneInput(platform::InputActions* system)
    : asset_(platform::InputActionAsset::FromJson(kDroneInputJson, system)) {
  // The result is used unchecked on the next line and the actions are dereferenced by the
  // accessors, so these names have to exist in the text. The pointers are plain ones that are kept
  // only as long as the asset.
  m_Drone = asset_->FindActionMap("Drone", true);
  m_Drone_Move = m_Drone->FindAction("Move", true);
  m_Drone_Rotate = m_Drone->FindAction("Rotate", true);
  m_Drone_Throttle = m_Drone->FindAction("Throttle", true);
}

// After this the accessors would dereference null, so the owner should let go of the wrapper, as
// DroneController does. A second call finds an empty list and null pointers and changes nothing.
void DroneInput::Dispose() {
  // Has to come before the asset is released: the subscriptions hold pointers to events inside its
  // actions, and removing a handler goes through them.
  for (Receiver& r : m_DroneActionsCallbackInterfaces) unsubscribe(r);
  m_DroneActionsCallbackInterfaces.clear();
  m_Drone = nullptr;
  m_Drone_Move = m_Drone_Rotate = m_Drone_Throttle = nullptr;
  asset_.reset();
}

// Finds a scheme by name once and keeps its position in index, which the caller passes by
// reference so that each scheme has its own. The returned reference belongs to the asset and ends
// with it.
const platform::InputControlScheme& DroneInput::scheme(int& index, std::string_view name) {
  // Here -1 stands for not looked up yet. In the text above Gamepad comes first and Keyboard
  // second, so their first calls store 0 and 1, and later calls skip the search. The counter goes
  // up for real searches only.
  if (index == -1) {
    ++schemeLookups_;
    index = asset_->FindControlSchemeIndex(name);
  }
  // Checked on every call, not just after a search, so a negative index never reaches the cast
  // below, where it would become a huge position.
  if (index < 0) throw platform::ActionAssetError("asset \"DroneInput\" has no control scheme \"" + std::string(name) + "\"");
  return asset_->controlSchemes()[static_cast<size_t>(index)];
}

const platform::InputControlScheme& DroneInput::GamepadScheme() { return scheme(m_GamepadSchemeIndex, "Gamepad"); }
const platform::InputControlScheme& DroneInput::KeyboardScheme() { return scheme(m_KeyboardSchemeIndex, "Keyboard"); }

// Takes back the handlers of one receiver by the event and id noted for each. The entry itself
// stays in the list, empty; removing it is up to the caller. Clearing the notes keeps a second
// call from removing the same ids again.
void DroneInput::unsubscribe(Receiver& r) {
  for (auto& [event, id] : r.subscriptions) event->remove(id);
  r.subscriptions.clear();
}

// Accessor ---------------------------------------------------------------------------

platform::InputAction& DroneActions::Move() const { return *wrapper_->m_Drone_Move; }
// Read through the wrapper at each call, not stored in the view, so a view costs little to copy
// but must not outlive its wrapper.
platform::InputAction& DroneActions::Rotate() const { return *wrapper_->m_Drone_Rotate; }
platform::InputAction& DroneActions::Throttle() const { return *wrapper_->m_Drone_Throttle; }
platform::InputActionMap& DroneActions::Get() const { return *wrapper_->m_Drone; }

// Registers a receiver for the three actions. The receiver is not owned: its plain pointer goes
// into the handlers, so it has to be removed, or the wrapper disposed, before it is destroyed.
void DroneActions::AddCallbacks(IDroneActions* receiver) const {
  auto& list = wrapper_->m_DroneActionsCallbackInterfaces;
  // Adding the same receiver twice would call its handlers twice for one event, so a repeat is
  // ignored. Null is ignored too, which SetCallbacks relies on.
  if (!receiver || std::any_of(list.begin(), list.end(), [&](const auto& r) { return r.receiver == receiver; })) return;
  DroneInput::Receiver r{receiver, {}};
  // Ties one action to one handler, given as a pointer to member so that the same code serves all
  // three. It captures by reference because it is used only inside this call.
  auto subscribe = [&](platform::InputAction& action, void (IDroneActions::*handler)(const platform::ActionContext&)) {
    // One handler gets all three phases of an action and has to tell them apart by the context.
    // Three actions with three phases make nine subscriptions for a receiver. The stored handler
    // captures by value, since it lives on after this function returns.
    for (platform::ActionEvent* event : {&action.started, &action.performed, &action.canceled})
      r.subscriptions.emplace_back(event, event->add([receiver, handler](const platform::ActionContext& c) { (receiver->*handler)(c); }));
  };
  subscribe(Move(), &IDroneActions::OnMove);
  subscribe(Rotate(), &IDroneActions::OnRotate);
  subscribe(Throttle(), &IDroneActions::OnThrottle);
  // Moved in last, once the nine ids are noted; without them the handlers could not be taken back.
  list.push_back(std::move(r));
}

// Undoes AddCallbacks for one receiver and leaves the others subscribed.
void DroneActions::RemoveCallbacks(IDroneActions* receiver) const {
  auto& list = wrapper_->m_DroneActionsCallbackInterfaces;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.receiver == receiver; });
  // Null or an unknown receiver ends here, so removing twice does no harm.
  if (it == list.end()) return;
  // Unsubscribed before the entry is erased: the ids live in the entry, and without them the
  // events would go on calling the receiver.
  wrapper_->unsubscribe(*it);
  list.erase(it);
}

// Makes the given receiver the only one, whatever was registered before. Null leaves none, because
// AddCallbacks ignores it.
void DroneActions::SetCallbacks(IDroneActions* receiver) const {
  auto& list = wrapper_->m_DroneActionsCallbackInterfaces;
  for (auto& r : list) wrapper_->unsubscribe(r);
  // Needed before the call below: a receiver that was already registered would still be found in
  // the list, be taken for a repeat, and end up with no subscriptions.
  list.clear();
  AddCallbacks(receiver);
}

}  // namespace game
