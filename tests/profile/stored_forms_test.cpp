// Stored forms: booleans, colours in their Base64 form (and what a damaged
// one reads as), and the locale-proof colour text used inside keys.

#include "profile/stored_forms.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <variant>

#include "platform/core/log.h"
#include "platform/store/profile_store.h"
#include "profile/keys.h"
#include "profile_test_world.h"

namespace {

using game::Color;

// Same colour, bit for bit (so NaN and -0 count too).
bool sameBits(Color a, Color b) { return std::memcmp(&a, &b, sizeof(Color)) == 0; }

TEST(ColourForm, MidGreyHasTheExactStoredText) { EXPECT_EQ(game::encodeColor({0.5f, 0.5f, 0.5f, 1.0f}), "AAAAAD8AAAA/AAAAPwAAgD8="); }

TEST(ColourForm, EveryColourRoundTripsBitForBitIn24Characters) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Ordinary fractions, a negative zero, a subnormal, a value near the float maximum, NaN and both
  // infinities. A form that passed through rounded decimals would lose some of these bits.
  const Color colours[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {0.1f, 0.2f, 0.3f, 0.4f}, {-0.0f, -1.5f, 1e-40f, 3e38f}, {nan, inf, -inf, 0.75f}};
  platform::Log log;
  for (const Color& c : colours) {
    const std::string text = game::encodeColor(c);
    // One tag byte and four 4-byte floats make 17 bytes. Base64 turns each started group of three
    // into four characters, so six groups give 24, and the last group holds two bytes and ends in
    // exactly one '='.
    EXPECT_EQ(text.size(), 24u) << text;
    EXPECT_EQ(text.back(), '=');
    EXPECT_NE(text[22], '=');
    EXPECT_TRUE(sameBits(game::decodeColor(text, "k", log), c)) << text;
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST(ColourForm, StoreReadsTheDefaultOnlyWhenTheKeyIsMissing) {
  platform::MemoryStore store;
  platform::Log log;
  const Color fallback{0.5f, 0.5f, 0.5f, 1.0f};
  // Read before anything is written, so the fallback comes back. After the write, the same call
  // with the same fallback must return the stored colour instead.
  EXPECT_TRUE(sameBits(game::readColor(store, "CarABodyColor", fallback, log), fallback));
  game::writeColor(store, "CarABodyColor", {1, 0, 0.25f, 1});
  EXPECT_EQ(store.GetString("CarABodyColor"), game::encodeColor({1, 0, 0.25f, 1}));
  EXPECT_TRUE(sameBits(game::readColor(store, "CarABodyColor", fallback, log), Color(1, 0, 0.25f, 1)));
}

// One damaged or unusual stored value, with the colour it must read as and the exact error text,
// if one is logged.
struct CorruptCase {
  const char* name;
  std::optional<std::string> text;  // unset: the key holds an integer instead
  Color expected;
  std::optional<std::string> error;  // the logged error, if any
};
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class CorruptColourTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptColourTest, ReadsAsZeroWithTheRightErrorAndKeepsTheValue) {
  const CorruptCase& c = GetParam();
  platform::MemoryStore store;
  platform::Log log;
  const std::string key = "CarABodyColor";
  if (c.text) store.SetString(key, *c.text);
  else store.SetInt(key, 7);

  // The fallback matches none of the expected colours, so the check shows that a damaged value
  // reads as zero and does not fall back to the default.
  const Color read = game::readColor(store, key, {0.1f, 0.2f, 0.3f, 0.4f}, log);
  EXPECT_TRUE(sameBits(read, c.expected)) << read.x << " " << read.y << " " << read.z << " " << read.w;

  const auto lines = log.lines();
  if (c.error) {
    // ASSERT and not EXPECT, because the next lines index lines[0].
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, platform::LogLevel::Error);
    EXPECT_EQ(lines[0].text, *c.error);
  } else {
    // The message is only evaluated when the check fails, and then lines has an element to index.
    EXPECT_TRUE(lines.empty()) << lines[0].text;
  }
  // Reading never repairs or drops what is stored.
  if (c.text) {
    // The fallback "gone" would reveal a key that the read had deleted.
    EXPECT_EQ(store.GetString(key, "gone"), *c.text);
  } else {
    EXPECT_EQ(store.GetInt(key), 7);
  }
}

