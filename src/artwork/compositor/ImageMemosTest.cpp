#include "artwork/compositor/ImageMemos.h"

#include <QBuffer>
#include <QColor>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace kd {
namespace {

QImage memoTestPicture(int side, int n) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(QColor::fromHsv(n * 37 % 360, 200, 200));
  return image;
}

// A remembered picture comes back as the same picture (its cache key); one made again is new.
TEST(ImageMemos, SmallPicturesStayRememberedWhileLargeOnesArePushedOutByLaterOnes) {
  std::vector<QImage> small;
  std::vector<qint64> smallKeys;
  for (int n = 0; n < 20; ++n) {
    small.push_back(memoTestPicture(100, n));
    smallKeys.push_back(scaledToSquare(small.back(), 64).cacheKey());
  }
  for (std::size_t i = 0; i < small.size(); ++i) EXPECT_EQ(scaledToSquare(small[i], 64).cacheKey(), smallKeys[i]) << i;

  // An export's or a share card's pictures, 4 MB each.
  const QImage first = memoTestPicture(1000, 0);
  const qint64 firstKey = scaledToSquare(first, 1024).cacheKey();
  EXPECT_EQ(scaledToSquare(first, 1024).cacheKey(), firstKey);
  std::vector<QImage> later;
  for (int n = 1; n <= 4; ++n) {
    later.push_back(memoTestPicture(1000, n));
    scaledToSquare(later.back(), 1024);
  }
  EXPECT_NE(scaledToSquare(first, 1024).cacheKey(), firstKey) << "16 MB of later pictures pushed it out";
}

// Each memory made anew after forgetting: a closed window's pictures go with it.
TEST(ImageMemos, ForgettingLetsEveryRememberedPictureGo) {
  const QImage picture = memoTestPicture(100, 3);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  const std::vector<std::pair<const char*, std::function<qint64()>>> memories{
      {"scaled", [&] { return scaledToSquare(picture, 64).cacheKey(); }},
      {"decoded", [&] { return decodedImage(png).cacheKey(); }},
      {"tile mask", [&] { return rememberedTileMask(picture, 64).cacheKey(); }},
  };
  std::vector<qint64> before;
  for (const auto& [name, key] : memories) {
    before.push_back(key());
    EXPECT_EQ(key(), before.back()) << name;
  }
  forgetRememberedPictures();
  for (std::size_t i = 0; i < memories.size(); ++i) EXPECT_NE(memories[i].second(), before[i]) << memories[i].first;
}

}  // namespace
}  // namespace kd
