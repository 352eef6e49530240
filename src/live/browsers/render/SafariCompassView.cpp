/*
 * Turns a compass description, a loading flag, a progress and a clock into prepared layers, and
 * paints them from back to front: plate or rippled pool, system gauge, water, cork, needle.
 * refresh() must run first, since the drawing methods read the state it leaves behind. It cuts
 * time into ticks and progress into steps of 1/256, so it can tell a frame that would look the
 * same and return false without rendering.
 */
#include "live/browsers/render/SafariCompassView.h"

#include "artwork/compositor/DropShadow.h"
#include "live/browsers/render/SafariArtwork.h"

#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace kd::safari {
namespace {

// Layers are rasterised at one pixel per canvas unit and scaled when a frame is drawn at another
// size.
constexpr int kPlateSide = 512;

// The whole part of `ticksPerSecond` · time; 0 for a time that is not a number.
long long tickOf(double time, double ticksPerSecond) {
  const double ticks = std::floor(time * ticksPerSecond);
  // The cast is undefined for a double outside the integer's range, so the value is limited first;
  // 9e15 is also below 2^53, where whole doubles are still exact.
  return std::isfinite(ticks) ? static_cast<long long>(std::clamp(ticks, -9e15, 9e15)) : 0;
}

}  // namespace

QRectF SafariCompassView::dialRect() const {
  if (compass_ && compass_->systemArtwork == true) return {92, 92, 328, 328};
  if (compass_ && compass_->archive) return dial(*compass_->archive);
  return {78, 78, 356, 356};
}

QRectF SafariCompassView::waterRect() const {
  const QRectF d = dialRect();
  // In a 128-pixel water frame the dial takes the middle 102, so the frame reaches past the dial:
  // a dial 356 wide gives a side of about 446.7.
  const double side = d.width() * 128 / 102;
  return {d.center().x() - side / 2, d.center().y() - side / 2, side, side};
}

