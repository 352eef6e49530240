// The reading that the page script's rows make.
#include "live/ai/web/DashboardPage.h"
#include "live/ai/web/UsagePage.h"

#include <gtest/gtest.h>

#include <limits>

namespace kd {
namespace {

// A reset or count left out becomes an invalid variant, which the reader takes as absent.
QVariantMap row(const QVariant& name, const QVariant& percent, const QVariant& reset = {}, const QVariant& count = {}) {
  return {{"name", name}, {"percent", percent}, {"reset", reset}, {"count", count}};
}

// Gives the reader one row for each way a row can fail, mixed with good ones, and checks that
// exactly the good ones remain in their order.
TEST(UsageReadingTest, KeepsTheRowsThatHoldAUsablePercentageInPageOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // Four of the eleven rows stay. Zero is within the range and 100.5 is not; a number as name and
  // a text as percentage fail on their type. "Odd reset" stays, but loses its infinite reset and
  // its numeric count.
  const QVariantList rows{
      row("Session", 12.0, 1'800'000'000.0, "3 of 50 messages"),
      row("Too much", 100.5),
      row("Nothing yet", 0.0),
      row(42, 10.0),
      row("Text figure", "40"),
      row("Not a number", nan),
      row("Endless", infinity),
      QVariantMap{{"name", "No figure"}},
      row("Odd reset", 20.0, infinity, 7),
      row("Weekly", 40.0, 1'900'000'000.0),
      QVariant("not a row"),
  };
  const QUuid profile("{6f1c2d3e-4a5b-4c6d-8e7f-0a1b2c3d4e5f}");
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000);
  const std::optional<Reading> reading = usageReading(rows, Product::claude, profile, now);
  ASSERT_TRUE(reading);
  // The id is the profile's UUID in upper case without braces, though it was given in lower case.
  EXPECT_EQ(reading->id, "6F1C2D3E-4A5B-4C6D-8E7F-0A1B2C3D4E5F");
  EXPECT_EQ(reading->fetchedAt, now);
  std::vector<std::string> names;
  for (const UsageLimit& limit : reading->limits) names.push_back(limit.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Session", "Nothing yet", "Odd reset", "Weekly"}));
  EXPECT_EQ(reading->limits[0].reset, QDateTime::fromSecsSinceEpoch(1'800'000'000));
  EXPECT_EQ(reading->limits[0].countText, "3 of 50 messages");
  EXPECT_EQ(reading->limits[1].reset, std::nullopt);
  EXPECT_EQ(reading->limits[2].reset, std::nullopt);
  EXPECT_EQ(reading->limits[2].countText, std::nullopt);
  // Claude's main limit is the weekly one, wherever it stands.
  EXPECT_EQ(reading->percent, 40);
  EXPECT_EQ(reading->reset, QDateTime::fromSecsSinceEpoch(1'900'000'000));
}

// The page is not ours: a reset it puts far in the future is no reset, as the Codex
// reader takes it.
TEST(UsageReadingTest, AResetBeyondTheDatesAReadingCanHoldIsNoReset) {
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000);
  // All four are finite, so they pass the number check and must be refused when made into a date.
  // As milliseconds 9.3e15 seconds would be 9.3e18, more than a signed 64-bit count holds; 8.64e12
  // seconds would fit, but lie over 270,000 years ahead.
  for (const double reset : {1e300, -1e300, 9.3e15, 8.64e12}) {
    SCOPED_TRACE(reset);
    const std::optional<Reading> reading =
        usageReading(QVariantList{row("Weekly", 40.0, reset)}, Product::claude, QUuid::createUuid(), now);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->limits.at(0).reset, std::nullopt);
    EXPECT_EQ(reading->reset, std::nullopt);
  }
}

// Reads the same rows as each product. The main row is found by name and not by place: Cursor's 37
// stands second, after a row with 50.
TEST(UsageReadingTest, TheMainLimitIsTheProductsOwn) {
  const QVariantList rows{row("Other Models", 50.0, 1'900'000'000.0), row("Cursor Models", 37.0, 1'800'000'000.0)};
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000);
  const std::optional<Reading> cursor = usageReading(rows, Product::cursor, QUuid::createUuid(), now);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->percent, 37);
  const std::optional<Reading> claude = usageReading(rows, Product::claude, QUuid::createUuid(), now);
  ASSERT_TRUE(claude);
  // Neither name is Claude's main row, so both limits are kept, but the reading has no percentage
  // and does not count as valid.
  EXPECT_EQ(claude->limits.size(), 2u);
  EXPECT_EQ(claude->percent, std::nullopt);
  EXPECT_FALSE(claude->valid(now));
}

TEST(UsageReadingTest, RowsWithNothingUsableMakeNoReading) {
  const QDateTime now = QDateTime::currentDateTime();
  // In turn: no value at all, an empty list, a list whose one row is over 100, and a row that is
  // not inside a list.
  for (const QVariant& rows : {QVariant(), QVariant(QVariantList{}), QVariant(QVariantList{row("Weekly", 101.0)}),
                               QVariant(QVariantMap{{"name", "Weekly"}})}) {
    EXPECT_FALSE(usageReading(rows, Product::claude, QUuid::createUuid(), now)) << rows.toString().toStdString();
  }
}

TEST(DashboardPageTest, GoesOnlyToHttpsAndBlankFrames) {
  const struct {
    const char* url;
    bool mainFrame;
    bool allowed;
  } cases[] = {
      {"https://claude.ai/login", true, true},
      {"http://claude.ai/settings/usage", true, false},
      {"about:blank", false, true},
      {"about:srcdoc", false, true},
      {"about:blank", true, false},
      {"about:blank#x", false, false},
      {"data:text/html,hello", false, false},
      {"claude.ai/settings/usage", true, false},
      {"", true, false},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(dashboardMayNavigate(QUrl(test.url), test.mainFrame), test.allowed) << test.url << " " << test.mainFrame;
  }
}

}  // namespace
}  // namespace kd
