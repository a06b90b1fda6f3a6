/*
 * Converts profile values to and from forms the store can hold. The bool and colour readers return
 * the caller's default for a missing key, and a colour text that does not decode becomes zero
 * instead of an exception. A colour goes through putFloat into a 17-byte array and through
 * base64Encode into text; decodeColor walks the same path back, so both sides must change
 * together. colorText is a separate one-way form that nothing here parses. No state is kept
 * between calls.
 */
#include "profile/stored_forms.h"

#include <array>
#include <bit>
#include <climits>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/profile_store.h"

namespace game {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kFloatArrayTag = 0;

std::string base64Encode(const uint8_t* data, size_t size) {
  std::string out;
  // Each started group of three bytes takes four characters: 17 bytes give (17 + 2) / 3 = 6
  // groups, so 24 characters.
  out.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    uint32_t chunk = uint32_t(data[i]) << 16;
    if (i + 1 < size) chunk |= uint32_t(data[i + 1]) << 8;
    if (i + 2 < size) chunk |= uint32_t(data[i + 2]);
    out += kAlphabet[(chunk >> 18) & 63];
    out += kAlphabet[(chunk >> 12) & 63];
    out += i + 1 < size ? kAlphabet[(chunk >> 6) & 63] : '=';
    out += i + 2 < size ? kAlphabet[chunk & 63] : '=';
  }
  return out;
}

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Strict: length a multiple of four, only alphabet characters, and at most
// two "=" at the very end. Anything else is not one of our texts.
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text) {
  // Empty text passes this test and decodes to an empty vector, not nullopt, so a caller must
  // check for emptiness before reading the first byte.
  if (text.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  if (!text.empty() && text.back() == '=') {
    ++padding;
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
  }
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    uint32_t chunk = 0;
    for (size_t k = 0; k < 4; ++k) {
      char c = text[i + k];
      int v = 0;
      if (c == '=') {
        // With one "=" counted, only k = 3 of the last group may hold it; with two, k = 2 and 3.
        // "A===" counts two and is refused at k = 1.
        if (!last || k < 4 - padding) return std::nullopt;
      } else {
        v = base64Value(c);
        if (v < 0) return std::nullopt;
      }
      chunk = (chunk << 6) | uint32_t(v);
    }
    out.push_back(uint8_t(chunk >> 16));
    if (!last || padding < 2) out.push_back(uint8_t(chunk >> 8));
    if (!last || padding < 1) out.push_back(uint8_t(chunk));
  }
  return out;
}

// Shifting byte by byte fixes the stored order whatever the CPU's own: 1.0f, bits 0x3F800000, is
// written as 00 00 80 3F.
void putFloat(uint8_t* out, float value) {
  uint32_t bits = std::bit_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[i] = uint8_t(bits >> (8 * i));
}

float getFloat(const uint8_t* in) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= uint32_t(in[i]) << (8 * i);
  return std::bit_cast<float>(bits);
}

// One channel with three decimals, without any locale.
void appendThreeDecimals(std::string& out, float value) {
  // Infinity and NaN have no digits to split around a point, so they are written just as to_chars
  // spells them.
  if (!std::isfinite(value)) {
    char buffer[16];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, ec == std::errc() ? end : buffer);
    return;
  }
  // A float times 1000 is exact in a double (24 + 10 significant bits), so
  // the rounding below sees the true value and rounds true halves up.
  double thousandths = std::round(double(value) * 1000.0);
  if (thousandths == 0) thousandths = 0;  // no "-0.000"
  bool negative = thousandths < 0;
  // The largest float times 1000 is about 3.4e41, which is 42 digits, so 64 characters hold any
  // finite value.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(thousandths), std::chars_format::fixed, 0);
  std::string digits(buffer, ec == std::errc() ? end : buffer);
  // Padding to four digits leaves at least one before the point: 0.05 becomes "50", then "0050",
  // and comes out as "0.050". Without it the split below would underflow for short numbers.
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  if (negative) out += '-';
  out.append(digits, 0, digits.size() - 3);
  out += '.';
  out.append(digits, digits.size() - 3, 3);
}

}  // namespace

