// Every shipped scene, in every language and at a desktop, an old 4:3 and a
// phone's screen, passes the layout check: texts fit, nothing lies off the
// screen, no two controls overlap. Each fault is printed with its scene,
// screen size, language and path.

#include <gtest/gtest.h>

#include <memory>

#include "game/boot.h"
#include "platform/core/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/world.h"
#include "platform/ui/font.h"
#include "platform/ui/layout_check.h"
#include "platform/ui/translations.h"

namespace {

TEST(ShippedLayout, EveryScreenFitsInEveryLanguageAndScreenSize) {
  platform::ManualClock clock;
  platform::World world(clock);
  ASSERT_TRUE(game::boot(world, KX_CONTENT_DIR));
  platform::Log log;
  auto font = platform::Font::load(platform::Font::defaultPath(), log);
  ASSERT_FALSE(font->empty());
  const char* languages[] = {"RU", "EN", "POR", "SP", "IND"};
  int count = 0;
  for (size_t i = 0; i < world.scenes().sceneCount(); ++i) {
    const std::string scene = world.scenes().nameAt(i);
    ASSERT_TRUE(world.scenes().loadNow(scene));
    world.runFrames(1);
    const platform::LayoutCheck check{*font, world.service<platform::Translations>()};
    for (platform::Vec2 screen : {platform::Vec2{1280, 720}, platform::Vec2{800, 600}, platform::Vec2{2400, 1080}})
      for (const platform::LayoutFault& f : platform::checkScene(world.activeScene(), screen, check)) {
        ADD_FAILURE() << scene << " " << screen.x << "x" << screen.y << (f.language >= 0 ? std::string(" ") + languages[f.language] : "")
                      << " " << f.path << ": " << f.problem;
        ++count;
      }
  }
  EXPECT_EQ(count, 0);
}

}  // namespace
