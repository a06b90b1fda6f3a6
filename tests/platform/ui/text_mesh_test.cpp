// A text-mesh text counts characters, not bytes, and tells broken UTF-8.

#include <gtest/gtest.h>

#include "platform/ui/text_mesh.h"

namespace {

using namespace platform;

TEST(Utf8Characters, SplitsIntoCharactersWhateverTheirByteLength) {
  struct Case {
    const char* text;
    std::vector<std::string> chars;
  } cases[] = {
      {"", {}},
      {"A1", {"A", "1"}},
      {"м7", {"м", "7"}},
      {"ЖЯё", {"Ж", "Я", "ё"}},
      {"€😀", {"€", "😀"}},
      {"a\xFF" "b", {"a", "\xEF\xBF\xBD", "b"}},  // a broken byte is one replacement character
  };
  for (const Case& c : cases) EXPECT_EQ(utf8Characters(c.text), c.chars) << c.text;
  TextMesh mesh;
  mesh.text = "м777мм77";
  EXPECT_EQ(mesh.characterCount(), 8u);
}

TEST(Utf8Characters, TellsWellFormedTextFromBrokenBytes) {
  for (const char* good : {"", "abc", "м777мм77", "\xEF\xBF\xBD", "😀"}) EXPECT_TRUE(isValidUtf8(good)) << good;
  for (const char* bad : {"\xFF", "\xD0", "a\xD0", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80"})
    EXPECT_FALSE(isValidUtf8(bad)) << bad;
}

}  // namespace
