#include "app/MenuBarIcon.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

namespace kd {
namespace {

// The icon as a panel of `panel` colour shows it: the largest difference in grey from
// the panel over all pixels.
int contrastOn(const QIcon& icon, QColor panel) {
  QImage shown(22, 22, QImage::Format_ARGB32);
  shown.fill(panel);
  QPainter painter(&shown);
  painter.drawPixmap(0, 0, icon.pixmap(22, 22));
  painter.end();
  int most = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x)
      most = std::max(most, std::abs(qGray(shown.pixel(x, y)) - qGray(panel.rgb())));
  }
  return most;
}

// A tray panel may be light or dark and seldom tints icons: the icon must stand out on both.
TEST(MenuBarIcon, TheBundledArtworkOrTheStackedSquaresReadOnLightAndDarkPanels) {
  for (const QString& path : {QString(":/app/VelmoraMenuTemplate.svg"), QString(":/app/Missing.svg")}) {
    SCOPED_TRACE(path.toStdString());
    const QIcon icon = menuBarIcon(path);
    for (const QColor panel : {QColor(Qt::white), QColor(240, 240, 240), QColor(48, 48, 48), QColor(Qt::black)}) {
      EXPECT_GT(contrastOn(icon, panel), 150) << panel.name().toStdString();
    }
  }
}

}  // namespace
}  // namespace kd
