/*
 * Moves the real pointer with xdotool and checks that the count grows with each move and stands
 * still in between.
 */
#include "platform/desktop/PointerMotion.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace kd::platform {
namespace {

// Moves the pointer as a device would, through the XTest extension (xdotool's absolute
// move warps the pointer, which no device reports).
bool movePointer(int dx, int dy) {
  return QProcess::execute(QStringLiteral("xdotool"),
                           {"mousemove_relative", "--", QString::number(dx), QString::number(dy)}) == 0;
}

// The count rises on another thread, so it is polled every 5 ms for up to 5 s. On a time-out the
// old value comes back and the caller's comparison fails.
std::uint64_t movesAfter(const PointerMotion& motion, std::uint64_t before) {
  for (QDeadlineTimer deadline(5000); motion.moves() == before && !deadline.hasExpired();) QThread::msleep(5);
  return motion.moves();
}

TEST(PointerMotion, CountsMovesOfThePointerAndNothingWhileItRests) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "xdotool is not installed";
  PointerMotion motion;
  ASSERT_TRUE(motion.listening());
  ASSERT_TRUE(movePointer(100, 100));
  const std::uint64_t moved = movesAfter(motion, 0);
  EXPECT_GT(moved, 0u);
  // One move can bring several events; this pause lets late ones arrive before the resting count
  // is taken.
  QThread::msleep(200);
  const std::uint64_t resting = motion.moves();
  QThread::msleep(200);
  EXPECT_EQ(motion.moves(), resting);
  ASSERT_TRUE(movePointer(-40, 25));
  EXPECT_GT(movesAfter(motion, resting), resting);
}

}  // namespace
}  // namespace kd::platform
