// Where the primary screen begins in Qt's global coordinates. Accessibility frames and
// the desktop's pointer measure from the primary screen's top left, as the overlay's
// screen coordinates measure from its bottom left; Qt's global coordinates begin wherever
// the virtual desktop does, so a primary screen right of or below another one is offset.
#pragma once

#include <QPoint>
#include <QPointF>

#include <cstdint>
#include <functional>

namespace kd::platform {

// The primary screen's top left in Qt's global coordinates; (0, 0) without screens.
QPoint primaryScreenOrigin();
// Qt's pointer from the primary screen's top left, y down: the desktop's pointer.
QPointF pointerFromPrimaryScreen();
// `read`, asked again only once `within` seconds of `now` have passed since its last
// answer. Reading Qt's pointer waits for the X server; shared this way, the panels and
// views of one overlay pass make one trip instead of one each. With `moves` (a count that
// grows as the pointer moves), only once it grew or a second passed: a pointer that a
// program warps makes no motion.
std::function<QPointF()> sharedPointer(std::function<QPointF()> read, std::function<double()> now, double within,
                                       std::function<std::uint64_t()> moves = {});

}  // namespace kd::platform
