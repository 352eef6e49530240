// What the overlay's screenshot tests share on their virtual X display: the stand-in
// Dock laid along the bottom of the screen, where a panel's artwork lands on the
// screen, and the grab kept as a test artifact.
#pragma once

#include "platform/DesktopState.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QString>

namespace kd::dock::testing {

// The Dock's list along y 700…780, its first two tiles 64 points wide at x 10 and 80.
inline platform::AXNode& layDockTiles(platform::DesktopState& state) {
  platform::AXNode& list = state.applications.at(0).element->children.at(0);
  list.set("AXFrame", QRectF(0, 700, 400, 80));
  list.children.at(0).set("AXFrame", QRectF(10, 708, 64, 64));
  list.children.at(1).set("AXFrame", QRectF(80, 708, 64, 64));
  return list;
}

// A panel's artwork frame, y up from the primary screen's top at `primaryTop`, as a
// screen rectangle, y down.
inline QRect onScreen(const QRectF& frame, double primaryTop) {
  return {qRound(frame.x()), qRound(primaryTop - frame.y() - frame.height()), qRound(frame.width()),
          qRound(frame.height())};
}

// Grabs the whole screen and keeps the `kept` part of it (the Dock's strip unless
// told) under the test artifacts as `name`.
inline QImage grabScreen(const char* name, const QRect& kept = QRect(0, 680, 420, 120)) {
  QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  QDir().mkpath(KD_TEST_ARTIFACTS);
  shot.copy(kept).save(QStringLiteral(KD_TEST_ARTIFACTS "/") + QString::fromUtf8(name));
  return shot;
}

}  // namespace kd::dock::testing
