// Tiny synthetic images for the pixel tests: build a one-row image from a list of pixels
// and read its pixels back.
#pragma once

#include "artwork/compositor/PngData.h"

#include <QByteArray>
#include <QImage>

#include <initializer_list>
#include <vector>

namespace kd::testing {

// A width × 1 premultiplied ARGB32 image of the given premultiplied pixels (0xAARRGGBB).
inline QImage argbRowImage(std::initializer_list<QRgb> pixels) {
  QImage image(static_cast<int>(pixels.size()), 1, QImage::Format_ARGB32_Premultiplied);
  int x = 0;
  for (QRgb p : pixels) reinterpret_cast<QRgb*>(image.scanLine(0))[x++] = p;
  return image;
}

// An image of one colour, premultiplied ARGB32.
inline QImage filledImage(int width, int height, QRgb premultiplied) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(premultiplied);
  return image;
}

// Every pixel in row-major order, premultiplied ARGB32.
inline std::vector<QRgb> argbPixels(const QImage& image) {
  std::vector<QRgb> out;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    out.insert(out.end(), row, row + image.width());
  }
  return out;
}

// The premultiplied pixel at (x, y); y counts from the top row.
inline QRgb argbAt(const QImage& image, int x, int y) {
  return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
}

// A Grayscale8 image from rows of bytes.
inline QImage greyImage(std::initializer_list<std::initializer_list<uchar>> rows) {
  const int height = static_cast<int>(rows.size());
  const int width = height ? static_cast<int>(rows.begin()->size()) : 0;
  QImage image(width, height, QImage::Format_Grayscale8);
  int y = 0;
  for (const auto& row : rows) {
    int x = 0;
    for (uchar v : row) image.scanLine(y)[x++] = v;
    ++y;
  }
  return image;
}

}  // namespace kd::testing
