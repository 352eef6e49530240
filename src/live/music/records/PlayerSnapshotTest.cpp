/*
 * Checks the projected track position against a fixed reading time, so no result depends on the
 * real clock.
 */
#include "live/music/records/PlayerSnapshot.h"

#include <gtest/gtest.h>

#include <limits>

namespace kd {
namespace {

TEST(PlayerSnapshot, ElapsedMovesOnOnlyWhilePlaying) {
  using namespace std::chrono_literals;
  const PlayerSnapshot::Clock::time_point read{1000s};
  const struct {
    double position, duration;
    bool playing;
    std::chrono::seconds since;
    double elapsed;
  } cases[] = {
      {30, 0, false, 10s, 30},    {30, 0, false, 1000s, 30}, {30, 0, true, 10s, 40},  {30, 35, true, 10s, 35},
      {30, 0, true, 1000s, 1030}, {2, 0, true, -5s, 0},      {-4, 100, false, 0s, 0}, {50, -1, true, 0s, 50},
  };
  // Row four would reach 40 but stops at its duration of 35. Row six has a moment 5 s before the
  // reading, so 2 - 5 is raised to 0.
  for (const auto& c : cases) {
    const PlayerSnapshot snapshot{"t", "a", c.position, c.duration, c.playing, read};
    EXPECT_DOUBLE_EQ(snapshot.elapsed(read + c.since), c.elapsed) << c.position << " " << c.since.count();
  }
  const PlayerSnapshot broken{"t", "a", std::numeric_limits<double>::quiet_NaN(), 10, false, read};
  EXPECT_EQ(broken.elapsed(read), 0);
}

}  // namespace
}  // namespace kd
