#pragma once
// How a plate number fills the four texts of a plate display in each of the
// six plate formats. Numbers are counted in characters (a Cyrillic letter is
// one), copied as they are; a number of a length the format does not take
// writes nothing.
//
//   format  sample       length  FirstLetter      Nums    SecondThird  Region
//   0       м777мм77     8 or 9  c0               c1-c3   c4 c5        c6 c7 (c8)
//   1       00A123NN     8       c0 c1            c2      c3-c5        c6 c7
//   2       222ZZZ20     8       c0-c2            c3-c5   c6 c7        ""
//   3       5555SS05     8       c0-c3            c4 c5   c6 c7        ""
//   4       77 LL 555    7       c0c1 c2c3 c4-c6  (the other three unchanged)
//   5       09-BR-777    7       c0c1-c2c3-c4-c6  (the other three unchanged)

#include <optional>
#include <string>
#include <string_view>

namespace game {

inline constexpr int kPlateFormats = 6;

// What to write; an empty optional leaves that text as it is.
struct PlateTexts {
  std::optional<std::string> firstLetter, nums, secondThirdLetter, region;
};

// nullopt when the format is not 0..5 or the number's length does not fit it.
std::optional<PlateTexts> plateLayout(int format, std::string_view number);
// The format's sample number, or nullptr outside 0..5.
const char* plateSample(int format);

}  // namespace game
