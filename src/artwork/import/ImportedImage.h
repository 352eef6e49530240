// Decoding images from files the user hands the program (custom artwork, the layers of
// Icon Composer documents): what may be read and decoded is bounded, so a hostile file
// costs no more than a large honest one.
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

// The bytes of the regular file at `path` when it holds at most kMaxImportedFileBytes.
std::optional<QByteArray> readImportedFile(const std::filesystem::path& path);

// The reader's current image, decoded only when its declared size keeps within
// kMaxImportedImageMegabytes; null when it does not or decoding fails.
QImage readImportedImage(QImageReader& reader);

}  // namespace kd
