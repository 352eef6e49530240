#include "platform/RunOnPool.h"

#include <gtest/gtest.h>
#include <QTest>
#include <QThread>

#include <future>
#include <memory>
#include <optional>

namespace kd::platform {
namespace {

// The receiver goes at each moment a window may close while its work runs: the result
// reaches only a receiver still there, and always on the main thread.
TEST(RunOnPool, TheResultReachesOnlyAReceiverStillThereOnTheMainThread) {
  enum class Gone { never, whileWorking, beforeDelivery };
  const struct {
    const char* name;
    Gone gone;
  } cases[] = {{"kept", Gone::never},
               {"gone while working", Gone::whileWorking},
               {"gone before delivery", Gone::beforeDelivery}};
  QThread* const mainThread = QCoreApplication::instance()->thread();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto receiver = std::make_unique<QObject>();
    std::promise<void> release;
    QThread* workThread = nullptr;
    QThread* doneThread = nullptr;
    std::optional<int> result;
    runOnPool(
        receiver.get(),
        [&workThread, released = release.get_future().share()] {
          workThread = QThread::currentThread();
          released.wait();
          return 42;
        },
        [&](int value) {
          doneThread = QThread::currentThread();
          result = value;
        });
    if (c.gone == Gone::whileWorking) receiver.reset();
    release.set_value();
    // The work has ended and its result is posted.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    if (c.gone == Gone::beforeDelivery) receiver.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(result, c.gone == Gone::never ? std::optional(42) : std::nullopt);
    EXPECT_NE(workThread, mainThread);
    if (result) {
      EXPECT_EQ(doneThread, mainThread);
    }
  }
}

}  // namespace
}  // namespace kd::platform
