/*
 * Cuts a plate number into display texts at fixed positions for each format. The number is split
 * into UTF-8 characters first, so lengths and positions count letters rather than bytes, and the
 * length is checked before any cut.
 */
#include "customisation/plate_layout.h"

#include <vector>

#include "platform/ui/text_mesh.h"

namespace game {

namespace {
constexpr const char* kSamples[kPlateFormats] = {"м777мм77", "00A123NN", "222ZZZ20", "5555SS05", "77 LL 555", "09-BR-777"};

// Characters [from, to) joined.
std::string chars(const std::vector<std::string>& c, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to && i < c.size(); ++i) out += c[i];
  return out;
}
}  // namespace

// The samples of formats 4 and 5 include separators, so they are longer than the seven characters
// plateLayout takes.
const char* plateSample(int format) { return format >= 0 && format < kPlateFormats ? kSamples[format] : nullptr; }

std::optional<PlateTexts> plateLayout(int format, std::string_view number) {
  const std::vector<std::string> c = platform::utf8Characters(number);
  const size_t n = c.size();
  PlateTexts t;
  switch (format) {
    case 0:
      if (n != 8 && n != 9) return std::nullopt;
      // Nine characters put three in the region, eight put two: "м777мм77" gives "м", "777", "мм"
      // and "77".
      t = {chars(c, 0, 1), chars(c, 1, 4), chars(c, 4, 6), chars(c, 6, n)};
      return t;
    case 1:
      if (n != 8) return std::nullopt;
      t = {chars(c, 0, 2), chars(c, 2, 3), chars(c, 3, 6), chars(c, 6, 8)};
      return t;
    case 2:
      if (n != 8) return std::nullopt;
      // The empty region is a set value, so it clears that text instead of leaving it unchanged.
      t = {chars(c, 0, 3), chars(c, 3, 6), chars(c, 6, 8), std::string()};
      return t;
    case 3:
      if (n != 8) return std::nullopt;
      t = {chars(c, 0, 4), chars(c, 4, 6), chars(c, 6, 8), std::string()};
      return t;
    case 4:
    case 5: {
      if (n != 7) return std::nullopt;
      const std::string sep = format == 4 ? " " : "-";
      // "77LL555" becomes "77 LL 555" in format 4.
      t.firstLetter = chars(c, 0, 2) + sep + chars(c, 2, 4) + sep + chars(c, 4, 7);
      return t;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace game
