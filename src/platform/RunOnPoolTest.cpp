#include "platform/RunOnPool.h"

#include <gtest/gtest.h>
#include <QTest>
#include <QThread>

#include <future>
#include <memory>
#include <optional>
#include <string>

namespace kd::platform {
namespace {

// The owner, a main-thread object or the holder of a life token, goes at each moment a
// window may close while its work runs: the result reaches only an owner still there, and
// always on the main thread.
TEST(RunOnPool, TheResultReachesOnlyAnOwnerStillThereOnTheMainThread) {
  enum class Gone { never, whileWorking, beforeDelivery };
  const struct {
    const char* name;
    Gone gone;
  } cases[] = {{"kept", Gone::never},
               {"gone while working", Gone::whileWorking},
               {"gone before delivery", Gone::beforeDelivery}};
  QThread* const mainThread = QCoreApplication::instance()->thread();
  for (const bool byToken : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(byToken ? "life token, " : "receiver, ") + c.name);
      auto receiver = std::make_unique<QObject>();
      auto life = std::make_shared<int>();
      const auto ownerGoes = [&] {
        receiver.reset();
        life.reset();
      };
      std::promise<void> release;
      QThread* workThread = nullptr;
      QThread* doneThread = nullptr;
      std::optional<int> result;
      auto work = [&workThread, released = release.get_future().share()] {
        workThread = QThread::currentThread();
        released.wait();
        return 42;
      };
      auto done = [&](int value) {
        doneThread = QThread::currentThread();
        result = value;
      };
      if (byToken) {
        runOnPool(*QThreadPool::globalInstance(), life, work, done);
      } else {
        runOnPool(receiver.get(), work, done);
      }
      if (c.gone == Gone::whileWorking) ownerGoes();
      release.set_value();
      // The work has ended and its result is posted.
      ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
      if (c.gone == Gone::beforeDelivery) ownerGoes();
      QCoreApplication::processEvents();
      EXPECT_EQ(result, c.gone == Gone::never ? std::optional(42) : std::nullopt);
      EXPECT_NE(workThread, mainThread);
      if (result) {
        EXPECT_EQ(doneThread, mainThread);
      }
    }
  }
}

}  // namespace
}  // namespace kd::platform
