// The input-actions asset reader: any text either builds a whole asset or
// is refused with ActionAssetError, never anything else. A built asset
// must then run: enabled, fed controls, read, disabled, with every lookup
// by name or id finding what it was built with.

#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/input/input.h"
#include "platform/input/input_actions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::Input input;
  platform::InputActions system(&input);
  std::unique_ptr<platform::InputActionAsset> asset;
  try {
    asset = platform::InputActionAsset::FromJson(text, &system);
  } catch (const platform::ActionAssetError&) {
    return 0;
  }
  if (!asset) std::abort();

  int calls = 0;
  for (platform::InputAction* a : asset->allActions()) {
    if (asset->FindAction(a->actionMap().name() + "/" + a->name()) == nullptr) std::abort();
    if (!a->id().empty() && asset->FindAction(a->id()) == nullptr) std::abort();
    a->started.add([&](const platform::ActionContext&) { ++calls; });
    a->canceled.add([&](const platform::ActionContext&) { ++calls; });
  }
  for (const auto& scheme : asset->controlSchemes())
    if (asset->FindControlSchemeIndex(scheme.name) < 0) std::abort();

  asset->Enable();
  // Every key and some pad controls, on and off: values stay finite and
  // within the unit square.
  for (int k = 1; k < static_cast<int>(platform::Key::Count); ++k) input.pressKey(static_cast<platform::Key>(k));
  input.setGamepadStick("leftStick", {0.6f, -0.8f});
  input.setGamepadStick("rightStick", {-1, 0});
  input.setGamepadTrigger("rightTrigger", 1);
  input.setGamepadButton("buttonSouth", true);
  for (int frame = 0; frame < 3; ++frame) {
    system.update();
    for (platform::InputAction* a : asset->allActions()) {
      const platform::Vec2 v = a->ReadValue<platform::Vec2>();
      if (!(std::abs(v.x) <= 1.0001f && std::abs(v.y) <= 1.0001f)) std::abort();
    }
    if (frame == 1)
      for (int k = 1; k < static_cast<int>(platform::Key::Count); ++k) input.releaseKey(static_cast<platform::Key>(k));
  }
  asset->Disable();
  for (platform::InputAction* a : asset->allActions())
    if (a->enabled() || a->ReadValue<platform::Vec2>() != platform::Vec2(0, 0)) std::abort();
  if (system.enabledMaps() != 0) std::abort();
  (void)calls;
  return 0;
}
