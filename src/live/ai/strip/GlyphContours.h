// The outlines the glyph tracers run along: closed iso-lines of the icon's brightness,
// kept when they lie inside the icon's middle, resampled evenly and capped at seven; and
// the rounded-square rim the orbit's dots run around. Points are in the unit square,
// origin bottom left.
#pragma once

#include <QImage>
#include <QPointF>

#include <vector>

namespace kd {

using Contour = std::vector<QPointF>;

// Every closed outline of `image` at a working size of at most 512 pixels: the boundaries
// where the brightness over black (alpha included) crosses one half, nested outlines
// (a ring's inner edge) included. Each outline is closed implicitly (the last point joins
// the first).
std::vector<Contour> traceOutlines(const QImage& image);

// The tracers' contours: the outlines whose box lies in (0.12, 0.88) on both axes and
// whose larger side exceeds 0.05, resampled at 256 points per unit length, largest
// first (stable), at most seven.
std::vector<Contour> glyphContours(const QImage& base);

// Resamples a closed outline: each edge of length d gives max(1, trunc(256 d)) points at
// even fractions of it, the edge's end excluded.
Contour resampled(const Contour& outline);

// The rim of 480 points around the centre, made once for the process.
const Contour& thinkingRim();

}  // namespace kd
