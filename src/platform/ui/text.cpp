/*
 * Handles what the player types into an input field. Typing and finishing an edit are both refused
 * unless the field is interactable, and otherwise report through the field's events.
 */
#include "platform/ui/text.h"

#include "platform/engine/game_object.h"
#include "platform/ui/canvas_group.h"

namespace platform {

namespace {
// Cuts a UTF-8 text after `limit` characters, never inside one.
std::string cutToCharacters(std::string s, int limit) {
  if (limit <= 0) return s;
  int count = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto byte = static_cast<unsigned char>(s[i]);
    if ((byte & 0xC0) == 0x80) continue;  // inside a character
    // Tested at the first byte of the next character, so the one before is whole: "aéb" with limit
    // 2 is cut at byte 3.
    if (count == limit) {
      s.resize(i);
      break;
    }
    ++count;
  }
  return s;
}
}  // namespace

bool InputField::isInteractable() const { return interactable && isActiveAndEnabled() && groupsAllowInteraction(gameObject()); }

bool InputField::setText(std::string typed) {
  if (!isInteractable()) return false;
  typed = cutToCharacters(std::move(typed), characterLimit);
  // Unchanged text counts as accepted but raises no event.
  if (typed == text) return true;
  text = std::move(typed);
  // The text is stored first, so listeners that read the field see the new value.
  onValueChanged.invoke(*this, text);
  return true;
}

bool InputField::endEdit() {
  if (!isInteractable()) return false;
  onEndEdit.invoke(*this, text);
  return true;
}

void InputField::reflect(Reflect<InputField>& r) {
  r.field("text", &InputField::text)
      .field("interactable", &InputField::interactable)
      .field("characterLimit", &InputField::characterLimit)
      .field("fontSize", &InputField::fontSize)
      .field("color", &InputField::color)
      .field("onValueChanged", &InputField::onValueChanged)
      .field("onEndEdit", &InputField::onEndEdit);
}

}  // namespace platform
