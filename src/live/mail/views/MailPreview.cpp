/*
 * Turns the preview mode and the clock into a picture of the envelope. tick() takes the effective
 * mode, works out the frame for the time since began_, renders it into picture_ and hands it
 * either to the live finish or to paintEvent(). The setters go through changed() when the picture
 * may differ; it starts or stops the timer and ticks at once. Size changes only move the parts and
 * repaint.
 */
#include "live/mail/views/MailPreview.h"

#include "finish/views/FinishedPreview.h"
#include "live/badges/views/EditorDockBadge.h"
#include "live/mail/artwork/MailArtwork.h"
#include "platform/MediaTime.h"
#include "platform/MotionPreferences.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kd {
namespace {

// Each loop plays the cycle over 2 s and holds its last frame for 1 s.
constexpr double kLoop = 3;
constexpr double kPlay = 2;

}  // namespace

QString effectiveMailMode(const LocalApp& app, const QString& mode) {
  return app.style.source() == ArtworkSource::custom ? QStringLiteral("idle") : mode;
}

MailPreviewFrame mailPreviewFrame(const QString& mode, const MailOptions& options, double elapsed, bool reduceMotion) {
  // Time before the start counts as 0, and the hold comes from the cap: at 3.5 s the loop is at
  // 0.5 s, so progress is 0.25, while at 2.5 s 1.25 is capped to 1.
  const double progress = std::min(1.0, std::fmod(std::max(elapsed, 0.0), kLoop) / kPlay);
  const bool arrival = mode == QLatin1String("arrival");
  // Over 2 s this makes 60 frames a second for the arrival and 12 for the rest.
  const int frames = arrival ? 120 : 24;
  MailPreviewFrame frame;
  if (reduceMotion) {
    // The composed letter is complete only at its last frame, 23; other cycles rest half way, at
    // 12 or 60.
    frame.index = mode == QLatin1String("compose") ? frames - 1 : frames / 2;
  } else {
    // At progress 1 the product is 24, one past the last frame, so it is limited to 23.
    frame.index = std::min(frames - 1, static_cast<int>(std::floor(frames * progress)));
  }
  frame.cycle = mode == QLatin1String("fetch") && options.glints ? QStringLiteral("glint") : mode;
  if (arrival && !reduceMotion) {
    // The squared sine is 0 at both ends and 1 in the middle, so a reflection of 0.55 gives 0.275
    // at a quarter and 0.55 half way.
    const double rise = std::sin(progress * std::numbers::pi);
    frame.highlight = rise * rise * options.reflection;
  }
  return frame;
}

QImage mailPreviewPicture(const MailPreviewFrame& frame, const MailOptions& options, const QImage& idle, int pixels,
                          MailArtwork& artwork) {
  // The cycle, not the mode: checking with glints plays "glint".
  const std::optional<MailFrame> envelope =
      artwork.image(frame.cycle.toStdString(), frame.index, options.envelope(), options.writingStyle);
  // The fallback still is used at its own size, not rendered to `pixels`.
  return artwork.highlight(envelope ? envelope->render(pixels) : idle, frame.highlight);
}

MailPreview::MailPreview(const platform::Clock& clock, platform::MotionPreferences& motion, Renderers renderers,
                         MailArtwork& artwork, QWidget* parent)
    : QWidget(parent),
      clock_(clock),
      motion_(motion),
      artwork_(artwork),
      finished_(new FinishedPreview(std::move(renderers), this)),
      badge_(previewDockBadge(*this, side_, clock, motion)) {
  finished_->hide();
  // Whole-number division gives 33 ms.
  timer_.setInterval(1000 / 30);
  connect(&timer_, &QTimer::timeout, this, &MailPreview::tick);
  motionChanged_ = motion_.onChange([this] { changed(); });
}

void MailPreview::setApp(const LocalApp& app) {
  if (app == app_) return;
  app_ = app;
  changed();
}

void MailPreview::setOptions(const MailOptions& options) {
  if (options == options_) return;
  options_ = options;
  changed();
}

void MailPreview::setIdle(const QImage& idle) {
  idle_ = idle;
  changed();
}

void MailPreview::setMode(const QString& mode) {
  if (mode == mode_) return;
  // Before the first show began_ stays empty, and showEvent() sets it.
  mode_ = mode;
  // The new animation starts from its first frame.
  if (began_) began_ = clock_.mediaTime();
  changed();
}

void MailPreview::setSide(double side) {
  if (side == side_) return;
  side_ = side;
  badge_->setSide(side);
  finished_->setGeometry(iconRect().toAlignedRect());
  update();
}

void MailPreview::tick() {
  const double now = clock_.mediaTime();
  const bool reduce = motion_.reduceMotion();
  const QString mode = effectiveMailMode(app_, mode_);
  // Until the widget is first shown the elapsed time is 0, which holds the first frame.
  frame_ = mailPreviewFrame(mode, options_, now - began_.value_or(now), reduce);
  // Rounds up to device pixels, so a side of 96 at a ratio of 1.5 renders 144, and never asks for
  // less than one.
  const int pixels = std::max(1, static_cast<int>(std::ceil(side_ * devicePixelRatioF())));
  picture_ = mailPreviewPicture(frame_, options_, idle_, pixels, artwork_);
  const bool finish = app_.hasLiveFinish();
  finished_->setVisible(finish);
  if (finish) finished_->setFrame(picture_, app_);
  update();
}

void MailPreview::paintEvent(QPaintEvent*) {
  // With a live finish the child widget draws the picture instead.
  if (app_.hasLiveFinish() || picture_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(iconRect(), picture_);
}

void MailPreview::resizeEvent(QResizeEvent*) { finished_->setGeometry(iconRect().toAlignedRect()); }

void MailPreview::showEvent(QShowEvent*) {
  // Only the first show starts the time; hiding and showing again does not restart the loop.
  if (!began_) {
    began_ = clock_.mediaTime();
    changed();
  }
}

void MailPreview::changed() {
  const bool reduce = motion_.reduceMotion();
  // Idle with a live finish keeps the timer, because the finish itself may move.
  const bool still = reduce || (effectiveMailMode(app_, mode_) == QLatin1String("idle") && !app_.hasLiveFinish());
  if (still) {
    timer_.stop();
  } else if (!timer_.isActive()) {
    // Starting a running timer would begin its interval anew, so a quick run of changes could hold
    // back its next tick.
    timer_.start();
  }
  // Draws even when the timer has just stopped, so the still frame appears at once.
  tick();
}

// Centres the icon: a side of 96 in a width of 160 leaves 32 on the left.
QRectF MailPreview::iconRect() const { return {(width() - side_) / 2, (height() - side_) / 2, side_, side_}; }

}  // namespace kd
