// Decoding images from files the user hands the program (custom artwork, the layers of
// Icon Composer documents): what may be read and decoded is bounded, so a hostile file
// costs no more than a large honest one, and an SVG may draw only from itself.
#pragma once

#include <QImage>
#include <QImageReader>

#include <filesystem>
#include <optional>

namespace kd {

// Files larger than this are not read.
inline constexpr qint64 kMaxImportedFileBytes = qint64{64} << 20;
// Decoded images larger than this (in bytes at 32 bits a pixel) are refused: 4096 × 8192.
inline constexpr int kMaxImportedImageMegabytes = 128;
inline constexpr qint64 kMaxImportedImagePixels = qint64{kMaxImportedImageMegabytes} * 1024 * 1024 / 4;
// An image decoded only to be fitted smaller may be this large (10000 × 10000), since
// only its one full decode is held, and only while it is fitted.
inline constexpr qint64 kMaxFittedImagePixels = 100'000'000;

// The bytes of the regular file at `path` when it holds at most kMaxImportedFileBytes.
std::optional<QByteArray> readImportedFile(const std::filesystem::path& path);

struct ImportedImage {
  // Null when the image was refused or could not be decoded.
  QImage image;
  // What decoding took: the image's pixels and those of the images an SVG embeds.
  qint64 pixels = 0;
  // The image's own size, before any fitting, when the reader told it or it was decoded.
  QSize size;
  // Refused for its size alone.
  bool tooLarge = false;
};

// The reader's current image, decoded only when that takes at most `maxPixels` (and
// never more than kMaxImportedImagePixels), and only when an SVG draws nothing from
// outside itself. With the reader's automatic transform on, a PNG is turned upright as
// its eXIf chunk says.
ImportedImage readImportedImage(QImageReader& reader, qint64 maxPixels = kMaxImportedImagePixels);

// As readImportedImage, for an image of up to kMaxFittedImagePixels fitted into a
// side × side square (never enlarged): a reader that tells the size decodes only to the
// fitted size where its format allows, and otherwise holds the full decode only while
// it is scaled down.
ImportedImage readFittedImage(QImageReader& reader, int side);

}  // namespace kd
