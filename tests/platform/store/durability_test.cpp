// The game can be killed at any moment (crash, task manager, power button on
// a handheld). Every frame the store reported durable must survive that, and
// no frame may ever be half there.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/store/profile_store.h"
#include "store_test_util.h"

namespace platform {
namespace {

constexpr int kSlots = 4;

// Frame N writes "frame" = N, every slot = N, a float and string derived from
// N, adds "seen<N>" and replaces "latest<N-1>" by "latest<N>". Reports each
// frame number on `fd` once the store says it is durable.
[[noreturn]] void playUntilKilled(const std::string& path, int fd) {
  auto store = openSqliteStore(path, nullptr);
  const int firstFrame = store->GetInt("frame") + 1;
  uint64_t reported = 0;
  for (int frame = firstFrame;; ++frame) {
    store->SetInt("frame", frame);
    for (int i = 0; i < kSlots; ++i) store->SetInt("slot" + std::to_string(i), frame);
    store->SetFloat("half", static_cast<float>(frame) * 0.5f);
    store->SetString("name", "frame " + std::to_string(frame));
    store->SetInt("seen" + std::to_string(frame), frame);
    store->DeleteKey("latest" + std::to_string(frame - 1));
    store->SetInt("latest" + std::to_string(frame), frame);
    store->commitFrame();
    // Sequence k is this run's k-th frame.
    const uint64_t durable = store->durableSequence();
    if (durable > reported) {
      reported = durable;
      const int durableFrame = firstFrame + static_cast<int>(durable) - 1;
      if (write(fd, &durableFrame, sizeof durableFrame) != sizeof durableFrame) _exit(3);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

// Waits for the first report, with a timeout. Returns the frame or 0.
int waitForFirstReport(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 10000) != 1) return 0;
  int frame = 0;
  return read(fd, &frame, sizeof frame) == sizeof frame ? frame : 0;
}

int lastReported(int fd, int soFar) {
  int frame = 0;
  while (read(fd, &frame, sizeof frame) == sizeof frame) soFar = std::max(soFar, frame);
  return soFar;
}

// Every key the frames write must tell the same story.
void expectWholeFrames(const ProfileStore& store, int frame) {
  for (int i = 0; i < kSlots; ++i) EXPECT_EQ(store.GetInt("slot" + std::to_string(i), -1), frame) << "slot " << i;
  EXPECT_EQ(store.GetFloat("half", -1), static_cast<float>(frame) * 0.5f);
  EXPECT_EQ(store.GetString("name"), "frame " + std::to_string(frame));
  int seen = 0;
  int latest = 0;
  for (const auto& [key, value] : store.values()) {
    if (key.starts_with("seen")) ++seen;
    if (key.starts_with("latest")) {
      ++latest;
      EXPECT_EQ(key, "latest" + std::to_string(frame));
    }
  }
  EXPECT_EQ(seen, frame) << "every earlier frame is still there, no later one";
  EXPECT_EQ(latest, frame > 0 ? 1 : 0);
  EXPECT_FALSE(store.HasKey("seen" + std::to_string(frame + 1)));
  EXPECT_TRUE(frame == 0 || store.HasKey("seen" + std::to_string(frame)));
}

TEST(ProfileStoreDurability, KilledMidFrameKeepsEveryDurableFrameAndNoHalfFrame) {
  store_test::TempDir dir;
  const std::string path = dir.file("profile.sqlite");
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayMs(1, 30);

  int survivedFrame = 0;
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      playUntilKilled(path, fds[1]);
    }
    close(fds[1]);
    const int first = waitForFirstReport(fds[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    const int durable = lastReported(fds[0], first);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped by itself";
    ASSERT_GT(first, 0) << "the child never reported a durable frame";

    Log log;
    auto store = openSqliteStore(path, &log);
    EXPECT_TRUE(store_test::errorLines(log).empty()) << store_test::errorLines(log).front();
    const int frame = store->GetInt("frame");
    EXPECT_GE(frame, durable) << "a frame reported durable was lost";
    EXPECT_GE(frame, survivedFrame);
    expectWholeFrames(*store, frame);
    survivedFrame = frame;
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace platform
