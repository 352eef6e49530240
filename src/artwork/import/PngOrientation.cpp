/*
 * Finds the orientation number stored in a PNG's bytes and turns an image by it. pngOrientation
 * walks the chunks to the first eXIf one and hands its data to exifOrientation, which searches the
 * TIFF directory inside. Both read integers through Bytes, after a bounds check. Malformed input
 * ends in 1, for which orientedImage returns the image as it is.
 */
#include "artwork/import/PngOrientation.h"

#include <QTransform>

#include <cstdint>

namespace kd {
namespace {

constexpr int kUpright = 1;
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;

// Big- or little-endian integers at offsets of a byte range; every read is checked
// against its end first.
class Bytes {
 public:
  Bytes(QByteArrayView bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

  // Subtracting count from the size, instead of adding it to `at`, cannot overflow; a count beyond
  // the size leaves a negative bound and fails.
  bool has(qint64 at, qint64 count) const { return at >= 0 && count >= 0 && at <= bytes_.size() - count; }
  // Checks nothing itself: the caller has to know the range exists, and count may be at most 4 to
  // fit the result.
  std::uint32_t unsignedAt(qint64 at, int count) const {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
      const auto byte = std::uint8_t(bytes_[at + (bigEndian_ ? i : count - 1 - i)]);
      value = (value << 8) | byte;
    }
    return value;
  }

 private:
  QByteArrayView bytes_;
  bool bigEndian_;
};

// The Orientation tag of the first image directory of Exif (TIFF-structured) data.
int exifOrientation(QByteArrayView exif) {
  // Eight bytes cover the byte order mark, the 42 and the directory offset, so the reads at 2 and
  // 4 need no further check.
  if (exif.size() < 8) return kUpright;
  const bool bigEndian = exif.startsWith("MM");
  if (!bigEndian && !exif.startsWith("II")) return kUpright;
  const Bytes bytes(exif, bigEndian);
  if (bytes.unsignedAt(2, 2) != 42) return kUpright;
  const qint64 directory = bytes.unsignedAt(4, 4);
  if (!bytes.has(directory, 2)) return kUpright;
  const qint64 entries = bytes.unsignedAt(directory, 2);
  for (qint64 i = 0; i < entries; ++i) {
    // Entries of 12 bytes follow the two-byte count: with the directory at 8, entry 1 starts at
    // 22.
    const qint64 entry = directory + 2 + 12 * i;
    if (!bytes.has(entry, 12)) return kUpright;
    if (bytes.unsignedAt(entry, 2) != kOrientationTag) continue;
    if (bytes.unsignedAt(entry + 2, 2) != kShortType || bytes.unsignedAt(entry + 4, 4) != 1) return kUpright;
    // A short fills only the first two of the four value bytes; reading all four in big-endian
    // data would turn 6 into 0x00060000.
    const int value = int(bytes.unsignedAt(entry + 8, 2));
    return value >= 1 && value <= 8 ? value : kUpright;
  }
  return kUpright;
}

}  // namespace

int pngOrientation(QByteArrayView png) {
  static constexpr char signature[] = "\x89PNG\r\n\x1a\n";
  if (!png.startsWith(QByteArrayView(signature, 8))) return kUpright;
  const Bytes bytes(png, true);
  // Each chunk: length, type, data, CRC.
  for (qint64 at = 8; bytes.has(at, 8);) {
    const qint64 length = bytes.unsignedAt(at, 4);
    const QByteArrayView type = png.sliced(at + 4, 4);
    if (!bytes.has(at + 8, length)) return kUpright;
    if (type == "eXIf") return exifOrientation(png.sliced(at + 8, length));
    if (type == "IEND") return kUpright;
    // The 12 is length, type and CRC: a 13-byte IHDR at 8 leads to 33. Even an empty chunk
    // advances, so the loop ends.
    at += 12 + length;
  }
  return kUpright;
}

QImage orientedImage(const QImage& image, int orientation) {
  // Turns by quarter turns map pixels exactly.
  const auto turned = [&](int degrees) { return image.transformed(QTransform().rotate(degrees)); };
  switch (orientation) {
    case 2:
      return image.mirrored(true, false);
    case 3:
      return image.mirrored(true, true);
    case 4:
      return image.mirrored(false, true);
    case 5:
      // The turn takes pixel (x, y) to (height - 1 - y, x) and the mirror then to (y, x), a flip
      // about the main diagonal.
      return turned(90).mirrored(true, false);
    case 6:
      return turned(90);
    case 7:
      return turned(270).mirrored(true, false);
    case 8:
      return turned(270);
    default:
      return image;
  }
}

}  // namespace kd
