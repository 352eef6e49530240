// Drawing with paints: filling rectangles with a solid or gradient paint, the paint as an
// image, tinting artwork through a blend mode, and filling badge plates. Rectangles and
// gradient points are in the painter's y-up coordinates.
#pragma once

#include "artwork/records/Paints.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace kd {

// The tint at alpha `opacity` as a brush laid over `rect`: solid, or a linear gradient
// along the tint's direction that extends its end colours beyond the rectangle's corners.
QBrush brush(const AnimationTint& tint, const QRectF& rect, double opacity);

// Paints `rect` with the tint at alpha `opacity`: solid, or a linear gradient along the
// tint's direction that extends its end colours beyond the rectangle's corners.
void fill(const AnimationTint& tint, QPainter& painter, const QRectF& rect, double opacity = 1);

// The paint covering a bitmap of `size` pixels (y-up, so a diagonal runs from the top-left
// pixel to the bottom-right one), premultiplied ARGB32.
QImage ink(const AnimationTint& tint, QSize size, double opacity);

// Pixels per side of the raster on which artwork is tinted: the 256-unit canvas at twice
// its size, as on a high-density display.
inline constexpr int kTintRasterSide = 512;

// The artwork tinted by the paint through the blend: the artwork is stretched over a
// kTintRasterSide raster, laid over black, blended with the paint at `opacity`, and kept
// only where the artwork has alpha (source-in). The result measures 256 device-independent
// units; a null image comes back unchanged.
QImage applying(ArtworkBlend blend, const QImage& image, const AnimationTint& rgb, double opacity);

// The blend a plate is drawn with: its blend, linear burn drawn as plus darker, normal when unset.
ArtworkBlend mode(const BadgeBackground& plate);

// Fills the path with the plate's tint at its opacity (a gradient runs across the path's
// bounds) through the plate's blend mode. Other clipping of the painter is not applied to
// blended (non-normal) plates. Requires: the painter draws on a premultiplied ARGB32 QImage.
void fill(const BadgeBackground& plate, QPainter& painter, const QPainterPath& path);

}  // namespace kd
