// Online races over a bad network, for real: the room server and two
// players in network namespaces of their own on this machine
// (scripts/bad_network.sh), one player's link delayed, jittered and lossy.
// Every race must end with agreed results on both screens ("Win!" for the
// driver ahead, "Lose!" for the other), and the car on the far side of the
// bad link must stay close to where its driver has it: the position error of
// the receiver's copy against the sender's car is reported as p50 / p99.
//
// Needs root and the tools the script names; skipped with the reason where
// namespaces cannot be made. One race at each setting here; the README's
// scripts/bad_network_races.sh plays ten (KX_BAD_NETWORK_RACES).

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "online_clients.h"
#include "platform/net/network_components.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/race_controller.h"

namespace online_test {
namespace {

using platform::RaceController;

const std::string kRoot = std::string(KX_CONTENT_DIR) + "/..";
// Over the bad link a lost message comes again after ever longer waits:
// each step of meeting in a room may take a while.
constexpr double kSetupSeconds = 60;
constexpr int kMeetingTries = 3;

// While alive, sockets made on this thread belong to the namespace.
class InNamespace {
 public:
  explicit InNamespace(const std::string& name) : home_(open("/proc/self/ns/net", O_RDONLY)) {
    const int ns = open(("/run/netns/" + name).c_str(), O_RDONLY);
    ok_ = ns >= 0 && setns(ns, CLONE_NEWNET) == 0;
    if (ns >= 0) close(ns);
  }
  ~InNamespace() {
    if (home_ >= 0) {
      setns(home_, CLONE_NEWNET);
      close(home_);
    }
  }
  bool ok() const { return ok_; }

 private:
  int home_;
  bool ok_ = false;
};

struct Setting {
  int lossPercent, delayMs, jitterMs;
};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

class BadNetwork : public Online, public ::testing::WithParamInterface<Setting> {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "network namespaces need root";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Races on the real clock over a slow link: the plain build plays them;
    // under the sanitizers they take minutes and find nothing the others miss.
    GTEST_SKIP() << "the bad-network races run in the plain build";
#endif
    // Not passed on to the test hosts' daemons, which outlive the commands that start them.
    lock_ = open("/run/kxnet.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (lock_ < 0 || flock(lock_, LOCK_EX) != 0) GTEST_SKIP() << "no lock for the test hosts";
    const Setting s = GetParam();
    const std::string up = "bash " + kRoot + "/scripts/bad_network.sh up " + std::to_string(s.lossPercent) + " " +
                           std::to_string(s.delayMs) + " " + std::to_string(s.jitterMs) + " > /tmp/kx_bad_network.log 2>&1";
    if (std::system(up.c_str()) != 0) GTEST_SKIP() << "the test hosts could not be made (see /tmp/kx_bad_network.log)";
    hostsUp_ = true;
    server = nullptr;
    realTime = true;
  }
  void TearDown() override {
    clients.clear();
    kxserver.reset();
    if (hostsUp_) std::system(("bash " + kRoot + "/scripts/bad_network.sh down").c_str());
    if (lock_ >= 0) close(lock_);
  }

  // A player in the garage, logged in from its own namespace.
  Client& playerIn(const std::string& ns, const std::string& nick) {
    Client& c = player();
    c.net().settings().parseAddress("10.99.0.1:" + std::to_string(kxserver->port()));
    c.net().settings().connectTimeoutSeconds = 30;  // the handshake crosses the bad link too
    c.get<platform::InputField>("OnlineMenu/Login/PlayerName").text = nick;
    InNamespace in(ns);
    if (!in.ok()) throw std::runtime_error("cannot enter " + ns);
    c.click("OnlineMenu/Login/Login");
    return c;
  }
  static RaceController* race(Client& c) { return c.world.findObjectOfType<RaceController>(); }

