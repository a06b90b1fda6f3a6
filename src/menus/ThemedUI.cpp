#include "menus/ThemedUI.h"

#include "platform/engine/game_object.h"
#include "platform/ui/text.h"

namespace game {

void ThemedUIElement::OnSkinUI() {
  // No theme asset: the element keeps the colours the scene gave it.
  if (!themeController) return;
  if (hasImage) {
    image = gameObject().getComponent<platform::Image>();
    if (image) image->color = themeController->currentColor;
  }
  message = &gameObject();
  if (isText) {
    if (auto* text = gameObject().getComponent<platform::Text>()) text->color = themeController->textColor.toFloat();
  }
}

}  // namespace game
