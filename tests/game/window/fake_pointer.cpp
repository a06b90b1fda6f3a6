/*
 * Drives the mouse pointer through an X connection of its own, kept in Impl. The constructor
 * connects and asks for XTest; the pointer calls do nothing unless ready() finds both. Each event
 * is followed by XSync, so the server has handled it when the call returns, but the window under
 * test must still read it from its own queue.
 */
#include "fake_pointer.h"

#include <cstdio>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace testing_support {

struct FakePointer::Impl {
  Display* display = nullptr;
  bool extension = false;
};

FakePointer::FakePointer() : impl_(std::make_unique<Impl>()) {
  impl_->display = XOpenDisplay(nullptr);
  // Leaves extension false too, so ready() stays false.
  if (!impl_->display) {
    std::fprintf(stderr, "fake pointer: cannot open the display\n");
    return;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  impl_->extension = XTestQueryExtension(impl_->display, &event, &error, &major, &minor);
}

FakePointer::~FakePointer() {
  if (impl_->display) XCloseDisplay(impl_->display);
}

bool FakePointer::ready() const { return impl_->display && impl_->extension; }

void FakePointer::moveTo(int x, int y) {
  if (!ready()) return;
  XTestFakeMotionEvent(impl_->display, -1, x, y, CurrentTime);
  XSync(impl_->display, False);
}

void FakePointer::press(int button) {
  if (!ready()) return;
  XTestFakeButtonEvent(impl_->display, static_cast<unsigned>(button), True, CurrentTime);
  XSync(impl_->display, False);
}

void FakePointer::release(int button) {
  if (!ready()) return;
  XTestFakeButtonEvent(impl_->display, static_cast<unsigned>(button), False, CurrentTime);
  XSync(impl_->display, False);
}

}  // namespace testing_support
