/*
 * Exercises sprite loading, hit testing, the seed hash and the random generator. The hit tests
 * write small PNG files into a test folder and load them back, so they cover the whole way from
 * file to alpha map. The set tests read the embedded sprites, either copied to a folder with one
 * left out or through the shared instance. The numeric tests compare with values worked out by
 * modular arithmetic.
 */
#include "decorations/render/DecorationMaterial.h"

#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include <cmath>
#include <future>
#include <limits>

namespace kd {
namespace {

using testing::TestFolder;

// A sprite file of one premultiplied colour, or with its left half of `left` and its right
// half transparent.
std::string writeSprite(const TestFolder& folder, const std::string& name, QRgb left, bool halfOnly = false) {
  // Neither the size nor the proportions match the 96 by 96 grid, so loading has to stretch the
  // image.
  QImage image(48, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(halfOnly ? Qt::transparent : QColor::fromRgba(left));
  for (int y = 0; halfOnly && y < image.height(); ++y) {
    // setPixel stores the value as it is in a premultiplied image, so `left` must already be
    // premultiplied; an opaque colour is the same either way.
    for (int x = 0; x < image.width() / 2; ++x) image.setPixel(x, y, left);
  }
  const std::string path = folder.file(name + ".png");
  EXPECT_TRUE(image.save(QString::fromStdString(path)));
  return path;
}

TEST(DecorationMaterial, HitTestsTheAlphaMapOfTheSpriteStretchedIntoTheRectangle) {
  TestFolder folder;
  // The two alphas sit on either side of the threshold in contains(), which accepts values above
  // 45. Black has no colour to lose in premultiplying, and a uniform sprite keeps its alpha when
  // stretched.
  const auto faint = DecorationMaterial::load(QString::fromStdString(writeSprite(folder, "a45", qRgba(0, 0, 0, 45))));
  const auto light = DecorationMaterial::load(QString::fromStdString(writeSprite(folder, "a46", qRgba(0, 0, 0, 46))));
  const auto half =
      DecorationMaterial::load(QString::fromStdString(writeSprite(folder, "half", qRgba(255, 0, 0, 255), true)));
  ASSERT_TRUE(faint && light && half);
  const QRectF rect(10, 20, 40, 30);  // y-up: bottom edge 20, top edge 50
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    const DecorationMaterial& sprite;
    QPointF point;
    bool hit;
  } cases[] = {
      {"alpha 45 is never hit", *faint, {30, 35}, false},
      {"alpha 46 is hit", *light, {30, 35}, true},
      {"the bottom edge belongs to the rectangle", *light, {30, 20}, true},
      {"the top edge does not", *light, {30, 50}, false},
      {"the left edge belongs", *light, {10, 35}, true},
      {"the right edge does not", *light, {50, 35}, false},
      {"opaque left half", *half, {12, 48}, true},
      {"transparent right half", *half, {48, 22}, false},
      {"a point that is not a number", *light, {nan, 35}, false},
      {"an infinite point", *light, {30, std::numeric_limits<double>::infinity()}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.sprite.contains(c.point, rect), c.hit) << c.name;
  // The bottom edge maps to the last row of the map.
  DecorationMaterial bottomOnly = *light;
  bottomOnly.alpha.fill(0);
  // Only row 95, column 48 is opaque. The x of 30.1 gives (30.1 - 10) / 40 * 96 = 48.24, hence
  // column 48.
  bottomOnly.alpha[95 * 96 + 48] = 255;
  EXPECT_TRUE(bottomOnly.contains({30.1, 20}, rect));
  // At y = 20.4 the row is (50 - 20.4) / 30 * 96 = 94.72, cut to 94, which is one row above the
  // opaque cell.
  EXPECT_FALSE(bottomOnly.contains({30.1, 20.4}, rect));
}

TEST(DecorationMaterial, AMissingOrUnreadableFileGivesNoMaterial) {
  TestFolder folder;
  // This file exists but does not decode, while absent.png below is never created; both must end
  // in an empty optional.
  testing::writeFile(folder.file("broken.png"), "not a png");
  EXPECT_FALSE(DecorationMaterial::load(QString::fromStdString(folder.file("broken.png"))));
  EXPECT_FALSE(DecorationMaterial::load(QString::fromStdString(folder.file("absent.png"))));
}

TEST(DecorationMaterials, AMissingSpriteLeavesOnlyItsOwnMemberAbsent) {
  TestFolder folder;
  // Copies the embedded sprites one at a time, so that exactly one file is lacking in an otherwise
  // complete folder.
  for (const QString& name : QDir(":/DressUpMaterials").entryList()) {
    if (name != "bulb-green-lit.png")
      QFile::copy(":/DressUpMaterials/" + name, QString::fromStdString(folder.file(name.toStdString())));
  }
  const DecorationMaterials set = DecorationMaterials::load(QString::fromStdString(folder.path()));
  EXPECT_TRUE(set.ivy && set.pine && set.laurels && set.eye && set.barricade && set.snow);
  for (std::size_t i = 0; i < set.bulbs.size(); ++i) {
    EXPECT_TRUE(set.bulbs[i].off) << i;
    // Index 2 is green in bulbColours. Its unlit sprite must still load, since each bulb's two
    // states are separate files.
    EXPECT_EQ(bool(set.bulbs[i].on), i != 2) << i;
  }
}

TEST(DecorationMaterials, TheSharedSpritesAllLoadOnceForEveryThread) {
  // The async launch policy forces a second thread, so both calls may reach the static's
  // initialisation together. Equal addresses show that they got the same object.
  auto other = std::async(std::launch::async, [] { return &DecorationMaterials::shared(); });
  const DecorationMaterials& set = DecorationMaterials::shared();
  EXPECT_EQ(other.get(), &set);
  EXPECT_TRUE(set.ivy && set.pine && set.laurels && set.eye && set.barricade && set.snow);
  for (const BulbMaterials& pair : set.bulbs) EXPECT_TRUE(pair.off && pair.on);
  // Foliage must be transparent somewhere, or it would hide the icon under its whole box.
  const auto& ivy = set.ivy->alpha;
  EXPECT_NE(std::count(ivy.begin(), ivy.end(), 0), 0);
}

TEST(AppSeed, IsFnv1aOverTheUtf8Bytes) {
  struct Case {
    std::string_view id;
    std::uint32_t seed;
  } cases[] = {
      {"", 2166136261u}, {"a", 3826002220u}, {"foobar", 0xbf9cf968u},  // a published FNV-1a test vector
  };
  for (const Case& c : cases) EXPECT_EQ(appSeed(c.id), c.seed) << c.id;
  // Bytes above 127 are taken unsigned.
  EXPECT_EQ(appSeed("\xc3\xa9"), ((2166136261u ^ 0xc3u) * 16777619u ^ 0xa9u) * 16777619u);
}

TEST(DecorationRandom, StepsTheLinearCongruentialGeneratorAndScalesTwoWays) {
  DecorationRandom random(0);
  // From state 0 the product vanishes and the first step shows the increment alone; the second
  // step brings in the multiplier.
  EXPECT_EQ(random.step(), 1013904223u);
  EXPECT_EQ(random.step(), 1013904223u * 1664525u + 1013904223u);
  // A state of 2³² − 1 reads as 1 on the closed scale and just below 1 on the half-open one.
  const std::uint32_t inverse = 4276115653u;  // 1664525⁻¹ modulo 2³²
  ASSERT_EQ(inverse * 1664525u, 1u);
  // Solves state * 1664525 + 1013904223 = 2³² − 1 for the state: subtract the increment, then
  // multiply by the inverse. One step from there lands on the largest state.
  const std::uint32_t beforeMax = (0xffffffffu - 1013904223u) * inverse;
  EXPECT_EQ(DecorationRandom(beforeMax).nextClosed(), 1.0);
  EXPECT_LT(DecorationRandom(beforeMax).nextHalfOpen(), 1.0);
}

}  // namespace
}  // namespace kd
