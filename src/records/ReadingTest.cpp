/*
 * Pins the two edges of a reading: the instant at which it stops being valid, and the range of
 * seconds that become a reset date. Both tests run tables of cases against fixed times, so the
 * real clock plays no part.
 */
#include "records/Reading.h"

#include <gtest/gtest.h>

#include <limits>

namespace kd {
namespace {

TEST(Reading, ValidNeedsAPercentAndAResetStrictlyLater) {
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
  const QDateTime inAMinute = now.addSecs(60);
  const struct {
    std::optional<double> percent;
    std::optional<QDateTime> reset;
    QDateTime at;
    bool valid;
  } cases[] = {
      {40, inAMinute, now, true},
      {40, inAMinute, inAMinute, false},
      {40, inAMinute, inAMinute.addSecs(60), false},
      {40, std::nullopt, now, false},
      {std::nullopt, inAMinute, now, false},
      {0, inAMinute, now, true},
  };
  for (const auto& c : cases) {
    const Reading reading{"6F1C0E5A-3B2D-4C1E-9F00-AABBCCDDEEFF", c.percent, c.reset, now, {}, std::nullopt};
    // An absent percentage is printed as -1 in the failure message.
    EXPECT_EQ(reading.valid(c.at), c.valid) << c.percent.value_or(-1) << " at " << c.at.toString().toStdString();
  }
}

// Readers are told resets as seconds since 1970 by a page or a peer; a number no date can
// hold must read as no reset rather than as whatever an overflowing conversion makes.
TEST(Reading, ResetsTakeWholeMillisecondsWithinTheDatesAReadingCanHold) {
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    double seconds;
    std::optional<qint64> milliseconds;
  } cases[] = {
      {1'767'225'600, 1'767'225'600'000},
      {1'767'225'600.5, 1'767'225'600'500},
      {0.0004, 0},
      {-86'400, -86'400'000},
      {8.6e12, 8'600'000'000'000'000},
      {8.64e12, std::nullopt},
      {-8.64e12, std::nullopt},
      {1e19, std::nullopt},
      {-1e300, std::nullopt},
      {std::numeric_limits<double>::max(), std::nullopt},
      {infinity, std::nullopt},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    const std::optional<QDateTime> reset = resetAtEpochSeconds(c.seconds);
    // Compares optionals, so a missing date and a date at 0 ms stay distinct.
    EXPECT_EQ(reset ? std::optional(reset->toMSecsSinceEpoch()) : std::nullopt, c.milliseconds);
  }
}

}  // namespace
}  // namespace kd