bool SafariCompassView::refresh(const SafariCompass& compass, bool loading, std::optional<double> progress, double time,
                                const SafariNeedleMotion* motion) {
  // A progress or time that is not a number counts as none, or as the last frame's time.
  if (progress && !std::isfinite(*progress)) progress.reset();
  if (!std::isfinite(time)) time = lastFrame_.value_or(0);
  std::optional<double> q;
  // 0.5012 and 0.5018 both round to 128/256, so such a small step rebuilds nothing.
  if (progress) q = std::round(std::clamp(*progress, 0.0, 1.0) * 256) / 256;

  const bool changed = !compass_ || *compass_ != compass;
  bool rebuilt = false;
  if (changed || q != progress_) {
    if (changed) {
      pin_ = pointer(compass)(kPlateSide);
      // System artwork gets no blade material, so its needle is drawn as the plain pin_.
      bladeMaterial_ = compass.systemArtwork == true ? std::nullopt : SafariOptics::make(pin_);
      litPin_.reset();
      const auto floating = compass.floatsOnWater() && compass.archive ? safari::cork(*compass.archive) : std::nullopt;
      cork_ = floating ? (*floating)(kPlateSide) : QImage();
      waterBase_ = QImage();
    }
    // A liquid download shows its progress in the water, so a new progress alone leaves the plate,
    // and the pool material made from it, as they are.
    if (changed || compass.download != SafariCompass::Download::liquid) {
      plate_ = plate(compass, q, compass.floatsOnWater())(kPlateSide);
      ++plateBuilds_;
      poolMaterial_ = compass.floatsOnWater() ? SafariOptics::make(plate_) : std::nullopt;
    }
    progress_ = q;
    // Stored before the water is prepared, because dialRect() and waterRect() below read compass_.
    compass_ = compass;
    rebuilt = true;
  }
  const bool still = services_.reduceMotion && services_.reduceMotion();

  bool waterChanged = false;
  const bool liquid = compass.download == SafariCompass::Download::liquid;
  if (liquid && q && !compass.floatsOnWater() && !plate_.isNull() && services_.waterFrame) {
    const long long j = still ? 0 : tickOf(time, 12);
    if (rebuilt || j != phase_) {
      if (waterBase_.isNull()) {
        const QRectF w = waterRect();
        // Canvas units to water frame pixels, chosen so that the dial comes out 102 pixels wide.
        const double k = 102 / dialRect().width();
        waterBase_ = blankRaster(128);
        QPainter painter(&waterBase_);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The plate's canvas is y up; the water rectangle's top edge is its maxY.
        painter.drawImage(QRectF(-w.left() * k, -(kCanvas - w.bottom()) * k, 512 * k, 512 * k), plate_);
      }
      // The time handed over wraps after 624 ticks, which is 52 seconds at 12 a second.
      water_ = services_.waterFrame({.base = waterBase_,
                                     .level = *q,
                                     .time = static_cast<double>(j % 624) / 12,
                                     .color = compass.progressColor(),
                                     .refraction = 1,
                                     .circular = true});
      ++gaugeFrames_;
      phase_ = j;
      waterChanged = true;
    }
  } else {
    water_ = QImage();
    phase_ = -1;
  }

  // The view's own motion is fed just when the caller brings none; reduced motion or a compass
  // without spin counts as not loading.
  if (!motion) previewMotion_.setLoading(loading && !still && compass.spin, time);
  const SafariNeedleMotion::Pose pose =
      compass.spin && !still ? (motion ? *motion : previewMotion_).pose(time) : SafariNeedleMotion::Pose{};

  const long long tick = compass.floatsOnWater() && !still ? tickOf(time, 24) : 0;

  const double target = liquid && q ? *q : 0.65;
  // A clock that runs backwards gives a step of 0 instead of easing away from the target.
  const double dt = std::max(0.0, time - lastFrame_.value_or(0));
  const bool first = !lastFrame_;
  lastFrame_ = time;
  if (first || still || dt > 1) {
    // The first frame, reduced motion and a gap of over a second jump straight to the target.
    waterLevel_ = target;
  } else {
    // Covers a share of the remaining way that depends on the elapsed time: 0.1 s closes 1 −
    // e^−0.8, about 55 %. Many short frames thus end where one long one would.
    waterLevel_ += (target - waterLevel_) * (1 - std::exp(-8 * dt));
  }

  const bool tickChanged = rebuilt || tick != waterTick_;
  if (tickChanged) {
    waterTick_ = tick;
    // 144 ticks, or 6 seconds, make one full turn of 2π.
    swell_ = static_cast<double>(tick % 144) * std::numbers::pi / 72;
    // Taken on the tick together with the pool, so that the cork's tilt and the ripples below it
    // show the same moment.
    heel_ = pose.heel;
    pool_ = poolMaterial_
                ? poolMaterial_->water(dialRect(), swell_, liquid && q ? std::optional(waterLevel_) : std::nullopt,
                                       compass.progressColor(), pose)
                : std::nullopt;
  }

  // With the needle at the same angle its lit picture still holds, and a frame is due only if the
  // water or the pool moved.
  if (!rebuilt && pose.angle == angle_) {
    if (!tickChanged && !waterChanged) return false;
  } else {
    litPin_ = bladeMaterial_ ? bladeMaterial_->blade(compass, std::fmod(pose.angle, 360.0)) : std::nullopt;
  }
  angle_ = pose.angle;
  nativeImage_ = QImage();
  return true;
}

QImage SafariCompassView::frameImage(int side) {
  // refresh() empties the cached image on a visible change; before the first refresh() there is no
  // compass and the result stays null.
  if ((nativeImage_.isNull() || nativeImage_.width() != side) && compass_ && side > 0) {
    nativeImage_ = blankRaster(side);
    QPainter painter(&nativeImage_);
    drawArtwork(painter, side);
  }
  return nativeImage_;
}

