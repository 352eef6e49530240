// Screenshots of the artwork controls as an X display shows them, kept in the build tree
// for a person to look at. The screenshot tests run only on an X display (CTest runs them
// under Xvfb); elsewhere they are skipped.
#pragma once

#include <gtest/gtest.h>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QString>

namespace kd::testing {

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
