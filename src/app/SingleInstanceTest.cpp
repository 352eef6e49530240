/*
 * Runs two instances over one temporary folder inside a single process, which works because each
 * acquire() opens the lock file anew. The cases cover a request answered across threads, a
 * takeover after the holder is destroyed, and a request that nobody answers.
 */
#include "app/SingleInstance.h"

#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSignalSpy>

#include <future>

namespace kd {
namespace {

using namespace std::chrono_literals;

TEST(SingleInstance, ALaterInstanceAsksTheFirstToComeForward) {
  testing::TestFolder folder;
  SingleInstance first(folder.path());
  ASSERT_TRUE(first.acquire());
  QSignalSpy requests(&first, &SingleInstance::activationRequested);

  SingleInstance later(folder.path());
  EXPECT_FALSE(later.acquire());
  // The first instance answers from this thread's event loop, so the asking waits elsewhere.
  auto answered = std::async(std::launch::async, [&] { return later.askFirstInstance(10s); });
  EXPECT_TRUE(requests.wait(10000));
  EXPECT_TRUE(answered.get());
  EXPECT_EQ(requests.count(), 1);
}

TEST(SingleInstance, TheLockEndsWithItsInstanceAndAStaleSocketIsReplaced) {
  testing::TestFolder folder;
  {
    // The end of this block destroys the holder and frees the lock; otherwise the acquire() below
    // would return false.
    SingleInstance gone(folder.path());
    ASSERT_TRUE(gone.acquire());
  }
  // An instance that died leaves its socket file behind.
  QFile stale(QString::fromStdString(folder.file("kaleidrop.socket")));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();

  SingleInstance next(folder.path());
  EXPECT_TRUE(next.acquire());
}

TEST(SingleInstance, AskingWithNobodyListeningFailsInTime) {
  testing::TestFolder folder;
  SingleInstance alone(folder.path());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(alone.askFirstInstance(200ms));
  // The bound is far above the 200 ms timeout, so a slow machine does not fail the test.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

}  // namespace
}  // namespace kd
