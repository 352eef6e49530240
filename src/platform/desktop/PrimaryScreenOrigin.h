// Where the primary screen begins in Qt's global coordinates. Accessibility frames and
// the desktop's pointer measure from the primary screen's top left, as the overlay's
// screen coordinates measure from its bottom left; Qt's global coordinates begin wherever
// the virtual desktop does, so a primary screen right of or below another one is offset.
#pragma once

#include <QPoint>
#include <QPointF>

namespace kd::platform {

// The primary screen's top left in Qt's global coordinates; (0, 0) without screens.
QPoint primaryScreenOrigin();
// Qt's pointer from the primary screen's top left, y down: the desktop's pointer.
QPointF pointerFromPrimaryScreen();

}  // namespace kd::platform
