#include "app/TerminationSignals.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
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

// A signal in the first moments of start-up, before there is an application, must
// reach the quit path once the program listens, rather than end the process.
TEST(TerminationSignals, ASignalCaughtBeforeAnyoneListensWaitsForTheListener) {
  TerminationSignals::catchEarly();
  ASSERT_EQ(std::raise(SIGTERM), 0);
  TerminationSignals handler;
  QCoreApplication::processEvents();
  QSignalSpy received(&handler, &TerminationSignals::received);
  ASSERT_TRUE(received.wait(5000));
  EXPECT_EQ(received.takeFirst().at(0).toInt(), SIGTERM);
}

}  // namespace
}  // namespace kd
