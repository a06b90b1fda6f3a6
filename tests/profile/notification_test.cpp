// The callback list under concurrent adds and removes: every change is a
// whole-list swap, so none may be lost and a raise never sees a half-built
// list.

#include "profile/notification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(Notification, ConcurrentAddsAndRemovesLoseNothing) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 150;
  game::Notification<int> notification;
  std::atomic<long> sum{0};
  std::atomic<int> added{0};
  std::atomic<bool> removeNow{false};

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      std::vector<game::Notification<int>::Token> tokens;
      for (int i = 0; i < kPerThread; ++i) tokens.push_back(notification.add([&](int v) { sum += v; }));
      ++added;
      while (!removeNow) std::this_thread::yield();
      for (auto token : tokens) EXPECT_TRUE(notification.remove(token));
    });
  }
  // Raise while the others are still adding: each raise walks one intact snapshot.
  while (added < kThreads) notification.raise(0);
  EXPECT_EQ(notification.size(), size_t(kThreads * kPerThread));
  notification.raise(1);
  EXPECT_EQ(sum, kThreads * kPerThread);

  removeNow = true;
  for (auto& thread : threads) thread.join();
  EXPECT_TRUE(notification.empty());
}

TEST(Notification, TokensAreUniqueAcrossThreads) {
  game::Notification<> notification;
  std::vector<std::vector<game::Notification<>::Token>> perThread(4);
  std::vector<std::thread> threads;
  for (auto& tokens : perThread)
    threads.emplace_back([&] {
      for (int i = 0; i < 100; ++i) tokens.push_back(notification.add([] {}));
    });
  for (auto& thread : threads) thread.join();
  std::vector<game::Notification<>::Token> all;
  for (auto& tokens : perThread) all.insert(all.end(), tokens.begin(), tokens.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  EXPECT_EQ(notification.size(), all.size());
}

}  // namespace
