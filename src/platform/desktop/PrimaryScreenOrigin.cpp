#include "platform/desktop/PrimaryScreenOrigin.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace kd::platform {

QPoint primaryScreenOrigin() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  return primary ? primary->geometry().topLeft() : QPoint();
}

QPointF pointerFromPrimaryScreen() { return QCursor::pos() - primaryScreenOrigin(); }

}  // namespace kd::platform
