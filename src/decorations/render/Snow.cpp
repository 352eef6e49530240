/*
 * Builds two kinds of snow from an icon's alpha and paints them. For the cap, `make` traces a
 * grain per solid column and groups neighbours into runs; `draw` then lets the sweeps flatten the
 * runs and throw up flakes. For the globe, `make` derives a clip mask, a wavy bank and seeded
 * flakes, and `draw` hands a premultiplied picture to `drawOn`, which places the flakes, clips to
 * the mask and paints. Raster rows count downwards and unit heights upwards, so row r has its
 * upper side at 100 − r.
 */
#include "decorations/render/Snow.h"

#include "artwork/compositor/DropShadow.h"
#include "artwork/compositor/IconCanvas.h"
#include "artwork/compositor/IconPixels.h"
#include "decorations/render/DecorationMaterial.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kd {
namespace {

// The side of the raster that the snow traces the base in.
constexpr int rasterSide = 100;
constexpr double pi = std::numbers::pi;
// Device pixels around the globe's bed that its shadow may reach: its blur of 1 and
// offset of 0.6, with room to spare.
constexpr double bedShadowReach = 12;

// Assumes four bytes a pixel with alpha last, and rows packed without padding. Column and row must
// lie in 0…99; nothing checks them here.
std::uint8_t alphaAt(const IconPixels& pixels, int column, int row) {
  return pixels.bytes()[(static_cast<std::size_t>(row) * rasterSide + static_cast<std::size_t>(column)) * 4 + 3];
}

}  // namespace

// Takes the distance from the grain to the nearest point of the stroke; the effect fades linearly
// to nothing at 17 units. Lift and drift follow a half sine over the stroke's life, so they start
// and end at zero, while `cleared` starts full and falls off: 0.75 of it is left at half the life.
SnowCap::Disturbance SnowCap::Sweep::displacement(const Grain& grain, double now) const {
  const QPointF d = to - from;
  const double length2 = d.x() * d.x() + d.y() * d.y();
  // The floor of 0.01 keeps a zero-length stroke from dividing by zero: p becomes 0 and the stroke
  // acts as the point `from`. The clamp keeps the nearest point between the two ends.
  const double p =
      std::clamp(((grain.x - from.x()) * d.x() + (grain.edge - from.y()) * d.y()) / std::max(length2, 0.01), 0.0, 1.0);
  const QPointF nearest = from + p * d;
  const double dist = std::hypot(grain.x - nearest.x(), grain.edge - nearest.y());
  const double near = std::max(0.0, 1 - dist / 17);
  const double age = std::clamp((now - start) / lifetime, 0.0, 1.0);
  const double pulse = std::sin(pi * age);
  // The last term of the drift pushes along the stroke's horizontal direction, by at most 11
  // units; strokes shorter than 1 unit push less.
  return {
      .lift = pulse * near * (6 + 3 * std::sin(grain.x)),
      .drift = pulse * near * (3 * std::sin(0.19 * grain.x + 7 * age) + 11 * d.x() / std::max(std::sqrt(length2), 1.0)),
      .cleared = (1 - age * age) * near};
}

std::optional<SnowCap> SnowCap::make(const QImage& base) {
  const std::optional<IconPixels> pixels = IconPixels::make(base, rasterSide);
  if (!pixels) return std::nullopt;
  SnowCap cap;
  std::vector<Grain> run;
  // A moved-from vector has an unspecified state, so `run` is cleared before it is filled again.
  const auto endRun = [&] {
    if (!run.empty()) cap.runs_.push_back(std::move(run));
    run.clear();
  };
  for (int c = 0; c < rasterSide; ++c) {
    int r = 0;
    while (r < rasterSide && alphaAt(*pixels, c, r) <= 155) ++r;
    if (r == rasterSide) {
      endRun();
      continue;
    }
    Grain grain;
    grain.x = c + 0.5;
    // The limit of 97 leaves at least 3 units for snow on an icon that reaches the top, and the
    // depth below is cut so that the snow never rises above 100.
    grain.edge = std::min(100.0 - r, 97.0);
    grain.depth = std::min(3.2 + 1.3 * std::sin(0.16 * grain.x) + 0.6 * std::cos(0.41 * grain.x), 100 - grain.edge);
    // Compares with the previous grain only, so a long gentle slope stays one run however far it
    // climbs.
    if (!run.empty() && std::abs(grain.edge - run.back().edge) > 5) endRun();
    run.push_back(grain);
    // Begins 2 below the edge because `draw` lets the snow reach 1.7 below it.
    cap.bounds_ |= QRectF(grain.x - 0.5, grain.edge - 2, 1, grain.depth + 2);
  }
  endRun();
  if (cap.runs_.empty()) return std::nullopt;
  return cap;
}

