/*
 * Measures the pointer from the primary screen's corner and wraps a costly pointer read in a small
 * cache whose clock, reader and motion count come from the caller.
 */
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

std::function<QPointF()> sharedPointer(std::function<QPointF()> read, std::function<double()> now, double within,
                                       std::function<std::uint64_t()> moves) {
  struct Last {
    QPointF pointer;
    // Makes the first age infinite, so the first call reads.
    double at = -std::numeric_limits<double>::infinity();
    std::uint64_t moves = 0;
  };
  constexpr double kUnmovedFor = 1;
  return [read = std::move(read), now = std::move(now), within, moves = std::move(moves),
          last = std::make_shared<Last>()] {
    const double time = now();
    const double age = time - last->at;
    const std::uint64_t moved = moves ? moves() : 0;
    // With `within` 0.1 and a read at 10.0, a call at 10.05 reuses the answer; one at 10.5 does so
    // only if the count stands still. A negative age, from a clock set back, reads again.
    const bool fresh = age >= 0 && (age < within || (moves && moved == last->moves && age < kUnmovedFor));
    if (!fresh) *last = {read(), time, moved};
    return last->pointer;
  };
}

}  // namespace kd::platform
