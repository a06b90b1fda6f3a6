#pragma once
// A text-mesh text: a text drawn in the 3D scene (a licence plate's
// letters), as opposed to an interface Text on a canvas. Its text is UTF-8
// and counted in characters, so a Cyrillic letter is one character, not the
// two bytes it takes.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {

class TextMesh : public Component {
 public:
  std::string text;
  Vec4 color{0, 0, 0, 1};
  float characterSize = 0.1f;  // metres from the font's ascent to its descent

  void setText(std::string t) { text = std::move(t); }
  size_t characterCount() const;

  static void reflect(Reflect<TextMesh>& r) {
    r.field("text", &TextMesh::text)
        .field("color", &TextMesh::color)
        .field("characterSize", &TextMesh::characterSize)
        .op("SetText", &TextMesh::setText);
  }
};

// The characters of a UTF-8 text, each as its own UTF-8 text. A broken
// byte sequence becomes one U+FFFD character.
std::vector<std::string> utf8Characters(std::string_view utf8);
// Whether the text is well-formed UTF-8.
bool isValidUtf8(std::string_view utf8);
// One code point as UTF-8.
std::string encodeUtf8(char32_t codePoint);

}  // namespace platform
