/*
 * Turns the frame's touches into pointer events, and typed text into edits of the focused input
 * field. process() stores the world, screen size and projector that the layout is built from,
 * settles fingers that vanished, takes each touch through press, move and lift, and types last.
 * Those borrowed pointers are reset at the end, so the private steps must run inside process().
 * Targets are held by Ref and looked at again between events, since a handler may destroy the
 * object it was called on.
 */
#include "platform/ui/event_system.h"

#include <glm/geometric.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"

namespace platform {

namespace {

const LaidOutElement* elementOf(const std::vector<LaidOutElement>& layout, const GameObject* object) {
  for (auto it = layout.rbegin(); it != layout.rend(); ++it)
    if (it->object.get() == object) return &*it;
  return nullptr;
}

// Drops the last UTF-8 character (its lead byte and continuation bytes).
void dropLastCharacter(std::string& s) {
  while (!s.empty()) {
    const auto byte = static_cast<unsigned char>(s.back());
    s.pop_back();
    // Continuation bytes look like 10xxxxxx, so the loop runs until it has removed a byte that
    // does not. For C3 A9 it drops A9, goes on, drops C3 and stops.
    if ((byte & 0xC0) != 0x80) break;
  }
}

}  // namespace

void EventSystem::pressOn(int fingerId, GameObject& object) { pressOn_[fingerId] = &object; }

GameObject* EventSystem::pressed(int fingerId) const {
  auto it = fingers_.find(fingerId);
  return it == fingers_.end() ? nullptr : it->second.target.get();
}

InputField* EventSystem::focused() const { return focused_.get(); }

const std::vector<LaidOutElement>& EventSystem::layout() {
  if (!laidOut_) {
    // Built at most once per process() call, so all of a frame's events see the same rectangles
    // even if a handler moves something.
    layout_ = layoutWorld(*world_, screen_, *project_);
    laidOut_ = true;
  }
  return layout_;
}

PointerData EventSystem::data(int fingerId, const Finger& f, Vec2 at, Vec2 delta) {
  PointerData d;
  d.pointerId = fingerId;
  d.position = at;
  d.delta = delta;
  d.pressPosition = f.pressAt;
  if (const LaidOutElement* e = elementOf(layout(), f.target.get())) d.elementRect = e->rect;
  return d;
}

void EventSystem::process(World& world, Vec2 screenSize, const ScreenProjector& project) {
  world_ = &world;
  screen_ = screenSize;
  project_ = &project;
  laidOut_ = false;

  // Held by value, so a handler cannot change the list while it is being walked.
  const std::vector<Touch> touches = world.service<Input>().touches();
  // Fingers gone without an end (a touch list reset) are cancelled.
  for (auto it = fingers_.begin(); it != fingers_.end();) {
    bool present = false;
    for (const Touch& t : touches) present = present || t.fingerId == it->first;
    if (present) {
      ++it;
      continue;
    }
    const int id = it->first;
    Finger f = it->second;
    // Copied out and erased before lift(), so pressed() already returns null for this finger while
    // its handlers run.
    it = fingers_.erase(it);
    // The finger's last position is not known here, so the press position stands in for it.
    lift(id, f, f.pressAt, true);
  }
  for (const Touch& t : touches) {
    auto it = fingers_.find(t.fingerId);
    const bool ending = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    // An unknown finger is taken up only if it begins or ends in this frame; one first seen in
    // mid-move is ignored.
    if (it == fingers_.end()) {
      // A new finger; one that went down and up between two frames still taps.
      if (t.phase != TouchPhase::Began && !ending) continue;
      auto forced = pressOn_.find(t.fingerId);
      GameObject* target = nullptr;
      if (forced != pressOn_.end()) {
        target = forced->second.get();
        // The override serves one press. If its object has died, target is null and press() falls
        // back to hit testing.
        pressOn_.erase(forced);
      }
      // Pressed where this frame's movement started: a touch at x 110 with a delta of 10 presses
      // at 100, and the move below then carries it to 110.
      press(t.fingerId, t.position - t.deltaPosition, target);
      it = fingers_.find(t.fingerId);
    }
    if (it == fingers_.end()) continue;
    if (t.deltaPosition != Vec2{0, 0}) move(t.fingerId, it->second, t.position, t.deltaPosition);
    if (ending) {
      Finger f = it->second;
      fingers_.erase(it);
      lift(t.fingerId, f, t.position, t.phase == TouchPhase::Canceled);
    }
  }
  // Runs after the presses, so text typed in the same frame goes to the field that was just
  // focused.
  type(world);
  world_ = nullptr;
  project_ = nullptr;
  layout_.clear();
}

void EventSystem::press(int fingerId, Vec2 at, GameObject* forced) {
  // May be null. The finger is still recorded, and sends nothing until it lifts, even if it slides
  // onto a control.
  GameObject* target = forced ? forced : hitTest(layout(), at);
  Finger& f = fingers_[fingerId];
  f.target = target;
  f.pressAt = at;
  // A press elsewhere takes the keyboard from the field that had it.
  InputField* field = target ? target->getComponent<InputField>() : nullptr;
  // Pressing the field that already has the keyboard does not end its edit.
  if (InputField* old = focused_.get(); old && old != field) old->endEdit();
  focused_ = field;
  if (target) sendPointerEvent(*target, PointerEvent::Down, data(fingerId, f, at, {0, 0}));
}

void EventSystem::move(int fingerId, Finger& f, Vec2 at, Vec2 delta) {
  GameObject* target = f.target.get();
  if (!target) return;
  // Measured from the press and not from the last position, so slow movement adds up: ten steps of
  // 1 pixel in one direction reach a threshold of 10.
  if (!f.dragging && glm::distance(at, f.pressAt) >= dragThreshold) {
    f.dragging = true;
    sendPointerEvent(*target, PointerEvent::BeginDrag, data(fingerId, f, at, delta));
  }
  // The frame that starts a drag sends Drag as well, unless the BeginDrag handler destroyed the
  // target.
  if (f.dragging && f.target.get()) sendPointerEvent(*target, PointerEvent::Drag, data(fingerId, f, at, delta));
}

void EventSystem::lift(int fingerId, Finger& f, Vec2 at, bool cancelled) {
  GameObject* target = f.target.get();
  if (!target) return;
  // Taken once before Up, so Up, EndDrag and Click all carry the same position and rectangle.
  const PointerData d = data(fingerId, f, at, {0, 0});
  sendPointerEvent(*target, PointerEvent::Up, d);
  if (f.dragging && f.target.get()) sendPointerEvent(*target, PointerEvent::EndDrag, d);
  if (cancelled || !f.target.get()) return;
  // Over the element it pressed: inside its rectangle, or anywhere for an
  // element that has none on the screen (one a scenario pressed by name).
  const LaidOutElement* e = elementOf(layout(), target);
  if (!e || e->rect.contains(at)) sendPointerEvent(*target, PointerEvent::Click, d);
}

void EventSystem::type(World& world) {
  InputField* field = focused_.get();
  if (!field) return;
  if (!field->gameObject().activeInHierarchy()) {
    focused_ = nullptr;
    return;
  }
  const std::string& typed = world.service<Input>().inputString();
  if (typed.empty()) return;
  // Edits a copy, so the field gets one setText() per frame however many characters arrived.
  std::string text = field->text;
  for (char c : typed) {
    if (c == '\b') {
      dropLastCharacter(text);
    } else if (c == '\n' || c == '\r') {
      // The text is stored before the edit ends, and whatever follows the line end is dropped:
      // "ab\ncd" adds only "ab".
      field->setText(text);
      field->endEdit();
      focused_ = nullptr;
      return;
    } else {
      text += c;
    }
  }
  field->setText(text);
}

}  // namespace platform
