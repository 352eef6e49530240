/*
 * Supplies square application icons of a wanted side, from the icon theme or an installed
 * application, with a drawn symbol whenever the source gives a null image.
 */
#include "platform/desktop/AppSymbol.h"

#include "platform/ResolvedPath.h"
#include "platform/desktop/InstalledApps.h"
#include "platform/desktop/ReadIconImage.h"

#include <QIcon>
#include <QPainter>

namespace kd::platform {

QImage appSymbol(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Drawn on a 256-unit square.
  painter.scale(side / 256.0, side / 256.0);
  // The pen is centred on the edge, so its 12 units reach 6 outwards: the outer square spans 22 to
  // 234 of 256.
  painter.setPen(QPen(QColor(140, 140, 146), 12));
  painter.setBrush(QColor(230, 230, 234));
  painter.drawRoundedRect(QRectF(28, 28, 200, 200), 46, 46);
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(84, 84, 88, 88), 20, 20);
  return image;
}

QImage genericAppIcon(int side) {
  // The freedesktop icon themes' name for a program's generic icon.
  const QIcon themed = QIcon::fromTheme(QStringLiteral("application-x-executable"));
  // A theme's pixmap can be smaller than asked for, so it goes through squareIcon, whose result
  // may also be null.
  const QImage image = themed.isNull() ? QImage() : squareIcon(themed.pixmap(QSize(side, side)).toImage(), side);
  return image.isNull() ? appSymbol(side) : image;
}

QImage installedIcon(const InstalledApps& apps, const std::string& path, int side) {
  const QImage icon = apps.icon(resolvedPath(path), side);
  return icon.isNull() ? appSymbol(side) : icon;
}

}  // namespace kd::platform
