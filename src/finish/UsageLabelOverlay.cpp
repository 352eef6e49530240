/*
 * Works out which usage labels are visible now, renders each set of labels as a transparent layer
 * and adds the layers over a finished frame. render() first drops what it kept if the style,
 * usage, countdown or side changed, then advances the hover clock, and only then chooses between
 * returning the frame, the last composite or a new one. Calls have to come in time order, because
 * the fade is measured from the first interacting call. layer() relies on the state render() has
 * just stored.
 */
#include "finish/UsageLabelOverlay.h"

#include "artwork/compositor/CompositeKernels.h"
#include "artwork/compositor/Compositor.h"
#include "artwork/compositor/UsageLabelRules.h"

#include <QPainter>

#include <algorithm>

namespace kd {
namespace {

// Bits, so that a set of labels is a number from 0 to 3 and two sets can be compared with masks.
constexpr int kPercentage = 1;
constexpr int kReset = 2;

int labelSet(const UsageLabels& labels) { return (labels.percentage ? kPercentage : 0) | (labels.reset ? kReset : 0); }

}  // namespace

UsageLabelOverlay::UsageLabelOverlay(std::function<bool()> reducesMotion) : reducesMotion_(std::move(reducesMotion)) {}

QImage UsageLabelOverlay::render(const QImage& frame, const QImage& base, const Style& style,
                                 std::optional<double> used, const std::optional<QDateTime>& deadline,
                                 const std::optional<WeeklyCountdown>& countdown, bool interacting, int side,
                                 const QDateTime& now) {
  State state{style, used, countdown, side};
  if (state_ != state) {
    state_ = std::move(state);
    overlays_.clear();
    lastInput_ = lastComposite_ = QImage();
  }
  if (!interacting) {
    hoverStart_.reset();
  } else if (!hoverStart_) {
    hoverStart_ = now;
  }
  // Seconds since hovering began as a share of the fade, kept within 0 to 1: 60 ms gives 0.5, and
  // a clock that went backwards gives 0.
  const double p = hoverStart_ ? std::min(std::max<double>(hoverStart_->msecsTo(now), 0) / 1000 / fadeSeconds, 1.0) : 0;
  // Fast at first and slow at the end: p = 0.5 gives 1 − 0.125 = 0.875. Reduced motion skips the
  // fade.
  const double eased = reducesMotion_ && reducesMotion_() ? 1 : 1 - (1 - p) * (1 - p) * (1 - p);

  const int shown = labelSet(usageVisibility(style, used, deadline, interacting, now));
  const int steady = labelSet(usageVisibility(style, used, deadline, false, now));
  if (shown == 0) return frame;
  // Only a label that hovering adds makes a fade: with 3 shown and 2 steady, 3 & ~2 leaves the
  // percentage.
  const bool fades = (shown & ~steady) != 0;
  const double opacity = fades ? eased : 1;
  // shown is at most 3, so the two sets never run into each other: 3 and 2 give 11.
  const int key = shown + 4 * steady;
  if (!lastInput_.isNull() && lastInput_.cacheKey() == frame.cacheKey() && lastKey_ == key && lastOpacity_ == opacity) {
    return lastComposite_;
  }

  std::vector<Layer> layers;
  if (!fades) {
    layers.push_back({layer(shown, base), 1});
  } else {
    // At opacity 0.875 a label in both sets gets 0.125 + 0.875 = 1 and keeps its strength, while a
    // new one gets 0.875.
    if (steady != 0) layers.push_back({layer(steady, base), 1 - opacity});
    layers.push_back({layer(shown, base), opacity});
  }
  QImage result = composite(frame, layers, side);
  if (result.isNull()) return frame;
  lastInput_ = frame;
  lastKey_ = key;
  lastOpacity_ = opacity;
  lastComposite_ = result;
  return result;
}

const QImage& UsageLabelOverlay::layer(int labels, const QImage& base) {
  // Inserting into a std::map leaves its other elements in place, so references handed out stay
  // valid until the map is cleared.
  if (const auto found = overlays_.find(labels); found != overlays_.end()) return found->second;
  Style style = state_->style;
  // The layer is meant to hold labels only, so the emblem is taken off this copy of the style.
  style.emblem.reset();
  style.hidePercentage = (labels & kPercentage) == 0;
  if ((labels & kReset) == 0) style.countdownMode = CountdownMode::off;
  ArtworkOptions options;
  options.layer = ArtworkLayer::foreground;
  if (labels & kReset) options.countdown = state_->countdown;
  options.rasterSide = state_->side;
  return overlays_[labels] = artwork(base, style, state_->used, options);
}

QImage UsageLabelOverlay::composite(const QImage& frame, const QImage& overlay, int side) {
  return composite(frame, {{overlay, 1}}, side);
}

QImage UsageLabelOverlay::composite(const QImage& frame, const std::vector<Layer>& layers, int side) {
  const QSizeF size = frame.deviceIndependentSize();
  // Also keeps the division by the width below from dividing by zero.
  if (side <= 0 || !(size.width() > 0) || !(size.height() > 0)) return {};
  QImage result(side, side, QImage::Format_ARGB32_Premultiplied);
  result.fill(Qt::transparent);
  // The labels add up in a layer of their own, so two cross-fading label sets make the full
  // labels where they overlap; the layer then lies over the frame.
  QImage labels(side, side, QImage::Format_ARGB32_Premultiplied);
  labels.fill(Qt::transparent);
  for (const Layer& layer : layers) {
    const QImage sized = layer.image.size() == QSize(side, side)
                             ? layer.image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                             : layer.image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    plusLighter(labels, sized, layer.opacity);
  }
  {
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, side, side), frame);
    painter.drawImage(0, 0, labels);
  }
  // Makes the result measure as wide as the frame: 128 pixels for a width of 256 gives a ratio of
  // 0.5. It is set after painting, which works in plain pixels.
  result.setDevicePixelRatio(side / size.width());
  return result;
}

}  // namespace kd