void SnowCap::draw(QPainter& painter, const std::vector<Sweep>& sweeps, double now) const {
  const DropShadow shadow{{0, -0.85}, 0.8, QColor::fromRgbF(0.2f, 0.2f, 0.2f, 0.58f)};
  for (const std::vector<Grain>& run : runs_) {
    QPainterPath outline;
    std::vector<QPointF> bottoms;
    std::vector<QRectF> flakes;
    for (const Grain& grain : run) {
      Disturbance most;
      // Sweeps don't add up: the one with the strongest lift supplies both lift and drift, and the
      // strongest clearing is taken separately, perhaps from another sweep.
      for (const Sweep& sweep : sweeps) {
        const Disturbance d = sweep.displacement(grain, now);
        if (d.lift > most.lift) {
          most.lift = d.lift;
          most.drift = d.drift;
        }
        most.cleared = std::max(most.cleared, d.cleared);
      }
      // Snow is gone once `cleared` reaches 1 / 1.3, about 0.77. At h = 1 the top and bottom of
      // the outline both meet the edge, leaving no thickness.
      const double h = std::min(1.3 * most.cleared, 1.0);
      const QPointF top(grain.x, grain.edge + grain.depth * (1 - h));
      if (outline.elementCount() == 0) {
        outline.moveTo(top);
      } else {
        outline.lineTo(top);
      }
      bottoms.emplace_back(grain.x, grain.edge - 1.7 * (1 - h));
      // Only even columns throw a flake, and only while the lift is noticeable. The limit on its
      // centre keeps the whole flake below 100.
      if (most.lift > 0.35 && static_cast<int>(grain.x) % 2 == 0) {
        const double w = 0.65 + 0.32 * std::cos(grain.x);
        const QPointF centre(grain.x + most.drift, std::min(top.y() + most.lift, 100 - 2 * w));
        flakes.emplace_back(centre.x() - w, centre.y() - w, 2 * w, 2 * w);
      }
    }
    // The tops ran left to right, so the bottoms are added right to left to make one ring that
    // doesn't cross itself.
    for (auto it = bottoms.rbegin(); it != bottoms.rend(); ++it) outline.lineTo(*it);
    outline.closeSubpath();
    paintWithShadow(painter, shadow, outline.boundingRect(),
                    [&](QPainter& p) { p.fillPath(outline, QColor::fromRgbF(0.96f, 0.98f, 1.0f)); });
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.88f));
    for (const QRectF& flake : flakes) painter.drawEllipse(flake);
    painter.restore();
  }
}

std::optional<SnowGlobe> SnowGlobe::make(const QImage& base, std::string_view bundleID,
                                         const DecorationMaterials& materials) {
  const std::optional<IconPixels> pixels = IconPixels::make(base, rasterSide);
  if (!pixels) return std::nullopt;
  SnowGlobe globe;
  globe.materials_ = &materials;
  globe.mask_ = QImage(rasterSide, rasterSide, QImage::Format_Grayscale8);
  for (int r = 0; r < rasterSide; ++r) {
    uchar* row = globe.mask_.scanLine(r);
    for (int c = 0; c < rasterSide; ++c) {
      const int a = alphaAt(*pixels, c, r);
      // A ramp from alpha 70 to 198: 69 gives 0, 100 gives 60 and 197 gives 254.
      row[c] = static_cast<uchar>(a < 70 ? 0 : a >= 198 ? 255 : 2 * (a - 70));
    }
  }
  std::vector<QPointF> bank;
  for (int c = 0; c < rasterSide; ++c) {
    for (int r = rasterSide - 1; r >= 0; --r) {
      if (globe.mask_.constScanLine(r)[c] > 170) {
        // The surface lies 3 units above the lower side of the lowest solid pixel, give or take a
        // wave of 1.8. With r = 99 that is 102 − 99 = 3.
        bank.emplace_back(c + 0.5, 102 - r + 1.8 * std::sin(0.12 * c));
        break;
      }
    }
  }
  if (bank.empty()) return std::nullopt;
  globe.deviceMask_ = DeviceMask(globe.mask_);
  // The bed goes straight down to 0 whatever the icon's shape; the clip in `drawOn` cuts away what
  // falls outside the silhouette.
  globe.bed_.moveTo(bank.front().x(), 0);
  for (const QPointF& p : bank) globe.bed_.lineTo(p);
  globe.bed_.lineTo(bank.back().x(), 0);
  globe.bed_.closeSubpath();
  for (const QPointF& p : bank) globe.selectionBox_ |= QRectF(p.x() - 1, p.y() - 4, 2, 6);
  // The seed comes from the bundle ID, so an app keeps its flakes. Adding, removing or reordering
  // draws in the loop would change them.
  DecorationRandom random(appSeed(bundleID));
  const auto n = bank.size();
  for (int i = 0; i < flakeCount; ++i) {
    Flake flake;
    const auto index = static_cast<std::size_t>(static_cast<double>(n) * random.nextClosed());
    // A draw of 1 gives index n, one past the end, hence the limit.
    flake.root = bank[std::min(n - 1, index)];
    flake.size = 0.55 + 1.1 * random.nextClosed();
    flake.lift = 18 + 54 * random.nextClosed();
    flake.drift = 20 * random.nextClosed() - 10;
    flake.delay = 0.16 * random.nextClosed();
    globe.flakes_.push_back(flake);
  }
  return globe;
}

