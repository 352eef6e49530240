#include "live/badges/views/BadgeObservation.h"

#include <gtest/gtest.h>

#include <vector>

namespace kd {
namespace {

TEST(BadgeObservationTest, OnlyAnIncreaseOfTheSameAppIsHeldAndForTwoSeconds) {
  struct Reading {
    double at;
    const char* path;  // null: no reading, only time passing
    std::int64_t count;
  };
  struct Case {
    const char* name;
    std::vector<Reading> readings;
    BadgeObservation expected;
  };
  const Case cases[] = {
      {"a first reading never counts", {{10, "/a", 4}}, {4, "/a", kDistantPast}},
      {"3 to 4 is an increase", {{10, "/a", 3}, {11.4, "/a", 4}}, {4, "/a", 11.4}},
      {"4 to 3 only updates", {{10, "/a", 4}, {11.4, "/a", 3}}, {3, "/a", kDistantPast}},
      {"another app's higher count is its first reading",
       {{10, "/a", 3}, {11.4, "/a", 4}, {12.8, "/b", 9}},
       {9, "/b", kDistantPast}},
      {"the increase is forgotten two seconds on",
       {{10, "/a", 3}, {11.4, "/a", 4}, {13.4, nullptr, 0}},
       {4, "/a", kDistantPast}},
      {"but not before", {{10, "/a", 3}, {11.4, "/a", 4}, {13.3, nullptr, 0}}, {4, "/a", 11.4}},
      {"a further increase starts the two seconds again",
       {{10, "/a", 3}, {11.4, "/a", 4}, {12.8, "/a", 5}, {14.5, nullptr, 0}},
       {5, "/a", 12.8}},
      {"without trust every reading is 0", {{10, "/a", 0}, {11.4, "/a", 0}}, {0, "/a", kDistantPast}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BadgeObservation seen;
    for (const Reading& reading : c.readings) {
      seen.expire(reading.at);
      if (reading.path) seen.observe(reading.path, reading.count, reading.at);
    }
    EXPECT_EQ(seen.selectedBadgeCount, c.expected.selectedBadgeCount);
    EXPECT_EQ(seen.observedBadgePath, c.expected.observedBadgePath);
    EXPECT_EQ(seen.badgeIncrease, c.expected.badgeIncrease);
  }
}

}  // namespace
}  // namespace kd
