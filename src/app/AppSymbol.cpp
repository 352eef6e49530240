/*
 * Supplies an application's icon at a requested size, with a drawn symbol to fall back on when
 * none is found.
 */
#include "app/AppSymbol.h"

#include "platform/ResolvedPath.h"
#include "platform/desktop/InstalledApps.h"

#include <QPainter>

namespace kd {

QImage appSymbol(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Drawn on a 256-unit square.
  painter.scale(side / 256.0, side / 256.0);
  painter.setPen(QPen(QColor(140, 140, 146), 12));
  painter.setBrush(QColor(230, 230, 234));
  painter.drawRoundedRect(QRectF(28, 28, 200, 200), 46, 46);
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(84, 84, 88, 88), 20, 20);
  return image;
}

QImage installedIcon(const platform::InstalledApps& apps, const std::string& path, int side) {
  // The lookup uses the resolved path, and a null image is its sign that there is no icon.
  const QImage icon = apps.icon(platform::resolvedPath(path), side);
  return icon.isNull() ? appSymbol(side) : icon;
}

}  // namespace kd
