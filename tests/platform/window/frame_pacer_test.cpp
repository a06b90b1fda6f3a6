// The frame deadlines of the real-clock loop (computed, not timed).

#include <gtest/gtest.h>

#include "platform/window/frame_loop.h"

using namespace platform;
using std::chrono::milliseconds;

TEST(FramePacer, DeadlinesFollowThePeriodAndStartAnewWhenLate) {
  FramePacer pacer;
  const FramePacer::TimePoint t0{std::chrono::seconds(100)};
  const std::chrono::duration<double> period(0.010);
  EXPECT_EQ(pacer.next(t0, period), t0 + milliseconds(10));
  // A quick frame waits for its own slot, not now + period.
  EXPECT_EQ(pacer.next(t0 + milliseconds(13), period), t0 + milliseconds(20));
  // Slightly late: keeps the rhythm.
  EXPECT_EQ(pacer.next(t0 + milliseconds(25), period), t0 + milliseconds(30));
  // More than a whole frame late: no burst of frames to catch up.
  EXPECT_EQ(pacer.next(t0 + milliseconds(55), period), t0 + milliseconds(65));
  // No target rate: no deadline.
  EXPECT_EQ(pacer.next(t0 + milliseconds(60), std::chrono::duration<double>(0)), t0 + milliseconds(60));
}
