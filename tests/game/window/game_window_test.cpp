// The shipped game in a real window (Xvfb and Mesa's software renderer in
// CI): what the garage and a race put on the screen, and the real mouse
// pointer paging cars, turning the camera and surviving a resize.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "fake_pointer.h"
#include "game_window.h"
#include "game/boot.h"
#include "garage/GarageCamera.h"
#include "garage/KX_MainMenuHandler.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/racing/traffic_car.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"
#include "platform/window/window.h"

using namespace platform;

namespace {

struct Pixel {
  int r = 0, g = 0, b = 0;
  int difference(const Pixel& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

class GameInWindow : public testing_support::GameWindowTest {
 protected:
  void load(const std::string& scene) { ASSERT_TRUE(world.scenes().loadNow(scene)); }

  Pixel pixel(Vec2 at) {
    const std::vector<unsigned char> rgb = window.readPixels();
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    EXPECT_TRUE(x >= 0 && y >= 0 && x < width() && y < height()) << "(" << x << ", " << y << ") is off the screen";
    if (rgb.empty() || x < 0 || y < 0 || x >= width() || y >= height()) return {};
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width()) + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }

  Vec2 onScreen(Vec3 worldPoint) {
    Camera* camera = Camera::viewing(world);
    EXPECT_NE(camera, nullptr);
    const Vec3 p = camera ? camera->worldToScreenPoint(worldPoint) : Vec3{};
    EXPECT_GT(p.z, 0) << "behind the camera";
    return {p.x, p.y};
  }

  Rect rectOf(const std::string& path) {
    GameObject* o = world.find(path);
    EXPECT_NE(o, nullptr) << path;
    for (const LaidOutElement& e : layoutWorld(world, {static_cast<float>(width()), static_cast<float>(height())}))
      if (e.object.get() == o) return e.rect;
    ADD_FAILURE() << path << " is not laid out";
    return {};
  }

  // Pixels inside `box` within a small distance of `colour` (a text's, say).
  int pixelsLike(const Rect& box, Vec4 colour) {
    const std::vector<unsigned char> rgb = window.readPixels();
    const Pixel wanted{static_cast<int>(colour.r * 255), static_cast<int>(colour.g * 255), static_cast<int>(colour.b * 255)};
    // The window's size asks the X server: once, not per pixel.
    const int w = width(), h = height();
    int n = 0;
    for (int y = std::max(0, static_cast<int>(box.y)); y < std::min(h, static_cast<int>(box.yMax())); ++y)
      for (int x = std::max(0, static_cast<int>(box.x)); x < std::min(w, static_cast<int>(box.xMax())); ++x) {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
        if (Pixel{rgb[i], rgb[i + 1], rgb[i + 2]}.difference(wanted) < 60) ++n;
      }
    return n;
  }

  // The real pointer, at a screen pixel of the window (bottom-left origin).
  void pointerTo(Vec2 at) {
    int x = 0, y = 0;
    window.position(&x, &y);
    mouse.moveTo(x + static_cast<int>(at.x), y + height() - static_cast<int>(at.y));
  }
  // Runs frames until `done`, for a bounded while: the X server's events
  // arrive when it has done the work.
  template <class F>
  bool framesUntil(F done) {
    for (int i = 0; i < 200 && !done(); ++i) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  void click(Vec2 at) {
    pointerTo(at);
    mouse.press(1);
    ASSERT_TRUE(framesUntil([&] { return input().touchCount() > 0; })) << "the press never arrived";
    mouse.release(1);
    ASSERT_TRUE(framesUntil([&] { return input().touchCount() == 0; })) << "the release never arrived";
  }
  Input& input() { return world.service<Input>(); }

  // One connection for the whole run, opened before any window.
  testing_support::FakePointer& mouse = sharedPointer();
  static testing_support::FakePointer& sharedPointer() {
    static testing_support::FakePointer pointer;
    return pointer;
  }
};

MeshRenderer& bodyOf(GameObject& car) {
  GameObject* body = car.find("Body");
  EXPECT_NE(body, nullptr);
  return *body->getComponent<MeshRenderer>();
}

TEST_F(GameInWindow, TheGarageShowsTheCarInItsPaintAndTheCoinsAsText) {
  load("MainMenu");
  frames(60);
  auto* garage = game::KX_MainMenuHandler::Instance();
  ASSERT_NE(garage, nullptr);
  ASSERT_TRUE(garage->currentCar);
  MeshRenderer& body = bodyOf(garage->currentCar->gameObject());
  const Vec2 at = onScreen(body.transform().position());

  body.color = {0.9f, 0.1f, 0.1f, 1};
  draw();
  const Pixel red = pixel(at);
  EXPECT_GT(red.r, 2 * red.g) << red.r << " " << red.g << " " << red.b;
  EXPECT_GT(red.r, 2 * red.b);
  body.color = {0.1f, 0.2f, 0.9f, 1};
  draw();
  const Pixel blue = pixel(at);
  EXPECT_GT(blue.b, 2 * blue.r) << blue.r << " " << blue.g << " " << blue.b;

  // The coins' digits are drawn in the text's colour inside its rectangle;
  // without the text, none of that colour is left there.
  auto* coins = world.find("Canvas/TopBar/Coins")->getComponent<Text>();
  ASSERT_FALSE(coins->text.empty());
  const Rect box = rectOf("Canvas/TopBar/Coins");
  auto textPixels = [&] { return pixelsLike(box, coins->color); };
  draw();
  EXPECT_GT(textPixels(), 100);
  const std::string shown = coins->text;
  coins->text.clear();
  draw();
  EXPECT_EQ(textPixels(), 0);
  coins->text = shown;
}

// The start screen: the logo and, on a first run, the welcome are drawn in
// their texts' colours inside their rectangles on the screen.
TEST_F(GameInWindow, TheBootScreenDrawsTheLogoAndTheFirstRunWelcome) {
  load("Boot");
  frames(10);
  for (const char* path : {"Canvas/Logo", "Canvas/FirstRun/Text"}) {
    SCOPED_TRACE(path);
    const Rect box = rectOf(path);
    EXPECT_GE(box.x, 0);
    EXPECT_LE(box.xMax(), width());
    EXPECT_GE(box.y, 0);
    EXPECT_LE(box.yMax(), height());
    draw();
    EXPECT_GT(pixelsLike(box, world.find(path)->getComponent<Text>()->color), 200);
  }
}

TEST_F(GameInWindow, AClickOnNextPagesToTheNextCar) {
  ASSERT_TRUE(mouse.ready()) << "the display has no test extension";
  load("MainMenu");
  frames(30);
  auto* name = world.find("Canvas/CarSelection/VehicleName")->getComponent<Text>();
  const std::string first = name->text;
  const int index = game::KX_MainMenuHandler::Instance()->carIndex;
  click(rectOf("Canvas/CarSelection/Next").center());
  frames(5);
  EXPECT_EQ(game::KX_MainMenuHandler::Instance()->carIndex, index + 1);
  EXPECT_NE(name->text, first);
}

TEST_F(GameInWindow, ADragOnTheGarageTurnsTheCamera) {
  ASSERT_TRUE(mouse.ready()) << "the display has no test extension";
  load("MainMenu");
  frames(30);
  // A point with nothing of the interface over the drag surface.
  const Vec2 start{width() * 0.7f, height() * 0.7f};
  const auto elements = layoutWorld(world, {static_cast<float>(width()), static_cast<float>(height())});
  ASSERT_EQ(hitTest(elements, start), world.find("Canvas/DragSurface"));

  auto* orbit = game::GarageCamera::Instance();
  ASSERT_NE(orbit, nullptr);
  const Vec3 before = orbit->transform().forward();
  pointerTo(start);
  mouse.press(1);
  ASSERT_TRUE(framesUntil([&] { return input().touchCount() > 0; }));
  for (int i = 1; i <= 10; ++i) {
    pointerTo(start - Vec2{30.0f * static_cast<float>(i), 0});
    frames(2);
  }
  mouse.release(1);
  ASSERT_TRUE(framesUntil([&] { return input().touchCount() == 0; }));
  frames(30);
  EXPECT_GT(angleBetween(before, orbit->transform().forward()), 10);
}

TEST_F(GameInWindow, AResizeKeepsAnAnchoredButtonInTheWindow) {
  load("MainMenu");
  frames(2);
  window.requestSize(800, 600);
  // The framebuffer's size shows first; the game's screen follows on its event.
  ASSERT_TRUE(framesUntil([&] { return width() == 800 && world.service<Screen>().width() == 800; }));
  EXPECT_EQ(height(), 600);
  const Rect settings = rectOf("Canvas/TopBar/Settings");
  EXPECT_GE(settings.x, 0);
  EXPECT_GE(settings.y, 0);
  EXPECT_LE(settings.xMax(), 800);
  EXPECT_LE(settings.yMax(), 600);
  // Still the same distance from the right edge, at the canvas's new scale.
  const float scale = world.find("Canvas")->getComponent<Canvas>()->scaleFactor({800, 600});
  EXPECT_NEAR(800 - settings.xMax(), 30 * scale, 1);
}

TEST_F(GameInWindow, ARaceShowsTheRoadAndTheTraffic) {
  load("CityMap");
  frames(150);
  // The scene alone: the interface over it is another test's.
  world.find("Canvas")->SetActive(false);
  GameObject* player = world.findWithTag("Player");
  ASSERT_NE(player, nullptr);

  // Something drawn at a point is what changes there when it is hidden.
  auto drawnAt = [&](GameObject& thing, Vec2 at) {
    draw();
    const Pixel shown = pixel(at);
    thing.SetActive(false);
    draw();
    const Pixel hidden = pixel(at);
    thing.SetActive(true);
    return shown.difference(hidden) > 30;
  };

  const Vec3 ahead = player->transform().position() + Vec3{0, 0, 30};
  GameObject* road = world.find("Road");
  ASSERT_NE(road, nullptr);
  EXPECT_TRUE(drawnAt(*road, onScreen(ahead)));

  int seen = 0;
  Camera* camera = Camera::viewing(world);
  for (const auto& car : TrafficCar::liveCars(world)) {
    if (!car) continue;
    const Vec3 p = camera->worldToScreenPoint(car->transform().position() + Vec3{0, 0.8f, 0});
    if (p.z <= 0 || p.z > 120 || p.x < 0 || p.y < 0 || p.x >= width() || p.y >= height()) continue;
    seen += drawnAt(car->gameObject(), {p.x, p.y});
  }
  EXPECT_GT(seen, 0) << "no traffic car drawn in view";
}

}  // namespace
