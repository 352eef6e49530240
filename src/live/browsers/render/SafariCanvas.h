// The 512-unit canvas the Safari compass is drawn on (origin bottom left, y up), and the
// drawing helpers its layers share: a painter through the one canvas transform, pictures
// drawn upright in it, gradients at an angle and colours blended toward black or white.
#pragma once

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <functional>
#include <initializer_list>

namespace kd::safari {

constexpr double kCanvas = 512;
// Where every set's case picture lies.
inline const QRectF kCaseRect(29.865, 30.32, 452.27, 451.36);

// A layer: a drawing that rasterises at the destination's size (`side` pixels square,
// premultiplied ARGB32).
using Layer = std::function<QImage(int side)>;

// A transparent side × side image and a painter on it in canvas units, y up.
QImage blankRaster(int side);
void toCanvas(QPainter& painter, int side);

// Draws `image` upright into the canvas rectangle `rect` (its y is the lower edge).
void drawUpright(QPainter& painter, const QRectF& rect, const QImage& image);

// A linear gradient spanning `rect` along `degrees` (counter-clockwise from +x), its ends
// on the corners farthest along that direction; the colours evenly spaced.
QLinearGradient gradientAt(const QRectF& rect, double degrees, std::initializer_list<QColor> colours);

// The colour moved `fraction` of the way toward black or white, component by component.
QColor towardBlack(const QColor& colour, double fraction);
QColor towardWhite(const QColor& colour, double fraction);
QColor white(double level, double alpha = 1);

}  // namespace kd::safari
