/*
 * Turns the face, the samples, the live Safari state and the motion setting into one displayed
 * state, and draws frames from it. Setters and signals lead to changed(), which works out the
 * state, starts or stops the frame timer and draws once through tick(). tick() renders into a
 * stored image and asks for a repaint; painting only scales that image into the centred square.
 * The settling flag outlives a load, so the timer keeps running until the settle timer clears it.
 */
#include "live/browsers/views/SafariPreview.h"

#include "live/badges/views/EditorDockBadge.h"
#include "live/browsers/tiles/SafariActivity.h"
#include "platform/MediaTime.h"
#include "platform/MotionPreferences.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kd {

namespace {

constexpr double kSampleProgress = 0.55;
constexpr int kFrameSide = 256;

}  // namespace

SafariPreviewState safariPreviewState(const SafariPreviewInputs& in) {
  SafariPreviewState out;
  // The sample stands in for live progress only while the face has a gauge: with the gauge off and
  // live progress at 0.3, the result is 0.3, not 0.55.
  const bool gauge = in.face.download != SafariCompass::Download::off;
  out.progress = in.sampleDownload && gauge ? std::optional(kSampleProgress) : in.liveProgress;
  out.loading = in.sampleLoading || in.page == SafariPageState::loading;
  // Loading or settling counts as motion only when the needle may spin, and progress only on the
  // liquid gauge; on the others a steady 0.55 is a still picture.
  const bool animating = in.face.floatsOnWater() || (in.face.spin && (out.loading || in.settling)) ||
                         (in.face.download == SafariCompass::Download::liquid && out.progress.has_value());
  // Reduce Motion wins over everything, even a finish that would otherwise keep the timeline
  // running.
  out.paused = in.reduceMotion || (!animating && !in.finish);
  return out;
}

SafariPreview::SafariPreview(SafariActivity* activity, const platform::Clock& clock,
                             platform::MotionPreferences& motion, const Renderers& renderers, QWidget* parent,
                             std::chrono::milliseconds settle)
    : QWidget(parent),
      activity_(activity),
      clock_(clock),
      motion_(motion),
      view_({.reduceMotion = [&motion] { return motion.reduceMotion(); }, .waterFrame = renderers.waterFrame}),
      finish_(renderers),
      badge_(previewDockBadge(*this, side_, clock, motion)) {
  frames_.setInterval(1000 / 24);
  connect(&frames_, &QTimer::timeout, this, &SafariPreview::tick);
  settle_.setSingleShot(true);
  settle_.setInterval(settle);
  connect(&settle_, &QTimer::timeout, this, [this] {
    // Cleared before changed(), which would otherwise still count the settling as motion and leave
    // the frame timer running.
    settling_ = false;
    changed();
  });
  if (activity_) {
    connect(activity_, &SafariActivity::pageChanged, this, &SafariPreview::changed);
    connect(activity_, &SafariActivity::progressChanged, this, &SafariPreview::changed);
  }
  motionChanged_ = motion_.onChange([this] { changed(); });
  changed();
}

void SafariPreview::setFace(const SafariCompass& face) {
  if (face == face_) return;
  face_ = face;
  changed();
}

void SafariPreview::setApp(const std::optional<LocalApp>& app) {
  if (app == app_) return;
  app_ = app;
  changed();
}

void SafariPreview::setSamples(bool download, bool loading) {
  if (download == sampleDownload_ && loading == sampleLoading_) return;
  sampleDownload_ = download;
  sampleLoading_ = loading;
  changed();
}

void SafariPreview::setSide(double side) {
  if (side == side_) return;
  side_ = side;
  badge_->setSide(side);
  update();
}

void SafariPreview::changed() {
  // Read before state_ is overwritten below, since the end of a load shows only as a change from
  // the last state.
  const bool wasLoading = state_.loading;
  SafariPreviewInputs in{.face = face_,
                         .sampleDownload = sampleDownload_,
                         .sampleLoading = sampleLoading_,
                         .page = activity_ ? activity_->page() : SafariPageState::waiting,
                         .liveProgress = activity_ ? activity_->progress() : std::nullopt,
                         .settling = settling_,
                         .reduceMotion = motion_.reduceMotion(),
                         .finish = app_ && app_->hasLiveFinish()};
  // This first pass is needed for loading, which does not depend on settling. The flag is then
  // updated and the second pass decides whether to pause.
  state_ = safariPreviewState(in);
  // The needle swings to rest for a while after a load ends; a new load keeps it going.
  if (state_.loading) {
    settling_ = true;
    settle_.stop();
  } else if (wasLoading && settling_) {
    // Starts only on the step from loading to not loading, so other changes during the swing do
    // not prolong it.
    settle_.start();
  }
  in.settling = settling_;
  state_ = safariPreviewState(in);
  if (state_.paused) {
    frames_.stop();
  } else if (!frames_.isActive()) {
    frames_.start();
  }
  // Draws once even when paused, or a change made at rest would not appear.
  tick();
}

void SafariPreview::tick() {
  const bool moved = view_.refresh(face_, state_.loading, state_.progress, clock_.mediaTime());
  // Drawn at the screen's pixels, so that a large preview on a dense screen stays sharp.
  const int pixels = std::max(kFrameSide, static_cast<int>(std::ceil(side_ * devicePixelRatioF())));
  // A frame is reused only if nothing moved, its size still fits and no app is set. A side of 128
  // at ratio 1 asks for 256 pixels, a side of 300 at ratio 2 for 600, so moving to a denser screen
  // can force a new frame.
  if (!moved && !frame_.isNull() && frame_.width() == pixels && !app_) return;
  const std::optional<LocalApp> finishing = app_ && app_->hasLiveFinish() ? app_ : std::nullopt;
  const QRectF square = iconSquare();
  const QRectF onScreen(mapToGlobal(square.topLeft().toPoint()), square.size());
  // Finished as the Dock tile finishes the compass, so the preview moves as the tile does.
  frame_ = finish_.render(view_.frameImage(pixels), finishing ? &*finishing : nullptr, onScreen, std::nullopt, false,
                          pixels);
  update();
}

void SafariPreview::paintEvent(QPaintEvent*) {
  if (frame_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(iconSquare(), frame_);
}

// A 400 wide widget with side 300 starts the icon at 50; a widget smaller than the side gives a
// negative offset, so the icon is cropped evenly.
QRectF SafariPreview::iconSquare() const { return {(width() - side_) / 2, (height() - side_) / 2, side_, side_}; }

// The frame's pixel size follows the side and not the widget, so a resize only needs the icon
// painted at its new centre.
void SafariPreview::resizeEvent(QResizeEvent*) { update(); }

}  // namespace kd
