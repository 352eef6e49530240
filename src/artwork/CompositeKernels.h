// Porter-Duff style kernels over premultiplied ARGB32 images: the source-in step of a
// tint, the additive plus-lighter of label layers, and clipping a drawing to a soft mask.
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

}  // namespace kd
