// The Original look over a synthetic installed icon. Its own program: the installed icon
// is read once per process.
#include "live/browsers/render/SafariArtwork.h"

#include <gtest/gtest.h>

namespace kd::safari {
namespace {

TEST(SafariInstalledIcon, TheOriginalLookTurnsTheIconsOwnNeedle) {
  int asked = 0;
  setInstalledIconSource([&asked] {
    ++asked;
    QImage image(1024, 1024, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(128, 128, 128));
    for (int x = 512; x < 712; ++x) {
      for (int w = -6; w <= 6; ++w) image.setPixel(x, 1023 - x + w, qRgb(255, 0, 0));
    }
    return image;
  });
  const SafariCompass original = SafariCompass::preset(SafariCompass::Preset::original);
  const QImage dialLayer = plate(original, std::nullopt, false)(512);
  const QImage needle = pointer(original)(512);
  // On the needle at (650, 373) of 1024: grey on the dial, red on the needle.
  EXPECT_EQ(dialLayer.pixel(325, 186), qRgb(128, 128, 128));
  EXPECT_EQ(qRed(needle.pixel(325, 186)), 255);
  EXPECT_EQ(qAlpha(needle.pixel(100, 100)), 0);
  EXPECT_EQ(still(original).pixel(325, 186), qRgb(255, 0, 0));
  EXPECT_FALSE(castsShadow(original));
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace kd::safari
