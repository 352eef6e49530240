#include "live/music/artwork/PlayerCompatibilityArtwork.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(PlayerCompatibilityArtwork, AppliesOnlyToTheMusicCoverOnABottomDockOfSystem15) {
  const struct {
    int os;
    std::string_view bundle;
    bool cover, bottom, finish, applies;
  } cases[] = {
      {15, "com.apple.Music", true, true, false, true},
      {14, "com.apple.Music", true, true, false, false},
      {26, "com.apple.Music", true, true, false, false},
      {15, "com.apple.music", true, true, false, false},  // case-sensitive
      {15, "com.spotify.client", true, true, false, false},
      {15, "com.apple.Music", false, true, false, false},
      {15, "com.apple.Music", true, false, false, false},
      {15, "com.apple.Music", true, true, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlayerCompatibilityArtwork::applies(c.os, c.bundle, c.cover, c.bottom, c.finish), c.applies)
        << c.os << " " << c.bundle << " " << c.cover << c.bottom << c.finish;
  }
}

// Rows of one colour each, so a row's colour tells where it moved.
QImage striped(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) image.setPixel(x, y, qRgba(y, 255 - y, 0, 255));
  }
  return image;
}

TEST(PlayerCompatibilityArtwork, MovesTheImageUpBy8Of256OfItsHeight) {
  PlayerCompatibilityArtwork artwork;
  const QImage frame = striped(256);
  const QImage moved = artwork.image(frame, true);
  ASSERT_EQ(moved.size(), frame.size());
  EXPECT_EQ(moved.pixel(10, 0), frame.pixel(10, 8));  // the top 8 rows are cut off
  EXPECT_EQ(moved.pixel(10, 200), frame.pixel(10, 208));
  EXPECT_EQ(moved.pixel(10, 247), frame.pixel(10, 255));
  EXPECT_EQ(qAlpha(moved.pixel(10, 248)), 0);  // a clear band at the bottom
  EXPECT_EQ(qAlpha(moved.pixel(10, 255)), 0);
}

QImage handedOut(const QImage& frame) { return frame; }

TEST(PlayerCompatibilityArtwork, BuildsTheMovedCopyOncePerFrameImage) {
  PlayerCompatibilityArtwork artwork;
  const QImage frame = striped(64);
  const QImage first = artwork.image(frame, true);
  // The same image handed out again, sharing its pixels.
  EXPECT_EQ(artwork.image(handedOut(frame), true).cacheKey(), first.cacheKey());

  const QImage equalButNew = striped(64);
  EXPECT_NE(artwork.image(equalButNew, true).cacheKey(), first.cacheKey());

  // Off, the frame passes through and the cache is emptied.
  EXPECT_EQ(artwork.image(frame, false).cacheKey(), frame.cacheKey());
  EXPECT_NE(artwork.image(frame, true).cacheKey(), first.cacheKey());
  EXPECT_TRUE(artwork.image(QImage(), true).isNull());
}

}  // namespace
}  // namespace kd
