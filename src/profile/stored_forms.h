#pragma once
// How the profile keeps values the store has no native type for: booleans
// as integers, colours as Base64 text of a tagged float array, and the
// colour text that names a bought colour inside a key.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace platform {
class Log;
class ProfileStore;
class StoreKey;
}  // namespace platform

namespace game {

// A colour is red, green, blue, alpha in x, y, z, w (r, g, b, a) — the same
// type the interface texts use, so paint can go straight onto a Text.
using Color = platform::Vec4;

// Booleans ------------------------------------------------------------------
// Stored as integer 1 (true) or 0 (false). Only exactly 1 reads as true: a
// 2, a -1 or a value of another type are all false. A missing key gives the
// reader's default.
void writeBool(platform::ProfileStore& store, std::string_view key, bool value);
bool readBool(const platform::ProfileStore& store, std::string_view key, bool defaultValue = false);

// Whole numbers in another form ------------------------------------------------
// What a key meant to hold an integer holds. An int is itself; text that is
// exactly a whole number ("5000") and a real that is one (5000.0) are that
// number, with `form` naming how it was stored; anything else (other text, a
// fraction, a real beyond an int) has no value and `shown` says what it was.
struct StoredWholeNumber {
  bool present = false;
  std::optional<int> value;
  const char* form = nullptr;  // "text" or "a real number" when not stored as an int
  std::string shown;           // the stored value as a log line writes it (empty for an int)
};
StoredWholeNumber readWholeNumber(const platform::ProfileStore& store, const platform::StoreKey& key);

// Colours -------------------------------------------------------------------
// Base64 (standard alphabet, "=" padding) of 17 bytes: the float-array tag 0,
// then r, g, b, a as little-endian IEEE-754 singles. Always 24 characters.
std::string encodeColor(Color color);
// Decodes a stored text. A bad length or invalid Base64 logs
// "Corrupt preference file for <key>", a wrong tag logs
// "<key> is not a Float array"; those and fewer than four values read as
// (0, 0, 0, 0). Extra values past the fourth are ignored.
Color decodeColor(std::string_view text, std::string_view key, platform::Log& log);

void writeColor(platform::ProfileStore& store, std::string_view key, Color color);
// A missing key gives `defaultValue`; a present one is decoded as above (a
// key holding an int or float decodes as empty text, so it is corrupt).
Color readColor(const platform::ProfileStore& store, std::string_view key, Color defaultValue, platform::Log& log);

// "RGBA(0.500, 0.500, 0.500, 1.000)": three decimals, always a full stop,
// whatever the process locale, so the same colour names the same key on
// every device. Halves round away from zero; a value that rounds to zero is
// written without a minus sign.
std::string colorText(Color color);

}  // namespace game
