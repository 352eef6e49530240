// Helpers of the controls' tests: a bound value that logs its writes, picking a colour in
// a well the way a user does, Reduce Motion switched in the stand-in desktop, and
// screenshots as an X display shows the controls, kept in the build tree for a person
// to look at. The screenshot tests run only on an X display (CTest runs them under Xvfb);
// elsewhere they are skipped.
#pragma once

#include "artwork/controls/Binding.h"
#include "artwork/controls/ColorWell.h"
#include "platform/StandInDesktop.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QTest>

#include <vector>

namespace kd::testing {

// The value a control edits, and every value written through its binding.
template <class T>
struct BoundValue {
  T value{};
  std::vector<T> writes;

  Binding<T> binding() {
    return {[this] { return value; },
            [this](const T& next) {
              value = next;
              writes.push_back(next);
            }};
  }
};

// Switches Reduce Motion in the stand-in desktop and delivers the change callbacks it posts.
inline void setReduceMotion(platform::StandInDesktop& desktop, bool on) {
  platform::DesktopState state = desktop.state();
  state.reduceMotion = on;
  desktop.setState(state);
  QCoreApplication::processEvents();
}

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
  QImage shot =
      QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
  EXPECT_TRUE(QDir().mkpath(KD_TEST_ARTIFACTS));
  EXPECT_TRUE(shot.save(QString(KD_TEST_ARTIFACTS) + "/" + name + ".png"));
  return shot;
}

}  // namespace kd::testing
