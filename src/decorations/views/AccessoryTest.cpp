/*
 * Checks how an accessory tile's on state is read from and written to a DressUp record, with
 * "None" as the case that reflects the other decorations instead of having a setting of its own.
 */
#include "decorations/views/Accessory.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(Accessory, FoliageTilesAreTheFoliageKindsOfTheSameLabel) {
  DressUp d;
  d.foliage = std::set{Foliage::ivy};
  for (const auto& c : kAccessoryCases) EXPECT_EQ(enabled(c.value, d), c.value == Accessory::ivy) << c.raw;
  EXPECT_EQ(enumFromRaw<Accessory>("Under Construction"), Accessory::construction);
  EXPECT_EQ(enumFromRaw<Accessory>("Barricade"), std::nullopt);
}

TEST(Accessory, NoneIsOnOnlyWhileNothingIsActive) {
  DressUp d;
  EXPECT_TRUE(enabled(Accessory::none, d));
  d.snow = false;  // stored off is still off
  EXPECT_TRUE(enabled(Accessory::none, d));
  d.snowCap = true;
  EXPECT_FALSE(enabled(Accessory::none, d));
}

TEST(Accessory, NoneNeverTurnsAnythingOnWhateverItIsAsked) {
  for (const bool wanted : {true, false}) {
    DressUp d;
    // A piece count is a stored value and not an active decoration, so it must survive both calls.
    d.confettiCount = 30;
    set(Accessory::none, wanted, d);
    EXPECT_EQ(d, DressUp{.confettiCount = 30}) << wanted;
  }
}

}  // namespace
}  // namespace kd
