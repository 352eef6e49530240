// Chrome on a stand-in desktop, for the Chrome live icon's tests: its bundle under the
// system root, its Dock tile and a running entry for a process.
#pragma once

#include "platform/DesktopState.h"
#include "testing/TestFolder.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QUrl>

#include <string>

namespace kd::testing {

inline constexpr const char* kChromeBundle = "Applications/Google Chrome.app";

// A picture in the manner of Chrome's icon: a blue centre in a white ring, inside three
// thirds of red, yellow and green.
inline QImage chromeLikeIcon(int side = 256) {
  QImage icon(side, side, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const QRectF outer(side * 0.06, side * 0.06, side * 0.88, side * 0.88);
  const QColor thirds[] = {QColor(219, 50, 54), QColor(252, 202, 63), QColor(61, 186, 84)};
  for (int i = 0; i < 3; ++i) {
    painter.setBrush(thirds[i]);
    painter.drawPie(outer, (90 + i * 120) * 16, 120 * 16);
  }
  const double c = side / 2.0;
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(c, c), side * 0.2, side * 0.2);
  painter.setBrush(QColor(26, 115, 232));
  painter.drawEllipse(QPointF(c, c), side * 0.16, side * 0.16);
  return icon;
}

// Installs a bundle with Chrome's identifier at `relative` in `folder`, the system
// root; returns its path.
inline std::string installChrome(const TestFolder& folder, const std::string& relative = kChromeBundle,
                                 const std::string& identifier = "com.google.Chrome") {
  const std::string contents = relative + "/Contents/";
  folder.write(contents + "MacOS/Google Chrome", "#!/bin/sh\n");
  folder.write(contents + "Info.plist",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>CFBundleIdentifier</key><string>" +
                   QByteArray::fromStdString(identifier) +
                   "</string>"
                   "<key>CFBundleExecutable</key><string>Google Chrome</string>"
                   "<key>CFBundleIconFile</key><string>icon.png</string></dict></plist>");
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  chromeLikeIcon().save(&buffer, "PNG");
  folder.write(contents + "Resources/icon.png", png);
  return folder.file(relative);
}

// Chrome's Dock tile at `frame` (accessibility points).
inline platform::AXNode chromeTile(const std::string& chromePath, const QRectF& frame) {
  platform::AXNode tile;
  tile.set("AXRole", std::string("AXDockItem"));
  tile.set("AXSubrole", std::string("AXApplicationDockItem"));
  tile.set("AXTitle", std::string("Google Chrome"));
  tile.set("AXURL", QUrl::fromLocalFile(QString::fromStdString(chromePath + "/")));
  tile.set("AXFrame", frame);
  return tile;
}

// Chrome running as `pid` from the bundle at `chromePath`.
inline platform::DesktopApplication runningChrome(std::int32_t pid, const std::string& chromePath) {
  return {.application = {pid, "com.google.Chrome", chromePath, "Google Chrome"}};
}

}  // namespace kd::testing