void writeBool(platform::ProfileStore& store, std::string_view key, bool value) { store.SetInt(key, value ? 1 : 0); }

bool readBool(const platform::ProfileStore& store, std::string_view key, bool defaultValue) {
  // The key is tested first so that a stored 0 reads as false even when the default is true.
  if (!store.HasKey(key)) return defaultValue;
  return store.GetInt(key, 0) == 1;
}

StoredWholeNumber readWholeNumber(const platform::ProfileStore& store, const platform::StoreKey& key) {
  StoredWholeNumber out;
  const platform::StoredValue* found = store.valueOf(key);
  if (!found) return out;
  out.present = true;
  const platform::StoredValue& stored = *found;
  if (const int* i = std::get_if<int>(&stored)) {
    out.value = *i;  // read every frame by the top bar: nothing to spell out
  } else if (const float* f = std::get_if<float>(&stored)) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *f);
    out.shown.assign(buffer, ec == std::errc() ? end : buffer);
    out.form = "a real number";
    // Every int-sized whole real is exact in a double; INT_MAX + 1 is the first one too big.
    if (std::isfinite(*f) && std::trunc(*f) == *f && double(*f) >= double(INT_MIN) && double(*f) < -double(INT_MIN))
      out.value = static_cast<int>(*f);
  } else {
    const std::string& text = std::get<std::string>(stored);
    constexpr size_t kShownLength = 40;
    out.shown.reserve(kShownLength + 5);
    out.shown.push_back('"');
    out.shown.append(text, 0, kShownLength);
    if (text.size() > kShownLength) out.shown.append("...");
    out.shown.push_back('"');
    out.form = "text";
    int parsed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // from_chars stops at the first character it cannot use, so "12abc" parses as 12 with `end`
    // short of the text; requiring the full length refuses it. A number too big for an int sets
    // `ec` and is refused as well.
    if (!text.empty() && ec == std::errc() && end == text.data() + text.size()) out.value = parsed;
  }
  return out;
}

std::string encodeColor(Color color) {
  std::array<uint8_t, 17> bytes{};
  bytes[0] = kFloatArrayTag;
  for (int i = 0; i < 4; ++i) putFloat(&bytes[1 + 4 * i], color[i]);
  return base64Encode(bytes.data(), bytes.size());
}

Color decodeColor(std::string_view text, std::string_view key, platform::Log& log) {
  const Color zero{0, 0, 0, 0};
  auto bytes = base64Decode(text);
  // One tag byte plus whole floats must remain, as in 17 - 1 = 16. The emptiness test has to
  // precede the subtraction, which would wrap around at size 0, and it also guards the tag read
  // below.
  if (!bytes || bytes->empty() || (bytes->size() - 1) % 4 != 0) {
    log.error("Corrupt preference file for " + std::string(key));
    return zero;
  }
  if ((*bytes)[0] != kFloatArrayTag) {
    log.error(std::string(key) + " is not a " + "Float" + " array");
    return zero;
  }
  // A well-formed but shorter array, such as 13 bytes for three floats, gives zero without a log
  // line.
  if ((bytes->size() - 1) / 4 < 4) return zero;
  Color c;
  for (int i = 0; i < 4; ++i) c[i] = getFloat(bytes->data() + 1 + 4 * i);
  return c;
}

void writeColor(platform::ProfileStore& store, std::string_view key, Color color) { store.SetString(key, encodeColor(color)); }

Color readColor(const platform::ProfileStore& store, std::string_view key, Color defaultValue, platform::Log& log) {
  if (!store.HasKey(key)) return defaultValue;
  return decodeColor(store.GetString(key), key, log);
}

// bodyColorBoughtKey puts this text inside a stored key, so changing even a space here would leave
// markers already saved under the old text unfound.
std::string colorText(Color color) {
  std::string out = "RGBA(";
  for (int i = 0; i < 4; ++i) {
    if (i > 0) out += ", ";
    appendThreeDecimals(out, color[i]);
  }
  out += ')';
  return out;
}

}  // namespace game
