/*
 * Links against the engine and runs two frames of an otherwise untouched world.
 */
#include <gtest/gtest.h>
#include "platform/engine/world.h"
TEST(Smoke, Builds) {
  platform::ManualClock clock;
  platform::World w(clock);
  w.runFrames(2);
}
