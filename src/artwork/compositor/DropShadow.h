// Drop shadows under drawn shapes (the decorations, the Safari cork). Offsets and blur are in device pixels with y
// upwards, whatever the painter's transform, so a shadow looks the same at every scale
// of the 100-unit space.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace kd {

struct DropShadow {
  QPointF offset;   // device pixels, y up
  double blur = 0;  // device pixels, about two standard deviations
  QColor colour;
};

// Paints what `draw` paints (through the painter's current transform, onto a layer) with
// the shadow under it. `bounds` (painter units) holds everything `draw` paints.
// Requires: the painter paints on a QImage.
void paintWithShadow(QPainter& painter, const DropShadow& shadow, const QRectF& bounds,
                     const std::function<void(QPainter&)>& draw);

// Draws `layer` (premultiplied, device pixels) with its top-left at pixel `at` of the
// painter's QImage, as drawImage with no transform would, but blending it here: Qt hands
// blends of more than a few dozen rows to its thread pool, whose waking and waiting costs
// more than the blend of an icon-sized layer.
void drawLayer(QPainter& painter, const QImage& layer, QPoint at);

// Runs `draw` with a painter on a premultiplied ARGB32 picture of the painter's device, with
// the painter's transform, hints and opacity: the device itself when it is such a picture,
// else a converted copy of it (transparent where the device cannot be read, as a widget)
// that is then drawn back over the device.
void paintOnPremultiplied(QPainter& painter, const std::function<void(QPainter& onImage, QImage& image)>& draw);

// Paints what `draw` paints (through the painter's current transform) onto a layer over
// the device pixels of `bounds` (painter units) and blends that over the picture: a clip
// that `draw` sets then spans only those pixels, where Qt would build it over the whole
// picture's height. Requires: the painter paints on a QImage.
void paintInPatch(QPainter& painter, const QRectF& bounds, const std::function<void(QPainter&)>& draw);

// Runs `paint` once per band of a few device rows over `bounds` (painter units), clipped
// to that band, so that the picture is the same but no single fill is big enough for Qt
// to hand it to its thread pool, whose waking costs more than a gradient fill of an
// icon's part. `paint` draws with `painter`.
void paintInBands(QPainter& painter, const QRectF& bounds, const std::function<void()>& paint);

// A still part of a decoration painted with its shadow once per device transform and
// picture size, then only blended on each frame. Copies share what was painted.
class CachedShadowLayer {
 public:
  // As paintWithShadow; `draw` runs only when the transform or the picture's size changed.
  void paint(QPainter& painter, const DropShadow& shadow, const QRectF& bounds,
             const std::function<void(QPainter&)>& draw) const;

 private:
  struct Painted {
    QTransform toDevice;
    QSize size;
    QImage image;  // premultiplied, over `at`
    QPoint at;
  };
  struct Slot {
    std::mutex lock;
    std::shared_ptr<const Painted> last;
  };
  std::shared_ptr<Slot> slot_ = std::make_shared<Slot>();
};

// `mask` (Grayscale8) laid upright over the unit square at `toDevice` on a picture of
// `size`, black elsewhere.
QImage deviceMask(const QImage& mask, const QTransform& toDevice, QSize size);

// A grey mask (Grayscale8) laid upright over the unit square, kept at device size for the
// last transform and picture size it was asked for. Copies share what was laid out.
class DeviceMask {
 public:
  explicit DeviceMask(QImage mask = {}) : mask_(std::move(mask)) {}
  bool isNull() const { return mask_.isNull(); }
  // The mask at `toDevice` over a picture of `size`, black outside the unit square.
  QImage at(const QTransform& toDevice, QSize size) const;

 private:
  struct Laid {
    QTransform toDevice;
    QSize size;
    QImage image;
  };
  struct Slot {
    std::mutex lock;
    std::shared_ptr<const Laid> last;
  };
  QImage mask_;
  std::shared_ptr<Slot> slot_ = std::make_shared<Slot>();
};

// Clips what is drawn into `area` of `target` while it lives to `mask` (of the target's
// size): white keeps the drawing, black keeps what was there, grey mixes the two. Only
// that area is copied and mixed.
class AreaClip {
 public:
  AreaClip(QImage& target, QImage mask, const QRect& area);
  ~AreaClip();
  AreaClip(const AreaClip&) = delete;
  AreaClip& operator=(const AreaClip&) = delete;

 private:
  QImage& target_;
  QImage mask_;
  QRect area_;
  QImage before_;
};

// The platform's dark grey (a third of white), which decorations use for shadowed fills.
inline QColor darkGrey() { return QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3); }

}  // namespace kd
