/*
 * Checks the text of the usage line with a fake model and a clock passed in as a constant, so the
 * result never depends on when the tests run. A table drives the profile's style, reading and
 * sign-in state through one loop, and a separate test leaves the model without a reading.
 */
#include "app/UsageLabel.h"

#include "app/FakeShellModel.h"

#include <gtest/gtest.h>

#include <limits>

namespace kd {
namespace {

// The label is judged at this instant, with a reset a minute to either side. The "reset now" case
// shows that a reset must lie strictly after it to count.
const QDateTime kNow(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC);
const QDateTime kLater = kNow.addSecs(60);
const QDateTime kEarlier = kNow.addSecs(-60);

TEST(UsageLabel, ShowsTheValidReadingAsTheStyleCountsIt) {
  struct Case {
    const char* name;
    std::optional<double> percent;
    std::optional<QDateTime> reset;
    // Selects the "left" count, where rounding follows the subtraction: 87.5 used leaves 12.5,
    // shown as 13, and 0.4 used leaves 99.6, shown as 100.
    bool remaining;
    bool signIn;
    const char* expected;
  };
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"used", 42, kLater, false, false, "42% used"},
      {"half rounds up", 87.5, kLater, false, false, "88% used"},
      {"remaining half rounds up", 87.5, kLater, true, false, "13% left"},
      {"two and a half", 2.5, kLater, false, false, "3% used"},
      {"small negative is zero", -0.4, kLater, false, false, "0% used"},
      {"negative half rounds away from zero", -0.5, kLater, false, false, "-1% used"},
      {"nearly nothing left", 0.4, kLater, true, false, "100% left"},
      {"sign-in first", 42, kLater, false, true, "Connect account…"},
      {"sign-in without reading", {}, {}, false, true, "Connect account…"},
      {"reset passed", 42, kEarlier, false, false, "Usage unavailable"},
      {"reset now", 42, kNow, false, false, "Usage unavailable"},
      {"no reset", 42, {}, false, false, "Usage unavailable"},
      {"no percentage", {}, kLater, false, false, "Usage unavailable"},
      {"not a number", nan, kLater, false, false, "Usage unavailable"},
      {"infinite", inf, kLater, true, false, "Usage unavailable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakeShellModel model;
    LiveProfile profile;
    profile.id = QUuid::createUuid();
    profile.style.showsRemaining = c.remaining;
    // Each case stores a reading, even "sign-in without reading", whose percentage and reset are
    // both empty. The fetch time is the same throughout, so it never explains a difference between
    // cases.
    model.readings[profile.id] = Reading{.id = profile.id.toString(QUuid::WithoutBraces).toStdString(),
                                         .percent = c.percent,
                                         .reset = c.reset,
                                         .fetchedAt = kEarlier};
    if (c.signIn) model.signIn.insert(profile.id);
    EXPECT_EQ(usageLabel(profile, model, kNow), c.expected);
  }
}

// Here the model has no entry for the profile at all, unlike the table's entries that merely lack
// a percentage.
TEST(UsageLabel, AProfileWithoutAReadingHasNoUsage) {
  testing::FakeShellModel model;
  LiveProfile profile;
  profile.id = QUuid::createUuid();
  EXPECT_EQ(usageLabel(profile, model, kNow), "Usage unavailable");
}

}  // namespace
}  // namespace kd
