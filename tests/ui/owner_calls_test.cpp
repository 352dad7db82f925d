// Calls handed to a UI object from worker threads: they run on the object's thread in order, none
// after the object is closed or gone, and a call that posts again does not keep the event loop
// from everything else.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/ui/owner_calls.h"
#include "ui_test_support.h"

namespace varkon::ui {
namespace {

using namespace std::chrono_literals;

TEST(OwnerCalls, CallsFromWorkersRunOnTheOwnersThreadInOrder) {
  QObject owner;
  OwnerCalls calls(&owner);
  const auto post = calls.Poster();
  const std::thread::id uiThread = std::this_thread::get_id();
  std::vector<int> seen;  // UI thread only
  bool otherThread = false;
  std::vector<std::thread> workers;
  for (int w = 0; w < 2; ++w) {
    workers.emplace_back([&, w] {
      for (int i = 0; i < 500; ++i) {
        post([&, value = w * 1000 + i] {
          otherThread |= std::this_thread::get_id() != uiThread;
          seen.push_back(value);
        });
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_TRUE(test::WaitUntil([&] { return seen.size() == 1000; }, 5s));
  EXPECT_FALSE(otherThread);
  // Each worker's calls in the order it made them.
  int last[2] = {-1, -1};
  for (int value : seen) {
    const int w = value / 1000;
    EXPECT_GT(value % 1000, last[w]);
    last[w] = value % 1000;
  }
}

TEST(OwnerCalls, NothingRunsOnceClosedOrGone) {
  int ran = 0;
  std::function<void(std::function<void()>)> post;
  {
    auto owner = std::make_unique<QObject>();
    OwnerCalls calls(owner.get());
    post = calls.Poster();
    post([&] { ++ran; });
    calls.Close();  // queued but not yet run: dropped
    post([&] { ++ran; });
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 0);
  }
  // The poster outlives the owner and its calls: still safe, still nothing.
  post([&] { ++ran; });
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, 0);

  // A call that ends its owner: the calls queued behind it are dropped.
  auto owner = std::make_unique<QObject>();
  auto calls = std::make_unique<OwnerCalls>(owner.get());
  const auto postToGone = calls->Poster();
  postToGone([&] {
    ++ran;
    calls.reset();
    owner.reset();
  });
  postToGone([&] { ++ran; });
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, 1);
}

TEST(OwnerCalls, ACallThatPostsAgainLeavesRoomForOtherEvents) {
  QObject owner;
  OwnerCalls calls(&owner);
  const auto post = calls.Poster();
  std::atomic<int> rounds{0};
  std::function<void()> again = [&] {
    ++rounds;
    post(again);
  };
  post(again);
  bool timerFired = false;
  QTimer::singleShot(0, &owner, [&] { timerFired = true; });
  EXPECT_TRUE(test::WaitUntil([&] { return timerFired; }, 2s)) << rounds.load() << " rounds";
  EXPECT_GT(rounds.load(), 0);
  calls.Close();
}

}  // namespace
}  // namespace varkon::ui
