#include "app/TerminationSignals.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

#include <csignal>

namespace kd {
namespace {

TEST(TerminationSignals, TermAndInterruptArriveOnTheEventLoop) {
  TerminationSignals handler;
  QSignalSpy received(&handler, &TerminationSignals::received);
  for (int signal : {SIGTERM, SIGINT}) {
    received.clear();
    ASSERT_EQ(std::raise(signal), 0);
    ASSERT_TRUE(received.wait(5000));
    EXPECT_EQ(received.takeFirst().at(0).toInt(), signal);
  }
}

}  // namespace
}  // namespace kd
