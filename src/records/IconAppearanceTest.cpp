/*
 * Pins the order in which the appearances are listed and the symbol name that belongs to each one.
 */
#include "records/IconAppearance.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(IconAppearance, LightComesFirstAndEachHasItsSymbol) {
  EXPECT_EQ(allCases<IconAppearance>(), (std::vector{IconAppearance::light, IconAppearance::dark}));
  EXPECT_EQ(symbol(IconAppearance::light), "sun.max");
  EXPECT_EQ(symbol(IconAppearance::dark), "moon");
}

}  // namespace
}  // namespace kd
