#pragma once
// Interface texts.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/reflection.h"

namespace platform {

class Text : public Component {
 public:
  std::string text;
  Vec4 color{1, 1, 1, 1};

  static void reflect(Reflect<Text>& r) { r.field("text", &Text::text).field("color", &Text::color); }
};

// A text the player types into.
class InputField : public Component {
 public:
  std::string text;
  bool interactable = true;

  static void reflect(Reflect<InputField>& r) { r.field("text", &InputField::text).field("interactable", &InputField::interactable); }
};

}  // namespace platform
