/*
 * Tracks touches, keys, mouse and gamepad, turning what the feeder reports into per-frame edges
 * and deltas. Writers change the shared state at once and getters only read it, so a reader sees
 * whatever was reported before its call. endFrame has to run after the frame's readers: it drops
 * edges and lifted touches but keeps held buttons, set axes and pad values.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {
// Indexed by the numeric value of Key, so the order must follow the enum: "a" is at 1 like Key::A,
// "0" at 27 like Key::Alpha0. The static_assert below catches a missing entry, not two swapped
// ones.
constexpr const char* kKeyNames[] = {
    "none", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v",
    "w", "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "space", "return", "escape", "backspace",
    "tab", "up", "down", "left", "right", "left shift", "right shift", "left ctrl", "right ctrl", "left alt",
    "right alt", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count));
}  // namespace

Key keyFromName(std::string_view name) {
  std::string lower(name);
  // The table is lower case, so "Left Shift" is folded to match. std::tolower needs a value that
  // fits unsigned char, hence the parameter type.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (size_t i = 1; i < std::size(kKeyNames); ++i)
    if (lower == kKeyNames[i]) return static_cast<Key>(i);
  return Key::None;
}

const char* keyName(Key key) {
  const auto i = static_cast<size_t>(key);
  return i < std::size(kKeyNames) ? kKeyNames[i] : "none";
}

// Touches ------------------------------------------------------------------------

Touch Input::getTouch(int i) const {
  if (i < 0 || i >= touchCount()) return Touch{};
  return touches_[static_cast<size_t>(i)];
}

// A finger has at most one entry, since beginTouch reuses an existing one. The pointer goes into
// touches_, so it holds only until an entry is added or erased.
Touch* Input::findTouch(int fingerId) {
  for (Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

void Input::beginTouch(int fingerId, Vec2 position) {
  if (Touch* t = findTouch(fingerId)) {
    // The same finger again: it only moved, unless it had just lifted.
    if (t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) {
      moveTouch(fingerId, position);
      return;
    }
    *t = Touch{fingerId, position, {0, 0}, TouchPhase::Began};
    return;
  }
  touches_.push_back(Touch{fingerId, position, {0, 0}, TouchPhase::Began});
}

void Input::moveTouch(int fingerId, Vec2 position) {
  Touch* t = findTouch(fingerId);
  if (!t) {
    // The two methods call each other but cannot loop: beginTouch comes back here only for a
    // finger already in the list.
    beginTouch(fingerId, position);
    return;
  }
  // A lifted finger stays listed until endFrame; a late move must not revive it.
  if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
  // Sums the frame's moves and needs the old position: x from 10 to 14, then to 20, gives 4 + 6 =
  // 10.
  t->deltaPosition += position - t->position;
  t->position = position;
  // A touch that began this frame reports its beginning first.
  if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

// Whichever of end and cancel arrives first stands until endFrame; unknown fingers are ignored.
void Input::endTouch(int fingerId) {
  if (Touch* t = findTouch(fingerId); t && t->phase != TouchPhase::Canceled) t->phase = TouchPhase::Ended;
}

void Input::cancelTouch(int fingerId) {
  if (Touch* t = findTouch(fingerId); t && t->phase != TouchPhase::Ended) t->phase = TouchPhase::Canceled;
}

// Axes ----------------------------------------------------------------------------

float Input::getAxis(std::string_view name) const {
  float v = 0;
  if (auto it = axes_.find(name); it != axes_.end()) v = it->second;
  // Mouse movement adds to a set value: 0.5 set and 10 pixels moved read 0.5 + 10 * 0.1 = 1.5.
  if (name == "Mouse X") v += frameMouseAxes_.x;
  else if (name == "Mouse Y") v += frameMouseAxes_.y;
  return v;
}

void Input::setAxis(std::string name, float value) { axes_[std::move(name)] = value; }

void Input::moveMouse(Vec2 pixels) {
  mousePosition_ += pixels;
  frameMouseAxes_ += pixels * kMouseAxisPerPixel;
}

// Keys and buttons ------------------------------------------------------------------

size_t Input::index(Key key) {
  const auto i = static_cast<size_t>(key);
  return i < static_cast<size_t>(Key::Count) ? i : 0;
}

// Only the change from not held to held sets the edge, so key repeat does not. A press and release
// within one frame leave down and up both true, with held false.
void Input::press(Button& b) {
  if (!b.held) b.down = true;
  b.held = true;
}

void Input::release(Button& b) {
  if (b.held) b.up = true;
  b.held = false;
}

bool Input::anyKey() const {
  return std::any_of(keys_.begin() + 1, keys_.end(), [](const Button& b) { return b.held; }) ||
         std::any_of(mouse_.begin(), mouse_.end(), [](const Button& b) { return b.held; });
}

bool Input::anyKeyDown() const {
  return std::any_of(keys_.begin() + 1, keys_.end(), [](const Button& b) { return b.down; }) ||
         std::any_of(mouse_.begin(), mouse_.end(), [](const Button& b) { return b.down; });
}

void Input::pressKey(Key key) {
  if (key != Key::None) press(keys_[index(key)]);
}

void Input::releaseKey(Key key) {
  if (key != Key::None) release(keys_[index(key)]);
}

bool Input::getMouseButton(int button) const { return button >= 0 && button < kMouseButtons && mouse_[static_cast<size_t>(button)].held; }
bool Input::getMouseButtonDown(int button) const { return button >= 0 && button < kMouseButtons && mouse_[static_cast<size_t>(button)].down; }
bool Input::getMouseButtonUp(int button) const { return button >= 0 && button < kMouseButtons && mouse_[static_cast<size_t>(button)].up; }

void Input::pressMouseButton(int button) {
  if (button >= 0 && button < kMouseButtons) press(mouse_[static_cast<size_t>(button)]);
}

void Input::releaseMouseButton(int button) {
  if (button >= 0 && button < kMouseButtons) release(mouse_[static_cast<size_t>(button)]);
}

// Gamepad -----------------------------------------------------------------------------

namespace {
template <class M, class V>
V lookup(const M& map, std::string_view name, V none) {
  auto it = map.find(name);
  return it == map.end() ? none : it->second;
}
}  // namespace

Vec2 Input::gamepadStick(std::string_view name) const { return lookup(padSticks_, name, Vec2(0, 0)); }
// Pad values survive endFrame, so the writer must set a stick back to (0, 0) once it is let go.
void Input::setGamepadStick(std::string name, Vec2 value) { padSticks_[std::move(name)] = value; }
float Input::gamepadTrigger(std::string_view name) const { return lookup(padTriggers_, name, 0.0f); }
void Input::setGamepadTrigger(std::string name, float value) { padTriggers_[std::move(name)] = value; }
bool Input::gamepadButton(std::string_view name) const { return lookup(padButtons_, name, false); }
void Input::setGamepadButton(std::string name, bool down) { padButtons_[std::move(name)] = down; }

// Frame end --------------------------------------------------------------------------

void Input::endFrame() {
  typed_.clear();
  for (Button& b : keys_) b.down = b.up = false;
  for (Button& b : mouse_) b.down = b.up = false;
  frameMouseAxes_ = Vec2(0, 0);
  // Must come before the loop below, which makes the remaining touches Stationary: a lifted one
  // would lose the phase that marks it for removal.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0, 0);
  }
}

}  // namespace platform
