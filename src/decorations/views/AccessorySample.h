// One accessory tile's picture: the finished icon without decorations and the tile's one
// decoration laid out over it, drawn still or at a moment of its animation; and the small
// view that plays it at 15 frames a second while its tile is the active one.
#pragma once

#include "decorations/render/DressUpArtwork.h"
#include "platform/MediaTime.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

namespace kd {

struct AccessorySample {
  static constexpr int side = 96;  // points

  QImage base;  // the icon without decorations, on a canvas `canvasScale` times the icon
  std::shared_ptr<const DressUpArtwork> artwork;
  double canvasScale = 1;

  // The picture, `side` points square at `devicePixelRatio`: the base in the central 86 %
  // grown by the canvas scale, the decoration over the 86 % box. Without `elapsed` it is
  // the still thumbnail (eyes ahead, snow settled at 0.21, lamp lit, no sweeps).
  QImage frame(std::optional<double> elapsed, qreal devicePixelRatio = 1) const;
  // The moment drawn for `elapsed`: the values the artwork is painted with.
  DressUpFrame moment(std::optional<double> elapsed) const;
};

// The still picture of "None": the base alone, placed as in every sample.
QImage baseThumbnail(const QImage& base, double canvasScale, qreal devicePixelRatio = 1);

// Plays a sample from time 0, redrawn every 1/15 s and stretched over the widget, timed
// by the media clock.
class AnimatedAccessorySample : public QWidget {
 public:
  static constexpr int intervalMs = 1000 / 15;

  // `clock` must outlive the view.
  AnimatedAccessorySample(AccessorySample sample, const platform::Clock& clock, QWidget* parent = nullptr);

  const AccessorySample& sample() const { return sample_; }
  // Seconds since the view started, never negative.
  double elapsed() const;
  const QTimer& timer() const { return timer_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AccessorySample sample_;
  const platform::Clock& clock_;
  double start_;
  // Redraws the moving decoration at 15 frames a second, smooth enough at 66 points.
  QTimer timer_;
};

}  // namespace kd
