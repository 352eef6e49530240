#include "app/MenuBarIcon.h"

#include <gtest/gtest.h>
#include <QImage>

namespace kd {
namespace {

bool drawsSomething(const QIcon& icon) {
  const QImage image = icon.pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) != 0) return true;
    }
  }
  return false;
}

TEST(MenuBarIcon, TheBundledArtworkOrTheStackedSquaresDrawAMask) {
  for (const QString& path : {QString(":/app/VelmoraMenuTemplate.svg"), QString(":/app/Missing.svg")}) {
    SCOPED_TRACE(path.toStdString());
    const QIcon icon = menuBarIcon(path);
    EXPECT_TRUE(icon.isMask());
    EXPECT_TRUE(drawsSomething(icon));
  }
}

}  // namespace
}  // namespace kd
