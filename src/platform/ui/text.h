#pragma once
// Interface texts and text inputs.

#include <string>

#include "platform/engine/component.h"
#include "platform/core/math.h"
#include "platform/engine/reflection.h"
#include "platform/ui/binding.h"
#include "platform/ui/pointer.h"
#include "platform/ui/text_layout.h"

namespace platform {

class Text : public Component {
 public:
  std::string text;
  Vec4 color{1, 1, 1, 1};
  // The font asset by name; empty for the interface's own. The window draws
  // every text in its one font for now, the name is kept for when it has more.
  std::string font;
  // How it is laid out in its RectTransform: the size in canvas units.
  float fontSize = 32;
  // The size it may shrink to when its words do not fit its rectangle
  // (then it is cut with an ellipsis); 0: this share of fontSize.
  float minFontSize = 0;
  static constexpr float kMinShare = 0.6f;
  TextAlignment alignment;
  bool wrap = true;
  // Shown in the player's language (Translations); false for names of
  // cars and players, figures and plates.
  bool translate = true;
  // Money drawn before the words: "coin" or "key" (empty: none), so every
  // figure and price of coins or keys carries its picture, whatever the
  // code writes into it.
  std::string icon;

  void setText(std::string t) { text = std::move(t); }
  // The part of `rect` the words take: an icon keeps its room at the left.
  Rect wordsBox(const Rect& rect, float canvasScale) const;
  // Where the icon goes for words laid out as `laid` (left of their first
  // line), its picture and tint; false without an icon or words.
  struct Icon {
    const char* picture;
    Vec4 color;
    Rect rect;
  };
  bool iconFor(const TextLayout& laid, float size, Icon& out) const;
  // "coin", "key" or none.
  bool iconKnown() const { return icon.empty() || icon == "coin" || icon == "key"; }
  // The style for a rectangle on a canvas scaled by `canvasScale`.
  TextStyle style(float canvasScale) const {
    const float least = minFontSize > 0 ? minFontSize : fontSize * kMinShare;
    return {fontSize * canvasScale, alignment, wrap, 1, least * canvasScale};
  }
  static void reflect(Reflect<Text>& r) {
    r.field("text", &Text::text)
        .field("color", &Text::color)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("minFontSize", &Text::minFontSize)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("translate", &Text::translate)
        .field("icon", &Text::icon)
        .op("SetText", &Text::setText);
  }
};

// A text the player types into. Code may set `text` directly; setText is
// the player's typing and only works while the field can be used. A press
// on it gives it the keyboard (the event system types into it).
class InputField : public Component, public PointerHandler {
 public:
  std::string text;
  bool interactable = true;
  // Longest text the player can type, in characters; 0 for no limit.
  int characterLimit = 0;
  // How its text is drawn, left-aligned and centred in its rectangle.
  float fontSize = 32;
  Vec4 color{1, 1, 1, 1};
  UiEvent<std::string> onValueChanged;
  UiEvent<std::string> onEndEdit;

  // The player typed: the field now holds `typed` (cut to the limit).
  // Returns false, changing nothing, if the field cannot be used now.
  bool setText(std::string typed);
  // The player finished typing (pressed enter or left the field).
  bool endEdit();
  bool isInteractable() const;

  static void reflect(Reflect<InputField>& r);
};

}  // namespace platform
