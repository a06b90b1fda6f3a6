/*
 * Enters the interface types in the given registry, each under a string equal to its C++ class
 * name; renaming a class leaves its string unchanged.
 */
#include "platform/engine/reflection.h"
#include "platform/platform_types.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

namespace platform {

void registerUiTypes(TypeRegistry& registry) {
  registry.add<Text>("Text");
  registry.add<InputField>("InputField");
  registry.add<Image>("Image");
  registry.add<Slider>("Slider");
  registry.add<Button>("Button");
  registry.add<CanvasGroup>("CanvasGroup");
}

}  // namespace platform
