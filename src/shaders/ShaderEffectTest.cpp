/*
 * Pins the list of finishes, their GPU numbers and the properties derived from them. Expected sets
 * are written out by hand and compared over all the cases, so a finish added to the enum has to be
 * considered here too.
 */
#include "shaders/ShaderEffect.h"

#include <gtest/gtest.h>

#include <set>

namespace kd {
namespace {

TEST(ShaderEffect, ThirtyFourFinishesInOrderWithoutTheRetiredOne) {
  EXPECT_FALSE(enumFromRaw<ShaderEffect>("Rubber Stamp"));
  EXPECT_EQ(allCases<ShaderEffect>().size(), 34u);
  EXPECT_EQ(allCases<ShaderEffect>().front(), ShaderEffect::gloss);
  EXPECT_EQ(allCases<ShaderEffect>().back(), ShaderEffect::snow);
}

TEST(ShaderEffect, GpuIndicesSkipTwentyFiveAndPutTheFirstThreeLast) {
  // The rows sit at the edges of the three ranges, where an offset would go wrong: printPaper and
  // chrome, then plastic and ceramic.
  const struct {
    ShaderEffect effect;
    float index;
  } cases[] = {
      {ShaderEffect::gloss, 33}, {ShaderEffect::brushedMetal, 34}, {ShaderEffect::printPaper, 35},
      {ShaderEffect::chrome, 1}, {ShaderEffect::plastic, 24},      {ShaderEffect::ceramic, 26},
      {ShaderEffect::snow, 32},  {ShaderEffect::wood, 11},         {ShaderEffect::lava, 21},
  };
  for (const auto& c : cases) EXPECT_EQ(index(c.effect), c.index) << rawValue(c.effect);
  // A set drops duplicates, so 34 entries prove that no two finishes share a number. With 1 as the
  // lowest, 35 as the highest and 25 absent, every other number between them is taken.
  std::set<float> indices;
  for (ShaderEffect effect : allCases<ShaderEffect>()) indices.insert(index(effect));
  EXPECT_EQ(indices.size(), 34u);
  EXPECT_EQ(*indices.begin(), 1);
  EXPECT_EQ(*indices.rbegin(), 35);
  EXPECT_FALSE(indices.contains(25));
}

TEST(ShaderEffect, DerivedFlagsAndTextures) {
  using E = ShaderEffect;
  const std::set<E> roof{E::fire, E::smoke, E::snow};
  const std::set<E> flows{E::fire, E::lavaFlow, E::smoke, E::snow};
  const std::set<E> grain{E::wood, E::embroidery};
  // The finishes that ignore the pointer, hence the negation below.
  const std::set<E> still{E::chrome, E::glass, E::crt, E::vhs, E::lava};
  for (E effect : allCases<E>()) {
    EXPECT_EQ(usesRoof(effect), roof.contains(effect)) << rawValue(effect);
    EXPECT_EQ(flowsWhileInteracting(effect), flows.contains(effect)) << rawValue(effect);
    EXPECT_EQ(usesGrainDirection(effect), grain.contains(effect)) << rawValue(effect);
    EXPECT_EQ(reactsToInteraction(effect), !still.contains(effect)) << rawValue(effect);
  }
  EXPECT_EQ(materialTexture(E::wood), (MaterialTexture{"Veneer", "jpg"}));
  EXPECT_EQ(materialTexture(E::stone), (MaterialTexture{"RockFace", "jpg"}));
  EXPECT_EQ(materialTexture(E::grass), (MaterialTexture{"Meadow", "jpg"}));
  EXPECT_EQ(materialTexture(E::lightLeather), (MaterialTexture{"Hide", "png"}));
  // Marble stands for the finishes without a material picture.
  EXPECT_EQ(materialTexture(E::marble), std::nullopt);
}

}  // namespace
}  // namespace kd
