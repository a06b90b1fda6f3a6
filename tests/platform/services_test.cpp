// The application service, reachability, and setting the services up.

#include <gtest/gtest.h>

#include "platform/ads/advertising.h"
#include "platform/app/application.h"
#include "platform/app/reachability.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/services.h"
#include "support/service_world.h"

using platform::Application;

namespace {

// Four addresses go in and one comes out: the rest must reach neither the recorded list nor the
// opener, and a refused one leaves a line in the log.
TEST(ApplicationTest, OpenURLRecordsGoodAddressesAndRefusesOthers) {
  testing_support::ServiceWorld t;
  Application& app = t.service<Application>();
  std::vector<std::string> handed;
  app.setUrlOpener([&](const std::string& a) { handed.push_back(a); });

  app.OpenURL("https://example.org/store?id=kx");
  app.OpenURL("");
  // Scheme and host are good here, so a check of the start of the address alone would let it
  // through.
  app.OpenURL("https://example.org/x; rm -rf ~");
  app.OpenURL("https://example.org/\nline");

  EXPECT_EQ(app.openedUrls(), (std::vector<std::string>{"https://example.org/store?id=kx"}));
  EXPECT_EQ(handed, app.openedUrls());
  // The newline shows up as '?' in the log, so a refused address cannot break its entry into two
  // lines.
  EXPECT_TRUE(t.log().contains("Not opening the address 'https://example.org/?line'"));
}

TEST(ApplicationTest, DefaultsToTheDesktopOutsideTheEditor) {
  testing_support::ServiceWorld t;
  Application& app = t.service<Application>();
  EXPECT_EQ(app.platform(), platform::RuntimePlatform::Linux);
  EXPECT_FALSE(app.isEditor());
  EXPECT_FALSE(app.isMobilePlatform());
  app.setPlatform(platform::RuntimePlatform::Android);
  EXPECT_TRUE(app.isMobilePlatform());
  EXPECT_FALSE(app.quitRequested());
  app.Quit();
  EXPECT_TRUE(app.quitRequested());
}

TEST(ReachabilityTest, ReachableUntilToldOtherwise) {
  testing_support::ServiceWorld t;
  auto& net = t.service<platform::Reachability>();
  EXPECT_TRUE(net.isReachable());
  net.setReachable(false);
  EXPECT_EQ(net.status(), platform::NetworkReachability::NotReachable);
  // Carrier data counts as reachable too, so isReachable() covers more than one status.
  net.setStatus(platform::NetworkReachability::ViaCarrierDataNetwork);
  EXPECT_TRUE(net.isReachable());
}

TEST(InstallServicesTest, KeepsServicesSetBeforeAndInstallsOnce) {
  platform::ManualClock clock;
  platform::World world(clock);
  // This setting marks the instance. A fresh Reachability answers true, so false after both
  // installs proves that the one set here was kept.
  world.service<platform::Reachability>().setReachable(false);
  platform::installServices(world);
  platform::installServices(world);
  EXPECT_FALSE(world.service<platform::Reachability>().isReachable());
  ASSERT_NE(platform::simulatedAds(world), nullptr);

  // Edges are cleared once per frame, and by the service in use now.
  auto replacement = std::make_shared<platform::Input>();
  // The swap comes after the installs. If the per-frame step held on to the earlier Input, the
  // key-down edge of this one would still be set after the frame.
  world.setService(replacement);
  replacement->pressKey(platform::Key::Space);
  world.runFrames(1);
  EXPECT_FALSE(replacement->getKeyDown(platform::Key::Space));
  EXPECT_TRUE(replacement->getKey(platform::Key::Space));
}

}  // namespace
