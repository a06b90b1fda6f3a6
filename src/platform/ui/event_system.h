#pragma once
// Fingers on the interface. Each frame (the Input phase) the event system
// reads the Input service's touches (the window's mouse is touch 0) and
// turns them into pointer events on the laid-out interface, the same in a
// window and headless:
//
//   down    the finger lands on the topmost interactive element there: Down
//   move    past dragThreshold pixels from where it landed it starts a drag
//           of that element (BeginDrag), then Drag every frame it moves
//   lift    Up, EndDrag if it was dragging, and Click if it lifted over the
//           element it pressed (a cancelled touch never clicks)
//
// The element pressed keeps the finger until it lifts, wherever it moves.
// A press on an input field gives it the keyboard: the Input service's typed
// text goes into it ("\b" deletes a character, "\n" ends the edit), until a
// press lands anywhere else.

#include <map>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/ref.h"
#include "platform/ui/layout.h"
#include "platform/ui/pointer.h"

namespace platform {

class GameObject;
class InputField;
class World;

class EventSystem {
 public:
  // Unity-sized: a finger's wobble on a tap stays under it.
  float dragThreshold = 10;

  // One frame: every touch's events, then typing into the focused field.
  void process(World& world, Vec2 screenSize, const ScreenProjector& project);

  // The next press of this finger goes to `object`, wherever the finger is
  // (a scenario driving an element it names).
  void pressOn(int fingerId, GameObject& object);
  // What the finger presses now, or null.
  GameObject* pressed(int fingerId) const;
  // The input field that takes typing, or null.
  InputField* focused() const;

 private:
  struct Finger {
    Ref<GameObject> target;
    Vec2 pressAt{0, 0};
    bool dragging = false;
  };
  void press(int fingerId, Vec2 at, GameObject* forced);
  void move(int fingerId, Finger& f, Vec2 at, Vec2 delta);
  void lift(int fingerId, Finger& f, Vec2 at, bool cancelled);
  void type(World& world);
  // The frame's layout, made when a finger first needs it.
  const std::vector<LaidOutElement>& layout();
  PointerData data(int fingerId, const Finger& f, Vec2 at, Vec2 delta);

  std::map<int, Finger> fingers_;
  std::map<int, Ref<GameObject>> pressOn_;
  Ref<InputField> focused_;
  World* world_ = nullptr;
  Vec2 screen_{0, 0};
  const ScreenProjector* project_ = nullptr;
  bool laidOut_ = false;
  std::vector<LaidOutElement> layout_;
};

}  // namespace platform
