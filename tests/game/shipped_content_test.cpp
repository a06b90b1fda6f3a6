// The shipped content: every scene in the build order loads and runs a
// second of play without reporting a problem.

#include <gtest/gtest.h>

#include "game/boot.h"
#include "platform/engine/world.h"

namespace {

TEST(ShippedContent, EverySceneLoadsAndRunsCleanly) {
  platform::ManualClock clock;
  platform::World world(clock);
  ASSERT_TRUE(game::boot(world, KX_CONTENT_DIR));
  ASSERT_GE(world.scenes().sceneCount(), 4u);
  for (size_t i = 0; i < world.scenes().sceneCount(); ++i) {
    const std::string name = world.scenes().nameAt(static_cast<int>(i));
    world.log().clear();
    ASSERT_TRUE(world.scenes().loadNow(name)) << name;
    world.runSeconds(1.0);
    for (const auto& line : world.log().lines())
      EXPECT_EQ(line.level, platform::LogLevel::Info) << name << ": " << line.text;
  }
  EXPECT_EQ(game::firstScene(world), "Boot");
}

}  // namespace
