// Helpers of the artwork controls' tests: picking a colour in a well the way a user does,
// and screenshots as an X display shows the controls, kept in the build tree for a person
// to look at. The screenshot tests run only on an X display (CTest runs them under Xvfb);
// elsewhere they are skipped.
#pragma once

#include "artwork/controls/ColorWell.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QColorDialog>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QTest>

namespace kd::testing {

// Opens the well's colour panel with a click and picks the colour there.
inline void pick(ColorWell& well, const QColor& color) {
  QTest::mouseClick(well.swatch(), Qt::LeftButton);
  ASSERT_NE(well.panel(), nullptr);
  well.panel()->setCurrentColor(color);
}

inline bool onXDisplay() { return QGuiApplication::platformName() == "xcb"; }

// Grabs `area` (global coordinates) of the screen and keeps it as
// <artifacts>/<name>.png; returns the image.
inline QImage keepScreenshot(const QRect& area, const QString& name) {
  const QImage shot =
      QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
  EXPECT_TRUE(QDir().mkpath(KD_TEST_ARTIFACTS));
  EXPECT_TRUE(shot.save(QString(KD_TEST_ARTIFACTS) + "/" + name + ".png"));
  return shot;
}

}  // namespace kd::testing
