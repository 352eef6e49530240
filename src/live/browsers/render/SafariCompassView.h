// The live Safari compass as a drawing object: its owner calls refresh() for every frame it
// wants to show; the view keeps the compass's layers and light up to date, advances the
// water, the floating cork and the needle, and says whether anything visible changed.
// Hosts (overlay panels, the editor's preview, native tiles) draw it with drawArtwork()
// or take frames from frameImage(). Main thread.
#pragma once

#include "artwork/compositor/Renderers.h"
#include "live/browsers/records/SafariCompass.h"
#include "live/browsers/records/SafariNeedleMotion.h"
#include "live/browsers/render/SafariCanvas.h"
#include "live/browsers/render/SafariOptics.h"

#include <QImage>

#include <functional>
#include <optional>

namespace kd::safari {

class SafariCompassView {
 public:
  struct Services {
    std::function<bool()> reduceMotion;  // unset: motion allowed
    WaterFrame waterFrame;               // the liquid gauge; unset: none
  };
  explicit SafariCompassView(Services services) : services_(std::move(services)) {}

  // Prepares the frame for `time` (seconds on the caller's clock). `progress` 0…1 or none;
  // `motion` none: the view follows its own preview motion, driven with `time`.
  // Returns whether anything visible changed (the host then redraws).
  bool refresh(const SafariCompass& compass, bool loading, std::optional<double> progress, double time,
               const SafariNeedleMotion* motion = nullptr);
  // The current frame at `side` pixels (256 for native tiles and share cards), cached until
  // the next visible change or another side.
  QImage frameImage(int side = 256);
  // Draws the current frame into the square (0, 0, side, side) of `painter`.
  void drawArtwork(QPainter& painter, double side) const;

  // What the last frame showed, for hosts and tests.
  double angle() const { return angle_; }
  double waterLevel() const { return waterLevel_; }
  double swell() const { return swell_; }
  double heel() const { return heel_; }
  std::optional<double> progress() const { return progress_; }
  // How often the plate was made: the plate is shared while the quantised progress holds.
  int plateBuilds() const { return plateBuilds_; }
  int gaugeFrames() const { return gaugeFrames_; }

 private:
  QRectF dialRect() const;
  QRectF waterRect() const;
  void drawSystemGauge(QPainter& painter, double side) const;
  void drawCork(QPainter& painter, double s) const;

  Services services_;
  std::optional<SafariCompass> compass_;
  QImage plate_;
  QImage pin_;
  std::optional<SafariOptics> bladeMaterial_;
  std::optional<SafariOptics> poolMaterial_;
  std::optional<QImage> litPin_;
  std::optional<QImage> pool_;
  QImage cork_;
  long long waterTick_ = -1;
  double swell_ = 0;
  std::optional<double> progress_;
  QImage waterBase_;
  QImage water_;
  long long phase_ = -1;
  QImage nativeImage_;
  double angle_ = 0;
  SafariNeedleMotion previewMotion_;
  double heel_ = 0;
  double waterLevel_ = 0;
  std::optional<double> lastFrame_;
  int plateBuilds_ = 0;
  int gaugeFrames_ = 0;
};

}  // namespace kd::safari
