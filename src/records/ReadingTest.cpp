#include "records/Reading.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(reading.valid(c.at), c.valid) << c.percent.value_or(-1) << " at " << c.at.toString().toStdString();
  }
}

}  // namespace
}  // namespace kd
