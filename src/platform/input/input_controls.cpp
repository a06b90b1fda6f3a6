/*
 * Turns control paths such as "<Keyboard>/w" into values, and combines the parts of a composite
 * into one vector. A path is split into its layout and the rest, which is matched against the
 * keyboard or gamepad names, and the answer is a Vec2 whose y is 0 for single-valued controls.
 * Checking and reading run through the same function, so a path that the asset reader accepts is
 * one that can be read later. For composites, a caller gathers part values in a CompositeParts and
 * hands them over with the head's text, which decides how they combine.
 */
#include "platform/input/input_controls.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/input/input.h"
#include "platform/input/input_actions.h"

namespace platform {

namespace input_detail {

// The size test has to come first, since std::equal reads as many characters of `b` as `a` has.
// The casts matter because tolower is undefined for negative char values.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Gives the text between '<' and the first '>'. What follows the '>' is not looked at here;
// control() checks for the slash.
std::string controlLayout(std::string_view path) {
  if (path.size() < 2 || path.front() != '<') return "";
  const size_t close = path.find('>');
  if (close == std::string_view::npos) return "";
  return std::string(path.substr(1, close - 1));
}

// "2DVector(mode=2)" splits at the '(' into the kind "2DVector" and the inside "mode=2", giving
// mode 2. No brackets or empty ones leave mode at 0. Only the one parameter that fits the kind is
// taken, so "1DAxis(mode=1)" is an error.
std::optional<Composite> parseComposite(std::string_view path, std::string* error) {
  auto bad = [&](std::string why) -> std::optional<Composite> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  const size_t open = path.find('(');
  const std::string_view kind = path.substr(0, open);
  Composite c;
  std::string_view parameter;
  if (equalsIgnoreCase(kind, "2DVector")) {
    c.kind = Composite::Vector2D;
    parameter = "mode";
  } else if (equalsIgnoreCase(kind, "1DAxis")) {
    c.kind = Composite::Axis1D;
    parameter = "whichSideWins";
  } else {
    return bad("unknown composite \"" + std::string(path) + "\" (2DVector or 1DAxis)");
  }
  if (open == std::string_view::npos) return c;
  // Also guards the length below: with both brackets present the path is at least open + 2 long,
  // so the subtraction can't wrap around.
  if (path.back() != ')') return bad("composite \"" + std::string(path) + "\" has no closing ')'");
  const std::string_view inside = path.substr(open + 1, path.size() - open - 2);
  if (inside.empty()) return c;
  const size_t eq = inside.find('=');
  const std::string_view value = eq == std::string_view::npos ? std::string_view{} : inside.substr(eq + 1);
  // The value has to be a single digit from 0 to 2, which lets the mode be worked out by
  // subtracting '0'.
  if (eq == std::string_view::npos || !equalsIgnoreCase(inside.substr(0, eq), parameter) || value.size() != 1 ||
      value[0] < '0' || value[0] > '2')
    return bad("composite \"" + std::string(path) + "\" takes only " + std::string(parameter) + "=0, 1 or 2");
  c.mode = value[0] - '0';
  return c;
}

bool isCompositePart(const Composite& composite, std::string_view part) {
  if (composite.kind == Composite::Vector2D)
    return equalsIgnoreCase(part, "up") || equalsIgnoreCase(part, "down") || equalsIgnoreCase(part, "left") ||
           equalsIgnoreCase(part, "right");
  return equalsIgnoreCase(part, "negative") || equalsIgnoreCase(part, "positive");
}

// Keeps the magnitude, as the slot already carries the direction: -0.3 on "left" is stored as 0.3,
// and a later 0.2 leaves it there. Names that match no slot are ignored.
void CompositeParts::add(std::string_view part, float value) {
  float* slot = equalsIgnoreCase(part, "up")         ? &up
                : equalsIgnoreCase(part, "down")     ? &down
                : equalsIgnoreCase(part, "left")     ? &left
                : equalsIgnoreCase(part, "right")    ? &right
                : equalsIgnoreCase(part, "negative") ? &negative
                : equalsIgnoreCase(part, "positive") ? &positive
                                                     : nullptr;
  if (slot) *slot = std::max(*slot, std::fabs(value));
}

// With positive at 1 and negative at 0.4, a 1DAxis gives 0 in mode 0, 1 in mode 1 and -0.4 in mode
// 2. Text that isn't a composite gives zero.
Vec2 compositeValue(std::string_view path, const CompositeParts& p) {
  const std::optional<Composite> c = parseComposite(path);
  if (!c) return {0, 0};
  if (c->kind == Composite::Axis1D) {
    const bool neg = p.negative > 0, pos = p.positive > 0;
    if (neg && pos) {
      if (c->mode == 1) return {p.positive, 0};
      if (c->mode == 2) return {-p.negative, 0};
      return {0, 0};  // both sides held cancel out
    }
    return {p.positive - p.negative, 0};
  }
  // Analog keeps the partial values: right 0.6 and up 0.5 give (0.6, 0.5). The digital modes round
  // both up to 1.
  if (c->mode == 2) return {p.right - p.left, p.up - p.down};
  // Digital: each part is pressed or not.
  auto pressed = [](float v) { return v >= 0.5f ? 1.0f : 0.0f; };
  Vec2 v{pressed(p.right) - pressed(p.left), pressed(p.up) - pressed(p.down)};
  // Scales a diagonal (1, 1) to about (0.71, 0.71) so that it is no longer than a single
  // direction. Zero is left out because normalising it would divide by zero.
  if (c->mode == 0 && v != Vec2(0, 0)) v = glm::normalize(v);
  return v;
}

}  // namespace input_detail

namespace {

struct KeyControl {
  const char* name;
  Key key;
};
// The keyboard's control names.
constexpr std::array<KeyControl, 25> kKeyControls{{
    {"space", Key::Space},           {"enter", Key::Return},          {"escape", Key::Escape},
    {"backspace", Key::Backspace},   {"tab", Key::Tab},               {"upArrow", Key::UpArrow},
    {"downArrow", Key::DownArrow},   {"leftArrow", Key::LeftArrow},   {"rightArrow", Key::RightArrow},
    {"leftShift", Key::LeftShift},   {"rightShift", Key::RightShift}, {"leftCtrl", Key::LeftControl},
    {"rightCtrl", Key::RightControl}, {"leftAlt", Key::LeftAlt},      {"rightAlt", Key::RightAlt},
    {"digit0", Key::Alpha0},         {"digit1", Key::Alpha1},         {"digit2", Key::Alpha2},
    {"digit3", Key::Alpha3},         {"digit4", Key::Alpha4},         {"digit5", Key::Alpha5},
    {"digit6", Key::Alpha6},         {"digit7", Key::Alpha7},         {"digit8", Key::Alpha8},
    {"digit9", Key::Alpha9},
}};

// Letters and function keys are computed, not listed, so Key::A to Key::Z and Key::F1 to Key::F12
// must each be consecutive in the enum. "c" is Key::A + 2. Digits exist only as "digit5", not as
// "5".
Key keyControl(std::string_view name) {
  using input_detail::equalsIgnoreCase;
  if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
    return static_cast<Key>(static_cast<int>(Key::A) + std::tolower(static_cast<unsigned char>(name[0])) - 'a');
  for (const KeyControl& k : kKeyControls)
    if (equalsIgnoreCase(name, k.name)) return k.key;
  if (name.size() >= 2 && name.size() <= 3 && (name[0] == 'f' || name[0] == 'F')) {
    const int n = std::atoi(std::string(name.substr(1)).c_str());
    // Comparing the number's text with the original rejects what atoi lets through: "f05" parses
    // as 5 but "5" is not "05".
    if (n >= 1 && n <= 12 && std::to_string(n) == name.substr(1)) return static_cast<Key>(static_cast<int>(Key::F1) + n - 1);
  }
  return Key::None;
}

constexpr std::array<const char*, 14> kPadButtons{
    "buttonSouth", "buttonEast",     "buttonWest",      "buttonNorth", "leftShoulder", "rightShoulder", "select",
    "start",       "leftStickPress", "rightStickPress", "dpad/up",     "dpad/down",    "dpad/left",     "dpad/right"};

// Returns the table's own spelling, so Input is asked for "buttonSouth" however the path was
// written. The pointer is to a literal and stays valid.
const char* padButton(std::string_view name) {
  for (const char* b : kPadButtons)
    if (input_detail::equalsIgnoreCase(name, b)) return b;
  return nullptr;
}

// A stick's direction: the stick's travel that way, 0..1.
std::optional<Vec2> stickPart(Vec2 v, std::string_view part) {
  using input_detail::equalsIgnoreCase;
  // The whole stick keeps both axes. Each named part puts its value in x, even "y" and "up", so
  // single-valued controls are read from the same place.
  if (part.empty()) return v;
  if (equalsIgnoreCase(part, "x")) return Vec2{v.x, 0};
  if (equalsIgnoreCase(part, "y")) return Vec2{v.y, 0};
  if (equalsIgnoreCase(part, "left")) return Vec2{std::max(0.0f, -v.x), 0};
  if (equalsIgnoreCase(part, "right")) return Vec2{std::max(0.0f, v.x), 0};
  if (equalsIgnoreCase(part, "up")) return Vec2{std::max(0.0f, v.y), 0};
  if (equalsIgnoreCase(part, "down")) return Vec2{std::max(0.0f, -v.y), 0};
  return std::nullopt;
}

// The value of a known path, or none for an unknown one.
std::optional<Vec2> control(const Input* input, std::string_view path) {
  using input_detail::equalsIgnoreCase;
  const std::string layout = input_detail::controlLayout(path);
  // The character after '>' must be a slash. In "<Keyboard>/w" the layout is 8 long, the slash is
  // at 10 and the rest starts at 11.
  if (layout.empty() || path.size() < layout.size() + 3 || path[layout.size() + 2] != '/') return std::nullopt;
  const std::string_view rest = path.substr(layout.size() + 3);
  if (equalsIgnoreCase(layout, "Keyboard")) {
    const Key k = keyControl(rest);
    if (k == Key::None) return std::nullopt;
    return Vec2{input && input->getKey(k) ? 1.0f : 0.0f, 0};
  }
  if (!equalsIgnoreCase(layout, "Gamepad")) return std::nullopt;
  // Buttons are tried before sticks, so "leftStickPress" is found here and never reaches the
  // prefix match on "leftStick" below.
  if (const char* b = padButton(rest)) return Vec2{input && input->gamepadButton(b) ? 1.0f : 0.0f, 0};
  for (const char* trigger : {"leftTrigger", "rightTrigger"})
    if (equalsIgnoreCase(rest, trigger)) return Vec2{input ? input->gamepadTrigger(trigger) : 0.0f, 0};
  if (equalsIgnoreCase(rest, "dpad")) {
    if (!input) return Vec2{0, 0};
    auto held = [&](const char* b) { return input->gamepadButton(b) ? 1.0f : 0.0f; };
    return Vec2{held("dpad/right") - held("dpad/left"), held("dpad/up") - held("dpad/down")};
  }
  for (const char* stick : {"leftStick", "rightStick"}) {
    const std::string_view s = stick;
    if (rest.size() < s.size() || !equalsIgnoreCase(rest.substr(0, s.size()), s)) continue;
    std::string_view part = rest.substr(s.size());
    if (!part.empty()) {
      // Something other than a slash after the stick's name, as in "leftStickFoo", makes it a
      // different name.
      if (part[0] != '/') continue;
      part.remove_prefix(1);
    }
    return stickPart(input ? input->gamepadStick(stick) : Vec2{0, 0}, part);
  }
  return std::nullopt;
}

}  // namespace

// An unknown path reads as zero, the same as a control at rest. Use knownControl to tell them
// apart.
Vec2 readControl(const Input& input, std::string_view path) { return control(&input, path).value_or(Vec2{0, 0}); }

// Passing no Input makes control() resolve the name and skip the device, so paths can be checked
// before any input exists.
bool knownControl(std::string_view path) { return control(nullptr, path).has_value(); }

}  // namespace platform
