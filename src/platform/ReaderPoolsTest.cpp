#include "platform/ReaderPools.h"

#include <gtest/gtest.h>
#include <QTest>

#include <atomic>
#include <thread>

namespace kd::platform {
namespace {

using namespace std::chrono_literals;

// At quit: the work that waits is dropped, the running work is asked to stop, and the
// stop waits for it.
TEST(ReaderPools, AStopDropsWaitingWorkAndWaitsForRunningWorkThatHeedsIt) {
  ReaderPools pools;
  std::atomic<int> started{0};
  std::atomic<int> ended{0};
  // Two fill the tool readings; the third waits for a thread.
  for (int i = 0; i < 3; ++i) {
    pools.toolReadings().start([&started, &ended, stop = pools.stopping()] {
      ++started;
      while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
      ++ended;
    });
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return started == 2; }, 10000));
  EXPECT_TRUE(pools.stop(10s));
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(started, 2) << "the waiting reading ran";
}

// Work that outlives the grace is reported; the pools' end then still waits for it.
TEST(ReaderPools, AStopAnswersWhetherTheRunningWorkEndedInTime) {
  std::atomic<bool> release{false};
  std::atomic<bool> running{false};
  {
    ReaderPools pools;
    pools.blockingReaders().start([&] {
      running = true;
      while (!release) std::this_thread::sleep_for(1ms);
      running = false;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.load(); }, 10000));
    EXPECT_FALSE(pools.stop(20ms));
    release = true;
  }
  EXPECT_FALSE(running);
}

}  // namespace
}  // namespace kd::platform
