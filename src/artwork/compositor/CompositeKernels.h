// Porter-Duff style kernels over premultiplied ARGB32 images: the source-in step of a
// tint, the additive plus-lighter of label layers, clipping a drawing to a soft mask, and
// moving live activity onto other artwork.
#pragma once

#include <QImage>

namespace kd {

// Keeps `image` only where `mask` has alpha, in proportion to it (source-in).
// Requires: both premultiplied ARGB32, same size.
void sourceIn(QImage& image, const QImage& mask);

// Adds `layer` × `opacity` onto `target`, every channel saturating at 255 (plus-lighter).
// Requires: both premultiplied ARGB32, same size; opacity in 0…1.
void plusLighter(QImage& target, const QImage& layer, double opacity);

// Clips what was drawn onto `after` since `before` to a soft grey mask: each pixel becomes
// before + (after − before) × mask, so white keeps the drawing and black undoes it.
// `before` and `mask` cover the area of `after` whose top-left pixel is `at`.
// Requires: `after` and `before` premultiplied ARGB32, `mask` Grayscale8 of the size of
// `before`, the area inside `after`.
void mixThroughMask(QImage& after, const QImage& before, const QImage& mask, QPoint at = {});

// Lays `colour` (premultiplied) source-atop over the rows from `top` to `bottom` (pixel rows
// from the top, fractional at the ends, where the coverage mixes the result in), the full
// width: colour lands only where the image has alpha, which stays as it was.
// Requires: premultiplied ARGB32.
void fillRowsSourceAtop(QImage& image, double top, double bottom, QRgb colour);

// Copies the rows from `top` to `bottom` of `source` over `image` (the copy operation), the
// fractional end rows mixed in by their coverage.
// Requires: both premultiplied ARGB32, same size.
void copyRows(QImage& image, const QImage& source, double top, double bottom);

// Live activity laid onto other artwork: replacement + current − idle per channel, clamped
// to 0…255; each colour is then held within its alpha, so the result stays a valid
// premultiplied pixel that later drawing cannot overflow.
// Requires: all three premultiplied ARGB32, same size.
QImage activityDifference(const QImage& current, const QImage& idle, const QImage& replacement);

}  // namespace kd
