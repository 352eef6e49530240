/*
 * Checks the blending kernels on images a few pixels wide, with expected values worked out by hand
 * for full, empty and partial masks and for sums that leave the byte range. Most cases use 0x80 as
 * the partial value, where rounding keeps the halves tidy: 0x80 × 0x80 / 255 gives 0x40.
 */
#include "artwork/compositor/CompositeKernels.h"

#include "artwork/compositor/TestPixels.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

using testing::argbPixels;
using testing::argbRowImage;

TEST(CompositeKernels, SourceInScalesEveryChannelByTheMaskAlpha) {
  QImage image = argbRowImage({0xffff8000, 0xffff8000, 0xffff8000, 0x80402000, 0x00000000});
  // The third mask pixel is white and the others black, which shows that the mask's colour plays
  // no part.
  const QImage mask = argbRowImage({0xff000000, 0x00000000, 0x80ffffff, 0x80000000, 0xff000000});
  sourceIn(image, mask);
  EXPECT_EQ(argbPixels(image), (std::vector<QRgb>{0xffff8000, 0x00000000, 0x80804000, 0x40201000, 0x00000000}));
}

TEST(CompositeKernels, PlusLighterAddsAndSaturates) {
  const struct {
    QRgb target, layer;
    // An opacity of 0.5 becomes the byte 128, so 0xff804020 is added as 0x80402010.
    double opacity;
    QRgb expected;
  } cases[] = {
      {0x00000000, 0xff102030, 1, 0xff102030}, {0x80400000, 0x80004000, 1, 0xff404000},
      {0xffff8000, 0xffff8000, 1, 0xffffff00}, {0x00000000, 0xff804020, 0.5, 0x80402010},
      {0xff000000, 0xffffffff, 0, 0xff000000},
  };
  for (const auto& c : cases) {
    QImage target = argbRowImage({c.target});
    plusLighter(target, argbRowImage({c.layer}), c.opacity);
    EXPECT_EQ(argbPixels(target)[0], c.expected) << std::hex << c.target << " + " << c.layer;
  }
}

TEST(CompositeKernels, MaskMixKeepsTheDrawingUnderWhiteAndTheOldPixelsUnderBlack) {
  const QImage before = argbRowImage({0xff000000, 0xff000000, 0x00000000, 0xffffffff});
  QImage after = argbRowImage({0xffffffff, 0xffffffff, 0xff804020, 0xff000000});
  // At mask 51 the black drawing weighs 51 and the old white 204, so the result is 0xcc in each
  // colour. At 128 over an empty pixel, half of the drawing stays, alpha included.
  const QImage mask = testing::greyImage({{255, 0, 128, 51}});
  mixThroughMask(after, before, mask);
  EXPECT_EQ(argbPixels(after), (std::vector<QRgb>{0xffffffff, 0xff000000, 0x80402010, 0xffcccccc}));

  // An area of a larger image: only the pixels from `at` on are mixed.
  QImage wide = argbRowImage({0xffffffff, 0xffffffff, 0xffffffff});
  // The mask is black, so the one pixel it covers, at x = 1, goes back to the old black while its
  // neighbours stay white.
  mixThroughMask(wide, argbRowImage({0xff000000}), testing::greyImage({{0}}), QPoint(1, 0));
  EXPECT_EQ(argbPixels(wide), (std::vector<QRgb>{0xffffffff, 0xff000000, 0xffffffff}));
}

TEST(CompositeKernels, ActivityDifferenceAddsWhatChangedOntoTheReplacement) {
  const struct {
    QRgb current, idle, replacement, expected;
    const char* what;
  } cases[] = {
      {0xff804020, 0xff804020, 0xff10e030, 0xff10e030, "no activity: the replacement"},
      {0xffa04020, 0xff804020, 0xff10e030, 0xff30e030, "a brighter red adds to the red"},
      {0xff004020, 0xff804020, 0xff10e030, 0xff00e030, "a darker red clamps at 0"},
      {0xffff4020, 0xff004020, 0xff80e030, 0xffffe030, "clamps at 255"},
      {0x00000000, 0x00000000, 0x80402010, 0x80402010, "transparent live and idle"},
      {0xff204060, 0x00000000, 0x00000000, 0xff204060, "activity where the idle frame is empty"},
      {0x00000000, 0xff204060, 0xffffffff, 0x00000000, "the live frame cleared: nothing left"},
      {0x40ffffff, 0x40000000, 0x40000000, 0x40404040, "colours held within their alpha"},
  };
  // In the cleared case the alpha comes to 0xff + 0 − 0xff = 0, and that limit pulls the remaining
  // colours down to 0 as well.
  for (const auto& c : cases) {
    const QImage out =
        activityDifference(argbRowImage({c.current}), argbRowImage({c.idle}), argbRowImage({c.replacement}));
    EXPECT_EQ(argbPixels(out)[0], c.expected) << c.what;
  }
}

}  // namespace
}  // namespace kd
