#include "editor/ArrivalPulse.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(ArrivalPulse, DipsForAFrameThenEasesBack) {
  struct Case {
    std::optional<double> elapsed;
    double opacity;
    double drop;
    bool settled;
  };
  // Eased out: past the middle of the ease the content is most of the way back.
  const Case cases[] = {
      {std::nullopt, 1, 0, true},  {0, 0.45, 4, false}, {0.015, 0.45, 4, false},
      {0.166, 0.9313, 0.5, false}, {0.316, 1, 0, true}, {5, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed.value_or(-1));
    const ArrivalDip dip = arrivalDip(c.elapsed);
    EXPECT_NEAR(dip.opacity, c.opacity, 1e-3);
    EXPECT_NEAR(dip.drop, c.drop, 1e-3);
    if (c.elapsed) {
      EXPECT_EQ(arrivalSettled(*c.elapsed), c.settled);
    }
  }
}

}  // namespace
}  // namespace kd