  // Meeting in a room to a started race: Alice (clean link) makes the room,
  // Bob (bad link) joins, both ready, Alice starts. False, with the step that
  // stalled in `stall`, when a message over the bad link never got through
  // (ENet gave up on it): the players would log in again.
  bool meet(std::string& stall) {
    clients.clear();
    kxserver = std::make_unique<net_test::ServerProcess>(std::vector<std::string>{}, "10.99.0.1", "kxnet-srv");
    if (kxserver->port() == 0) throw std::runtime_error("no server in kxnet-srv: " + kxserver->output());
    Client& a = playerIn("kxnet-a", "Alice");
    Client& b = playerIn("kxnet-b", "Bob");
    auto step = [&](const char* what, const std::function<bool()>& done) {
      if (until(done, kSetupSeconds)) return true;
      stall = std::string(what) + " (Bob: " + b.panel() + ", " + platform::toString(b.net().state()) + ")";
      return false;
    };
    if (!step("login", [&] { return a.panel() == "Selection" && b.panel() == "Selection"; })) return false;
    a.click("OnlineMenu/Selection/CreateRoom");
    a.get<platform::InputField>("OnlineMenu/CreateRoom/RoomName").text = "Bad";
    a.click("OnlineMenu/CreateRoom/Create");
    if (!step("room made", [&] { return a.net().inRoom(); })) return false;
    b.click("OnlineMenu/Selection/ShowRooms");
    if (!step("room listed", [&] { return b.world.find("OnlineMenu/RoomList/Content/Bad", true) != nullptr; })) return false;
    b.click(line(b, "Bad") + "/Join");
    if (!step("joined", [&] { return b.net().inRoom() && b.panel() == "PlayerList"; })) return false;
    a.click("OnlineMenu/PlayerList/Ready");
    b.click("OnlineMenu/PlayerList/Ready");
    if (!step("both ready", [&] { return a.active("OnlineMenu/PlayerList/Start"); })) return false;
    a.click("OnlineMenu/PlayerList/Start");
    return step("race started", [&] { return race(a) && race(b) && race(a)->raceStarted() && race(b)->opponent; });
  }

  // One race, its room met at the third try at most; then the result must agree.
  void playRace(int n, std::vector<double>& errors) {
    SCOPED_TRACE("race " + std::to_string(n));
    std::string stall;
    int tries = 1;
    for (; !meet(stall); ++tries) {
      std::printf("race %d: the room stalled at \"%s\"; meeting again\n", n, stall.c_str());
      ++stalledMeetings;
      ASSERT_LT(tries, kMeetingTries) << "the room stalled at " << stall << "\n" << kxserver->output();
    }
    Client& a = *clients[0];
    Client& b = *clients[1];
    for (Client* c : {&a, &b}) race(*c)->maxDistance = 60;
    race(a)->SetAutopilot(true);
    platform::GameObject* truth = race(a)->playerCar();
    const int id = truth->getComponent<platform::NetworkView>()->viewID;
    auto done = [&](Client& c) {
      platform::GameObject* outcome = c.world.find("Canvas/Results/Content/Outcome", true);
      return outcome && outcome->activeInHierarchy() && !c.text("Canvas/Results/Content/Outcome").empty();
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(done(a) && done(b)) && std::chrono::steady_clock::now() < end) {
      frames(1);
      platform::NetworkView* copy = b.net().findView(id);
      if (copy && race(a) && race(a)->raceStarted())
        errors.push_back(glm::length(copy->transform().position() - truth->transform().position()));
    }
    ASSERT_TRUE(done(a) && done(b)) << kxserver->output();
    EXPECT_EQ(a.text("Canvas/Results/Content/Outcome"), "Win!") << kxserver->output();
    EXPECT_EQ(b.text("Canvas/Results/Content/Outcome"), "Lose!") << kxserver->output();
  }

  std::unique_ptr<net_test::ServerProcess> kxserver;
  int stalledMeetings = 0;
  int lock_ = -1;
  bool hostsUp_ = false;
};

TEST_P(BadNetwork, EveryRaceEndsWithAgreedResultsAndTheOtherCarStaysClose) {
  const char* asked = std::getenv("KX_BAD_NETWORK_RACES");
  const int races = asked ? std::max(1, std::atoi(asked)) : 1;
  std::vector<double> errors;
  for (int n = 1; n <= races; ++n) playRace(n, errors);
  const Setting s = GetParam();
  std::printf("bad network %d%% loss, %d ms +- %d ms: %d races (%d room meetings stalled and were tried again), position error p50 %.2f m, "
              "p99 %.2f m (%zu samples)\n",
              s.lossPercent, s.delayMs, s.jitterMs, races, stalledMeetings, percentile(errors, 0.5), percentile(errors, 0.99), errors.size());
  ASSERT_FALSE(errors.empty());
  EXPECT_LT(percentile(errors, 0.5), 3.0);
}

INSTANTIATE_TEST_SUITE_P(Settings, BadNetwork, ::testing::Values(Setting{10, 80, 0}, Setting{30, 150, 50}),
                         [](const ::testing::TestParamInfo<Setting>& i) {
                           return "Loss" + std::to_string(i.param.lossPercent) + "Delay" + std::to_string(i.param.delayMs);
                         });

}  // namespace
}  // namespace online_test
