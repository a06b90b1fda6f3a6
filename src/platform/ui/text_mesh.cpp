/*
 * Turns code points into UTF-8 and builds on the round trip through decodeUtf8(): text is decoded
 * and encoded again, to split it into characters or to test whether it was well formed.
 */
#include "platform/ui/text_mesh.h"

#include "platform/ui/text_layout.h"

namespace platform {

std::string encodeUtf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // U+0416 becomes 0xD0 0x96: the bits above the low six (0x10) go in the lead byte, the low six
    // (0x16) in the continuation byte.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::vector<std::string> utf8Characters(std::string_view utf8) {
  std::vector<std::string> out;
  for (char32_t cp : decodeUtf8(utf8)) out.push_back(encodeUtf8(cp));
  return out;
}

bool isValidUtf8(std::string_view utf8) {
  // Decoding turns every broken sequence into U+FFFD, whose bytes differ
  // from the broken ones, so only a well-formed text comes back unchanged.
  std::string again;
  again.reserve(utf8.size());
  for (char32_t cp : decodeUtf8(utf8)) again += encodeUtf8(cp);
  return again == utf8;
}

// Decodes the whole text on each call; a broken sequence counts as one character.
size_t TextMesh::characterCount() const { return decodeUtf8(text).size(); }

}  // namespace platform
