#include "live/badges/views/BadgeAudition.h"

#include <gtest/gtest.h>

#include <map>

namespace kd {
namespace {

// A clock the test moves, with the actions waiting for it.
struct ManualTime {
  double now = 100;
  std::multimap<double, std::function<void()>> waiting;
  BadgeAudition::After after() {
    return [this](double seconds, std::function<void()> action) { waiting.emplace(now + seconds, std::move(action)); };
  }
  void advanceTo(double time) {
    now = time;
    while (!waiting.empty() && waiting.begin()->first <= now) {
      auto action = std::move(waiting.begin()->second);
      waiting.erase(waiting.begin());
      action();
    }
  }
};

TEST(BadgeAudition, APreviewHoldsItsTokenForTwoSecondsAndANewerOneKeepsItsOwn) {
  ManualTime time;
  BadgeAudition audition([&time] { return time.now; }, time.after());
  audition.preview();
  const auto first = audition.replay();
  ASSERT_TRUE(first);
  time.advanceTo(101);
  audition.preview();
  const auto second = audition.replay();
  EXPECT_NE(second, first);
  EXPECT_EQ(audition.auditionStart(), 101);
  time.advanceTo(102.5);
  EXPECT_EQ(audition.replay(), second);  // the first preview's end leaves the newer token
  time.advanceTo(103);
  EXPECT_FALSE(audition.replay());
  // Another selection ends a replay at once.
  audition.preview();
  audition.endReplay();
  EXPECT_FALSE(audition.replay());
}

TEST(BadgeAudition, EditsMoveTheAuditionStart) {
  ManualTime time;
  BadgeAudition audition([&time] { return time.now; }, time.after());
  time.advanceTo(107.25);
  audition.touch();
  EXPECT_EQ(audition.auditionStart(), 107.25);
  EXPECT_FALSE(audition.replay());
}

}  // namespace
}  // namespace kd
