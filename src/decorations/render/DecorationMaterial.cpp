/*
 * Loads sprite PNGs, boils each one down to a coarse grid of alpha bytes, and answers hit tests
 * from that grid alone. A folder load fills a set of optional sprites one by one, and the shared
 * set is such a load from the program's embedded resources. The seed hash at the end is
 * independent of the sprites.
 */
#include "decorations/render/DecorationMaterial.h"

#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kd {

std::optional<DecorationMaterial> DecorationMaterial::load(const QString& path) {
  QImageReader reader(path, "png");
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  DecorationMaterial material;
  material.image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage map(grid, grid, QImage::Format_RGBA8888_Premultiplied);
  map.fill(Qt::transparent);
  {
    QPainter painter(&map);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, grid, grid), material.image);
  }
  for (int y = 0; y < grid; ++y) {
    // In this format alpha is the fourth byte of a pixel on any byte order, hence the offset of 3.
    const uchar* row = map.constScanLine(y);
    for (int x = 0; x < grid; ++x) material.alpha[static_cast<std::size_t>(y * grid + x)] = row[x * 4 + 3];
  }
  return material;
}

bool DecorationMaterial::contains(QPointF point, const QRectF& rect) const {
  // Written so that a NaN anywhere fails the comparisons.
  if (!(point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() && point.y() < rect.bottom())) {
    return false;
  }
  const auto cell = [](double fraction) {
    return std::clamp(static_cast<int>(std::clamp(fraction, 0.0, 1.0) * grid), 0, grid - 1);
  };
  const int column = cell((point.x() - rect.left()) / rect.width());
  // Rows count down from the largest y. In a rectangle at (10, 20) sized 40 by 30, the point (30,
  // 35) falls in column 48, row 48; y = 20 gives 96, which the clamp brings back to row 95.
  const int row = cell((rect.bottom() - point.y()) / rect.height());
  return alpha[static_cast<std::size_t>(row * grid + column)] > 45;
}

DecorationMaterials DecorationMaterials::load(const QString& folder) {
  const auto sprite = [&](const QString& name) { return DecorationMaterial::load(folder + "/" + name + ".png"); };
  DecorationMaterials set;
  set.ivy = sprite("ivy");
  set.pine = sprite("pine");
  set.laurels = sprite("laurels");
  set.eye = sprite("eye");
  set.barricade = sprite("barricade");
  set.snow = sprite("snow");
  for (std::size_t i = 0; i < bulbColours.size(); ++i) {
    const QString name = "bulb-" + QString::fromLatin1(bulbColours[i].data(), bulbColours[i].size());
    set.bulbs[i] = {sprite(name), sprite(name + "-lit")};
  }
  return set;
}

const DecorationMaterials& DecorationMaterials::shared() {
  // A function-local static is initialised once, and a second thread waits for the first.
  static const DecorationMaterials materials = load(":/DressUpMaterials");
  return materials;
}

std::uint32_t appSeed(std::string_view bundleID) {
  std::uint32_t h = 2166136261u;
  for (const char c : bundleID) {
    // The unsigned cast keeps a byte above 127 from setting the upper bits of the hash through
    // sign extension.
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

}  // namespace kd
