/*
 * Finds how far the red needle reaches on a 1024-square copy of the icon, then walks the band
 * round its diagonal and splits each changed pixel into background and needle. The background is
 * borrowed from another column of the same row, so the dial is taken to look alike on its left and
 * right.
 */
#include "live/browsers/render/SafariSystemLayers.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace kd::safari {
namespace {

constexpr int kSide = 1024;

std::array<int, 3> channels(QRgb pixel) { return {qRed(pixel), qGreen(pixel), qBlue(pixel)}; }

}  // namespace

std::optional<SafariSystemLayers> SafariSystemLayers::split(const QImage& icon) {
  if (icon.isNull()) return std::nullopt;
  QImage dial(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  dial.fill(Qt::transparent);
  {
    QPainter painter(&dial);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, kSide, kSide), icon);
  }
  // The loop below writes into the dial while sampling other columns of the same row, so it reads
  // from this unpainted copy.
  const QImage original = dial.copy();
  const auto at = [&original](int x, int y) { return reinterpret_cast<const QRgb*>(original.constScanLine(y))[x]; };

  // The needle's reach: the outermost red pixel on the upper-right diagonal.
  double reach = 0;
  for (int x = 853; x >= 512; --x) {
    const QRgb p = at(x, kSide - 1 - x);
    if (qRed(p) - qGreen(p) > 65 && qRed(p) - qBlue(p) > 50) {
      reach = x - 511.5;
      break;
    }
  }
  // In the test, a 90 pixel needle ends at x = 601, giving 89.5 and no layers; a 200 pixel one
  // ends at 711, giving 199.5.
  if (reach <= 92.16) return std::nullopt;

  QImage needle(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  needle.fill(Qt::transparent);
  const int c = static_cast<int>(std::ceil(1.14 * reach));
  for (int y = std::max(0, 511 - c); y <= std::min(kSide - 1, 511 + c); ++y) {
    for (int x = std::max(0, 511 - c); x <= std::min(kSide - 1, 511 + c); ++x) {
      const double f = y - 511.5;
      const double l = x - 511.5;
      // Along the needle f + l stays near 0 while l - f grows by two per column, hence the 2.1 for
      // a band ending just past the tip.
      if (!(std::abs(f + l) < 0.55 * reach && std::abs(l - f) < 2.1 * reach)) continue;
      const int hubColumn = 511 + static_cast<int>(std::trunc((f >= 0 ? 0.78 : -0.78) * reach));
      // Far from the hub the mirrored column misses the needle. Near the hub it would still hit
      // it, so a fixed column on the side away from the needle is used: for a reach of 199.5,
      // column 356 above the centre and 666 below.
      const int column = std::abs(f - l) > 0.65 * reach ? kSide - 1 - x : std::clamp(hubColumn, 0, kSide - 1);
      const auto o = channels(at(x, y));
      const auto b = channels(at(column, y));
      int largest = 0;
      for (int i = 0; i < 3; ++i) largest = std::max(largest, std::abs(o[i] - b[i]));
      if (largest <= 3) continue;
      // Takes the smallest opacity that can turn b into o with channels in 0 to 255. Grey 128 seen
      // as red 192 needs 64 / 127, about 0.504. The divisors cannot be zero, because o > b means b
      // < 255 and o < b means b > 0.
      double alpha = 0;
      for (int i = 0; i < 3; ++i) {
        if (o[i] > b[i]) alpha = std::max(alpha, (o[i] - b[i]) / (255.0 - b[i]));
        if (o[i] < b[i]) alpha = std::max(alpha, static_cast<double>(b[i] - o[i]) / b[i]);
      }
      const auto channel = [&](int i) {
        // What remains after removing the background's share is already multiplied by alpha, as
        // the premultiplied format wants.
        return static_cast<int>(std::clamp(std::round(o[i] - b[i] * (1 - alpha)), 0.0, 255.0));
      };
      const int a = static_cast<int>(std::clamp(std::round(255 * alpha), 0.0, 255.0));
      reinterpret_cast<QRgb*>(needle.scanLine(y))[x] = qRgba(channel(0), channel(1), channel(2), a);
      reinterpret_cast<QRgb*>(dial.scanLine(y))[x] = qRgba(b[0], b[1], b[2], qAlpha(at(x, y)));
    }
  }
  return SafariSystemLayers{std::move(dial), std::move(needle)};
}

}  // namespace kd::safari
