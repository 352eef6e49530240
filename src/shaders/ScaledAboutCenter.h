// Enlarging or shrinking a frame about its centre (shader canvases, overlay panels,
// previews).
#pragma once

#include <QRectF>

namespace kd {

// `rect` with its width and height multiplied by `factor` and its centre kept; a
// factor above 1 grows it.
QRectF scaledAboutCenter(const QRectF& rect, double factor);

}  // namespace kd
