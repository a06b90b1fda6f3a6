#pragma once
// The X server's test extension: presses, moves and releases the real mouse
// pointer on the display the tests run on (Xvfb in CI), so the window gets
// the same events a player's mouse sends. Kept apart because Xlib's headers
// define names (None, Bool, Status) that clash with the game's.

#include <memory>

namespace testing_support {

class FakePointer {
 public:
  FakePointer();
  ~FakePointer();
  // False when the display cannot be opened or has no test extension.
  bool ready() const;
  // Desktop coordinates (top-left origin), as the window's position.
  void moveTo(int x, int y);
  // Button 1 left, 3 right.
  void press(int button);
  void release(int button);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace testing_support