const Color kZero{0, 0, 0, 0};
// Text that is not valid Base64, or whose bytes after the tag are not whole floats, gives the
// "Corrupt" error. A wrong tag in front of whole floats has its own error. Too few floats is not
// an error: three values are 1 + 12 = 13 bytes and read as zero with an empty log. Five values are
// 1 + 20 = 21 bytes, and the fifth is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptColourTest,
    ::testing::Values(
        // 16 bytes: tag + 15, not a whole number of floats.
        CorruptCase{"bad_length", "AAAAAD8AAAA/AAAAPwAAgA==", kZero, "Corrupt preference file for CarABodyColor"},
        CorruptCase{"empty_text", "", kZero, "Corrupt preference file for CarABodyColor"},
        CorruptCase{"integer_under_the_key", std::nullopt, kZero, "Corrupt preference file for CarABodyColor"},
        // Tag 1 in front of four good floats.
        CorruptCase{"wrong_tag", "AQAAAD8AAAA/AAAAPwAAgD8=", kZero, "CarABodyColor is not a Float array"},
        CorruptCase{"invalid_characters", "AAAAAD8AAAA/AAAA*wAAgD8=", kZero, "Corrupt preference file for CarABodyColor"},
        CorruptCase{"padding_dropped", "AAAAAD8AAAA/AAAAPwAAgD8", kZero, "Corrupt preference file for CarABodyColor"},
        CorruptCase{"padding_in_the_middle", "AAAAAD8A=AA/AAAAPwAAgD8=", kZero, "Corrupt preference file for CarABodyColor"},
        CorruptCase{"plain_words", "red!", kZero, "Corrupt preference file for CarABodyColor"},
        // Well-formed but only three values, or none: zero, nothing logged.
        CorruptCase{"three_values", "AAAAAD8AAAA/AAAAPw==", kZero, std::nullopt},
        CorruptCase{"tag_only", "AA==", kZero, std::nullopt},
        // Five values: the first four are the colour.
        CorruptCase{"five_values", "AAAAgD4AAAA/AABAPwAAgD8AABBB", Color(0.25f, 0.5f, 0.75f, 1.0f), std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

struct TextCase {
  Color colour;
  const char* text;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.text; }

class ColourTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ColourTextTest, ThreeDecimalsWithAFullStop) { EXPECT_EQ(game::colorText(GetParam().colour), GetParam().text); }

// 0.0625 and 0.3125 are exact in binary, so they are true ties: they must give 0.063 and 0.313,
// where rounding half to even would give 0.062 and 0.312. -0.0004 rounds to zero and must lose its
// minus sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColourTextTest,
    ::testing::Values(TextCase{{0.5f, 0.5f, 0.5f, 1.0f}, "RGBA(0.500, 0.500, 0.500, 1.000)"},
                      TextCase{{0, 0, 0, 0}, "RGBA(0.000, 0.000, 0.000, 0.000)"},
                      TextCase{{0.2f, 1.0f / 3, 2.0f / 3, 0.1f}, "RGBA(0.200, 0.333, 0.667, 0.100)"},
                      // An exact half rounds up; 0.9995f is really just below a half.
                      TextCase{{0.0625f, 0.9995f, 0.0005f, 0.3125f}, "RGBA(0.063, 0.999, 0.001, 0.313)"},
                      TextCase{{-0.25f, -0.0004f, 12.3456f, 1234.5f}, "RGBA(-0.250, 0.000, 12.346, 1234.500)"}));