void SnowGlobe::draw(QPainter& painter, double phase) const {
  paintOnPremultiplied(painter, [&](QPainter& onImage, QImage& image) { drawOn(onImage, image, phase); });
}

void SnowGlobe::drawOn(QPainter& painter, QImage& target, double phase) const {
  Q_ASSERT(painter.device() == &target && target.format() == QImage::Format_ARGB32_Premultiplied);
  if (!std::isfinite(phase)) phase = 0;
  const std::optional<DecorationMaterial>& snow = materials_->snow;
  // Where each flake is at this phase, in unit space, and the half side of its sprite.
  struct Placed {
    QTransform place;
    double s = 0;
  };
  std::vector<Placed> placed;
  const QTransform toDevice = painter.combinedTransform();
  // Only what the bed, its shadow and the flakes cover is clipped to the silhouette; the
  // rest of the picture is left as it is.
  QRectF drawn =
      toDevice.mapRect(bed_.boundingRect()).adjusted(-bedShadowReach, -bedShadowReach, bedShadowReach, bedShadowReach);
  if (snow) {
    for (std::size_t i = 0; i < flakes_.size(); ++i) {
      const Flake& flake = flakes_[i];
      // A flake's own progress: 0 until its delay has passed, and 1 at phase 1 whatever the delay.
      // With delay 0.16, phase 0.58 gives 0.42 / 0.84 = 0.5.
      const double k = std::clamp((phase - flake.delay) / (1 - flake.delay), 0.0, 1.0);
      // Height as a share of `lift`: a quick rise to 1 at k = 0.21, then a slower fall to 0 at k =
      // 1, so a flake leaves its root and settles back on it.
      const double m = k < 0.21 ? std::sin(k / 0.21 * pi / 2) : std::cos((k - 0.21) / 0.79 * pi / 2);
      QTransform place;
      place.translate(flake.root.x() + std::sin(2 * pi * k) * flake.drift * m, flake.root.y() + flake.lift * m);
      place.rotate((m * 1.3 + static_cast<double>(i) * 2.4) * 180 / pi);
      const double s = 1.42 * flake.size;
      // Qt applies the left factor first: sprite to unit space, then to device pixels.
      drawn |= (place * toDevice).mapRect(QRectF(-s, -s, 2 * s, 2 * s));
      placed.push_back({place, s});
    }
  }
  // Needs the finished `drawn`, so the flakes are placed before anything is painted. It must stay
  // in scope until the function ends, to cover both the bed and the flakes.
  AreaClip clip(target, deviceMask_.at(toDevice, target.size()), drawn.toAlignedRect().adjusted(-1, -1, 1, 1));
  const QColor indigo = QColor::fromRgbF(0.35f, 0.34f, 0.84f, 0.55f);
  paintedBed_.paint(painter, {{0, -0.6}, 1, indigo}, bed_.boundingRect(),
                    [&](QPainter& p) { p.fillPath(bed_, QColor::fromRgbF(0.84f, 0.92f, 0.98f, 0.96f)); });
  if (!snow) return;
  for (const Placed& flake : placed) {
    painter.save();
    painter.setTransform(flake.place, true);
    drawUpright(painter, snow->image, QRectF(-flake.s, -flake.s, 2 * flake.s, 2 * flake.s));
    painter.restore();
  }
}

}  // namespace kd