void SafariCompassView::drawCork(QPainter& painter, double s) const {
  const QRectF d = dialRect();
  const double r = d.width() / 2;
  // The dial's centre in the destination, y down.
  const QPointF m(d.center().x(), kCanvas - d.center().y());
  // The swell enters at one and two times its angle, so the movement joins up when swell_ wraps at
  // 2π.
  const double bob = 0.34 * std::sin(swell_) + 0.12 * std::sin(2 * swell_) - 0.72 * heel_;
  const double sway = 0.32 * std::sin(2 * swell_) + 2 * heel_;
  // Canvas y up becomes y down here, so turns and upward moves change sign.
  painter.translate(QPointF(0.022 * r * sway + m.x(), m.y() - ((waterLevel_ - 0.65) * 0.18 + 0.046 * bob) * r) * s);
  painter.rotate(-(9 * heel_ + 2.1 * sway));
  painter.scale(1, 1 + 0.017 * std::sin(swell_) + 0.095 * heel_);
  // Together with the first translation this makes the turn and the stretch act about the dial's
  // centre.
  painter.translate(-m * s);
  // The cork's own shadow on the water, deeper the lower the water stands.
  const DropShadow shadow{.offset = QPointF(4 * s, -(3 * bob + 11 - 7 * waterLevel_) * s),
                          .blur = (2 * bob + 11 - 5 * waterLevel_) * s,
                          .colour = QColor::fromRgbF(0.015F, 0.16F, 0.19F, 0.58F)};
  const QRectF whole(0, 0, kCanvas * s, kCanvas * s);
  paintWithShadow(painter, shadow, whole, [&](QPainter& layer) { layer.drawImage(whole, cork_); });
  QPainterPath line;
  for (int i = 0; i <= 36; ++i) {
    // t runs from −0.93 to 0.93, which keeps 1 − t² positive under the root below.
    const double t = (i / 36.0 - 0.5) * 1.86;
    const QPointF point(m.x() + 0.021 * r + 0.426 * r * t,
                        m.y() + 0.071 * r + std::sqrt(1 - t * t) * (0.413 + 0.021 * bob) * r);
    if (i == 0) {
      line.moveTo(point * s);
    } else {
      line.lineTo(point * s);
    }
  }
  painter.strokePath(line,
                     QPen(QColor::fromRgbF(0.23F, 0.68F, 0.7F, 0.37F), 0.021 * r * s, Qt::SolidLine, Qt::RoundCap));
  painter.strokePath(line, QPen(white(1, 0.48), 0.007 * r * s, Qt::SolidLine, Qt::RoundCap));
}

void SafariCompassView::drawSystemGauge(QPainter& painter, double side) const {
  // Needs a progress; drawArtwork() checks for one before calling.
  const double p = *progress_;
  painter.save();
  // The gauge is laid out y up, like the canvas.
  painter.translate(0, side);
  painter.scale(1, -1);
  // At side 256 the inner square is 163.84 wide, from 46.08 to 209.92.
  const QRectF inner = QRectF(0, 0, side, side).adjusted(0.18 * side, 0.18 * side, -0.18 * side, -0.18 * side);
  if (compass_->download == SafariCompass::Download::rim) {
    strokeProgress(painter, *compass_, gaugeArc(inner.center(), 0.48 * inner.width(), p), 0.037 * side);
  } else if (compass_->download == SafariCompass::Download::fill) {
    QPainterPath circle;
    circle.addEllipse(inner);
    painter.setClipPath(circle);
    QColor colour = compass_->progressColor();
    colour.setAlphaF(0.48F);
    // With y up, top() is the lower edge, so the fill rises from the bottom: a progress of 0.25 at
    // side 256 covers about 41 pixels.
    painter.fillRect(QRectF(inner.left(), inner.top(), inner.width(), p * inner.height()), colour);
  }
  painter.restore();
}

void SafariCompassView::drawArtwork(QPainter& painter, double side) const {
  if (!compass_ || side <= 0) return;
  const double s = side / kCanvas;
  const QRectF rect(0, 0, side, side);
  painter.save();
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  // The pool was made from the plate and replaces it, so the two are never stacked.
  painter.drawImage(rect, pool_ ? *pool_ : plate_);
  if (compass_->systemArtwork == true && progress_) drawSystemGauge(painter, side);
  if (!water_.isNull()) {
    const QRectF d = dialRect();
    const QRectF w = waterRect();
    QPainterPath circle;
    circle.addEllipse(QRectF(d.left() * s, (kCanvas - d.bottom()) * s, d.width() * s, d.height() * s));
    painter.save();
    // The water picture is larger than the dial; the clip cuts off its margin.
    painter.setClipPath(circle);
    painter.drawImage(QRectF(w.left() * s, (kCanvas - w.bottom()) * s, w.width() * s, w.height() * s), water_);
    painter.restore();
  }
  if (!cork_.isNull()) drawCork(painter, s);
  const QImage& needle = litPin_ ? *litPin_ : pin_;
  if (!needle.isNull()) drawPointer(painter, *compass_, needle, rect, angle_, litPin_.has_value());
  painter.restore();
}

}  // namespace kd::safari
