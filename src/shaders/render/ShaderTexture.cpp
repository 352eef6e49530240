/*
 * Makes the pixel levels that sampling reads. A picture is scaled to a square and halved
 * repeatedly into a mip chain, while a data image becomes the only level unchanged. Both paths end
 * in the constructor, which records raw pointers into the levels for the hot loops, so the levels
 * must not change afterwards.
 */
#include "shaders/render/ShaderTexture.h"

#include "artwork/compositor/PixelRows.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kd {

namespace {

// Half the size of `image`, each pixel the average of the 2 × 2 it covers (a lone last
// row or column is averaged with itself).
QImage halve(const QImage& image) {
  // Sizes round down: 5 columns give 2, made from columns 0 to 3. The clamps below matter only
  // when a dimension is 1.
  const int w = std::max(1, image.width() / 2), h = std::max(1, image.height() / 2);
  QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* a = argbRow(image, std::min(2 * y, image.height() - 1));
    const std::uint32_t* b = argbRow(image, std::min(2 * y + 1, image.height() - 1));
    std::uint32_t* o = argbRow(out, y);
    for (int x = 0; x < w; ++x) {
      const int x0 = std::min(2 * x, image.width() - 1), x1 = std::min(2 * x + 1, image.width() - 1);
      std::uint32_t result = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sum = ((a[x0] >> shift) & 0xff) + ((a[x1] >> shift) & 0xff) + ((b[x0] >> shift) & 0xff) +
                                  ((b[x1] >> shift) & 0xff);
        // Adding 2 rounds to nearest: a sum of 2 gives 1 where plain division gives 0. The largest
        // sum, 1020, gives 255, so no channel spills into the next.
        result |= ((sum + 2) / 4) << shift;
      }
      o[x] = result;
    }
  }
  return out;
}

Rgba unpack(std::uint32_t p) {
  constexpr float k = 1.0f / 255;
  return {float((p >> 16) & 0xff) * k, float((p >> 8) & 0xff) * k, float(p & 0xff) * k, float(p >> 24) * k};
}

}  // namespace

std::shared_ptr<const ShaderTexture> ShaderTexture::upload(const QImage& picture, int side) {
  if (picture.isNull() || side < 1) return nullptr;
  QImage base(side, side, QImage::Format_ARGB32_Premultiplied);
  // A new QImage's pixels are uninitialised, and a translucent picture would blend with them.
  base.fill(Qt::transparent);
  {
    QPainter painter(&base);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, side, side), picture);
  }
  std::vector<QImage> levels{std::move(base)};
  while (levels.back().width() > 1) levels.push_back(halve(levels.back()));
  return std::shared_ptr<const ShaderTexture>(new ShaderTexture(std::move(levels)));
}

std::shared_ptr<const ShaderTexture> ShaderTexture::data(QImage texels) {
  Q_ASSERT(texels.format() == QImage::Format_ARGB32);
  return std::shared_ptr<const ShaderTexture>(new ShaderTexture({std::move(texels)}));
}

ShaderTexture::ShaderTexture(std::vector<QImage> levels) : levels_(std::move(levels)) {
  // constBits() does not detach, so each pointer refers to the pixels that levels_ keeps alive.
  for (const QImage& level : levels_)
    raw_.push_back({level.constBits(), level.bytesPerLine(), level.width(), level.height()});
}

int ShaderTexture::levelFor(double pixelsAcross) const {
  int chosen = 0;
  // Widths shrink along the chain, so the first level that is too narrow ends the search. For 300
  // pixels on a 1024 chain, 512 passes and 256 stops it, giving level 1; a request wider than
  // level 0 still gets level 0.
  for (int i = 1; i < levelCount() && level(i).width() >= pixelsAcross; ++i) chosen = i;
  return chosen;
}

Rgba ShaderTexture::texel(int x, int y) const {
  const QImage& image = levels_.front();
  return unpack(argbRow(image, std::clamp(y, 0, image.height() - 1))[std::clamp(x, 0, image.width() - 1)]);
}

}  // namespace kd
