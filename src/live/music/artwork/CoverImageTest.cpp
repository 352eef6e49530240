#include "live/music/artwork/CoverImage.h"

#include "artwork/import/ImportTestFiles.h"
#include "live/music/artwork/CoverKey.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace kd {
namespace {

QByteArray jpeg(int width, int height, const QByteArray& exif = {}) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG");
  if (exif.isEmpty()) return bytes;
  // An APP1 segment right after the start-of-image marker.
  const QByteArray payload = QByteArray("Exif\0\0", 6) + exif;
  QByteArray segment("\xFF\xE1");
  segment += char((payload.size() + 2) >> 8);
  segment += char((payload.size() + 2) & 0xFF);
  return bytes.insert(2, segment + payload);
}

TEST(CoverImage, DecodesUprightAndBounded) {
  const struct {
    const char* name;
    QByteArray bytes;
    QSize size;  // 0 × 0: no image
  } cases[] = {
      {"large", jpeg(3000, 3000), {1024, 1024}},
      {"wide and large", jpeg(2048, 1024), {1024, 512}},
      {"small", jpeg(600, 600), {600, 600}},
      {"turned by its Exif", jpeg(400, 300, testing::exifOrientation(6, true)), {300, 400}},
      {"not an image", QByteArray("<html>nope</html>"), {0, 0}},
      {"empty", QByteArray(), {0, 0}},
  };
  for (const auto& c : cases) {
    const QImage image = coverImage(c.bytes);
    EXPECT_EQ(image.size(), c.size) << c.name;
  }
}

TEST(CoverKey, KeysDifferByEveryPart) {
  const MusicCoverKey music{"A1", "Song", "Band", "Album", std::nullopt};
  MusicCoverKey withCatalog = music;
  withCatalog.catalog = QUrl("https://music.example/us/album/1");
  MusicCoverKey otherAlbum = music;
  otherAlbum.album = "Live";
  EXPECT_EQ(CoverKey(music), CoverKey(music));
  EXPECT_NE(CoverKey(music), CoverKey(withCatalog));
  EXPECT_NE(CoverKey(music), CoverKey(otherAlbum));
  EXPECT_NE(CoverKey(QUrl("https://i.example/a.jpg")), CoverKey(music));
}

}  // namespace
}  // namespace kd