// Installs a comma-decimal locale for C++ streams (and for C formatting when
// the system has one), and puts the old ones back afterwards.
class CommaLocale {
 public:
  // Members are initialised in the order of their declaration, so the global C++ locale is swapped
  // first. setlocale with a null pointer only asks for the current name; it is copied into a
  // string because later setlocale calls may overwrite the returned buffer.
  CommaLocale() : previous_(std::locale::global(commaLocale())), cLocale_(std::setlocale(LC_ALL, nullptr)) {
    // setlocale returns null and changes nothing for a locale that is not installed, so the loop
    // stops at the first one that works. If none does, only the C++ streams use a comma.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
      if (std::setlocale(LC_ALL, name)) break;
  }
  // Both locales belong to the whole process, so leaving either in place would change number
  // formatting in later tests.
  ~CommaLocale() {
    std::setlocale(LC_ALL, cLocale_.c_str());
    std::locale::global(previous_);
  }

 private:
  // Supplies the comma itself, so the C++ side does not depend on which locales the system has.
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  static std::locale commaLocale() {
    std::locale named;
    // The std::locale constructor throws runtime_error for a name the system does not know. The
    // classic locale then serves as the base, and the Comma facet is laid over it either way.
    try {
      named = std::locale("de_DE.UTF-8");
    } catch (const std::runtime_error&) {
      named = std::locale::classic();
    }
    // The locale takes ownership of the facet and frees it with its last copy.
    return std::locale(named, std::make_unique<Comma>().release());
  }
  std::locale previous_;
  std::string cLocale_;
};

TEST(ColourText, IgnoresACommaDecimalLocale) {
  CommaLocale comma;
  // A stream takes the global locale when it is constructed, so the probe has to come after
  // CommaLocale.
  std::ostringstream probe;
  probe << 0.5;
  // Without this check the test could pass on a machine where no comma was ever in use.
  ASSERT_EQ(probe.str(), "0,5") << "the comma locale is not in effect";
  EXPECT_EQ(game::colorText({0.5f, 0.25f, 0.125f, 1.0f}), "RGBA(0.500, 0.250, 0.125, 1.000)");
  // The colour text is part of a store key. If it followed the locale, the same colour would lead
  // to a different key after a language change.
  EXPECT_EQ(game::bodyColorBoughtKey("CarA", {0.5f, 0.5f, 0.5f, 1.0f}), "CarABodyColorRGBA(0.500, 0.500, 0.500, 1.000)");
}

struct BoolCase {
  const char* name;
  std::optional<platform::StoredValue> stored;  // unset: missing key
  bool defaultValue;
  bool expected;
};
void PrintTo(const BoolCase& c, std::ostream* os) { *os << c.name; }

class BoolFormTest : public ::testing::TestWithParam<BoolCase> {};

TEST_P(BoolFormTest, OnlyExactlyOneIsTrue) {
  const BoolCase& c = GetParam();
  platform::MemoryStore store;
  if (c.stored) {
    // get_if returns null when the variant holds another type, so the chain ends at the setter
    // that matches the stored type.
    if (auto* i = std::get_if<int>(&*c.stored)) store.SetInt("Siren", *i);
    else if (auto* f = std::get_if<float>(&*c.stored)) store.SetFloat("Siren", *f);
    else store.SetString("Siren", std::get<std::string>(*c.stored));
  }
  EXPECT_EQ(game::readBool(store, "Siren", c.defaultValue), c.expected);
}

// Rows with a stored value other than integer 1 use a default of true and expect false. That
// proves such a value is neither taken as true nor replaced by the default; the float 1.0f and the
// text "1" are among them.
INSTANTIATE_TEST_SUITE_P(Cases, BoolFormTest,
                         ::testing::Values(BoolCase{"one", 1, false, true}, BoolCase{"zero", 0, true, false},
                                           BoolCase{"two", 2, true, false}, BoolCase{"minus_one", -1, true, false},
                                           BoolCase{"float_one", 1.0f, true, false}, BoolCase{"text_one", std::string("1"), true, false},
                                           BoolCase{"missing_default_false", std::nullopt, false, false},
                                           BoolCase{"missing_default_true", std::nullopt, true, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(BoolForm, WritesIntegersOneAndZero) {
  platform::MemoryStore store;
  game::writeBool(store, "On", true);
  game::writeBool(store, "Off", false);
  // With -1 as the fallback, a written 0 can be told from a key that was never written.
  EXPECT_EQ(store.GetInt("On", -1), 1);
  EXPECT_EQ(store.GetInt("Off", -1), 0);
}

}  // namespace
