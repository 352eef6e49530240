#include "platform/desktop/PrimaryScreenOrigin.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <limits>
#include <memory>

namespace kd::platform {

QPoint primaryScreenOrigin() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  return primary ? primary->geometry().topLeft() : QPoint();
}

QPointF pointerFromPrimaryScreen() { return QCursor::pos() - primaryScreenOrigin(); }

std::function<QPointF()> sharedPointer(std::function<QPointF()> read, std::function<double()> now, double within) {
  struct Last {
    QPointF pointer;
    double at = -std::numeric_limits<double>::infinity();
  };
  return [read = std::move(read), now = std::move(now), within, last = std::make_shared<Last>()] {
    const double time = now();
    if (!(time - last->at < within && time >= last->at)) *last = {read(), time};
    return last->pointer;
  };
}

}  // namespace kd::platform
