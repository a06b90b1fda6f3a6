/*
 * Makes room for an icon beside a text's words, and applies typing to an input field. For a text,
 * wordsBox narrows the rectangle before layout, and iconFor later finds the icon's place from the
 * finished glyph quads; both rely on kIconRoom. For a field, setText and endEdit raise their
 * events only while isInteractable holds.
 */
#include "platform/ui/text.h"

#include <algorithm>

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
    // Tested at the lead byte of the first character too many, so the last kept one retains all
    // its bytes: limit 1 cuts a two-byte letter followed by "a" at index 2.
    if (count == limit) {
      s.resize(i);
      break;
    }
    ++count;
  }
  return s;
}
}  // namespace

namespace {
// The icon's width and the gap after it, in font sizes.
constexpr float kIconRoom = 1.15f;
}  // namespace

Rect Text::wordsBox(const Rect& rect, float canvasScale) const {
  if (icon.empty()) return rect;
  Rect box = rect;
  // Capped at the rectangle's width so that the words' box never gets a negative width from the
  // icon.
  const float room = std::min(rect.width, fontSize * canvasScale * kIconRoom);
  box.x += room;
  box.width -= room;
  return box;
}

bool Text::iconFor(const TextLayout& laid, float size, Icon& out) const {
  if (icon.empty() || laid.quads.empty()) return false;
  if (icon == "coin") out.picture = "icons/coin", out.color = {1, 0.84f, 0.3f, 1};
  else if (icon == "key") out.picture = "icons/key", out.color = {0.6f, 0.85f, 1, 1};
  else return false;
  // The first line: the glyphs at the height of the first one.
  const GlyphQuad& first = laid.quads.front();
  float left = first.rect.x, top = first.rect.yMax(), bottom = first.rect.y;
  for (const GlyphQuad& q : laid.quads) {
    // Glyphs wholly above or below the first one belong to other lines and must not move the icon.
    if (q.rect.yMax() < bottom || q.rect.y > top) continue;
    left = std::min(left, q.rect.x);
  }
  const float side = size * 0.9f;
  const float middle = laid.quads.front().rect.center().y;
  // At size 40 the icon is 36 wide and starts 46 left of the words, leaving a gap of 10.
  out.rect = {left - size * kIconRoom, middle - side / 2, side, side};
  return true;
}

bool InputField::isInteractable() const { return interactable && isActiveAndEnabled() && groupsAllowInteraction(gameObject()); }

bool InputField::setText(std::string typed) {
  if (!isInteractable()) return false;
  typed = cutToCharacters(std::move(typed), characterLimit);
  // Unchanged text counts as accepted but raises no event.
  if (typed == text) return true;
  text = std::move(typed);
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
