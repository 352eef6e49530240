#include "records/IconAppearance.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(IconAppearance, RawValuesAreCaseSensitive) {
  EXPECT_EQ(enumFromRaw<IconAppearance>("Dark"), IconAppearance::dark);
  EXPECT_EQ(enumFromRaw<IconAppearance>("dark"), std::nullopt);
  EXPECT_EQ(allCases<IconAppearance>(), (std::vector{IconAppearance::light, IconAppearance::dark}));
  EXPECT_EQ(symbol(IconAppearance::light), "sun.max");
  EXPECT_EQ(symbol(IconAppearance::dark), "moon");
}

}  // namespace
}  // namespace kd
