// In the window, the interface shows a car's picture drawn from its model in
// its own paint (an orange hypercar, a blue pickup), not a one-colour shape.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_window.h"
#include "platform/engine/game_object.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

using namespace platform;

namespace {

class CarPicturesInWindow : public testing_support::GameWindowTest {
 protected:
  // Pixels of the picture's place whose strongest channel is `channel`
  // by a clear margin.
  int pixelsOfHue(const Rect& box, int channel) {
    const std::vector<unsigned char> rgb = window.readPixels();
    const int w = width(), h = height();
    int n = 0;
    for (int y = std::max(0, static_cast<int>(box.y)); y < std::min(h, static_cast<int>(box.yMax())); ++y)
      for (int x = std::max(0, static_cast<int>(box.x)); x < std::min(w, static_cast<int>(box.xMax())); ++x) {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
        const int strongest = p[channel], others = std::max(p[(channel + 1) % 3], p[(channel + 2) % 3]);
        if (strongest > 90 && strongest > others + 50) ++n;
      }
    return n;
  }
};

TEST_F(CarPicturesInWindow, ACarsPictureIsDrawnFromItsModelInItsPaint) {
  ASSERT_TRUE(world.scenes().loadNow("Boot"));
  GameObject* canvas = world.find("Canvas");
  ASSERT_NE(canvas, nullptr);
  GameObject& shown = world.createObject("CarPicture");
  shown.setParent(canvas);
  RectTransform& place = shown.addComponent<RectTransform>();
  place.sizeDelta = {440, 200};
  Image& image = shown.addComponent<Image>();
  const struct {
    const char* picture;
    int paint, other;  // the paint's strongest channel and one it lacks
  } cases[] = {{"cars/hyper", 0, 2}, {"cars/pickup", 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    image.sprite.name = c.picture;
    frames(2);
    Rect box;
    for (const LaidOutElement& e : layoutWorld(world, {static_cast<float>(width()), static_cast<float>(height())}))
      if (e.object.get() == &shown) box = e.rect;
    ASSERT_GT(box.width, 100);
    const int area = static_cast<int>(box.width * box.height);
    EXPECT_GT(pixelsOfHue(box, c.paint), area / 8) << "the body in its paint";
    EXPECT_LT(pixelsOfHue(box, c.other), area / 50);
  }
}

}  // namespace
