/*
 * Paints either a still image or the cell of a strip that belongs to the clock's current time. No
 * frame counter is kept: the cell is worked out from the clock whenever it is needed, so a late or
 * lost tick shifts nothing. The timer merely asks for a repaint when the cell differs from
 * paintedCell_, which paintEvent() records. An optional finish is applied to whichever picture is
 * shown.
 */
#include "live/ai/views/AssistantArtworkView.h"

#include "platform/MediaTime.h"

#include <QPainter>

#include <cmath>

namespace kd {

AssistantArtworkView::AssistantArtworkView(const platform::Clock& clock, QWidget* parent)
    : QWidget(parent), clock_(clock) {
  // Coarse timers may be off by some percent, which would make cells last unevenly long.
  tick_.setTimerType(Qt::PreciseTimer);
  connect(&tick_, &QTimer::timeout, this, [this] {
    if (shownCell() != paintedCell_) update();
  });
}

bool AssistantArtworkView::play(std::shared_ptr<const AssistantArtworkFrames> frames) {
  // Instances are compared by pointer, so a caller may pass the same frames repeatedly without a
  // restart.
  if (frames == playback_) return frames != nullptr;
  playback_ = std::move(frames);
  if (!playback_) {
    tick_.stop();
    update();
    return false;
  }
  image_ = QImage();
  // At least one cell keeps the division valid. With 60 cells over a period of 2 seconds the tick
  // is 2000 / 60, rounded to 33 milliseconds.
  const int n = std::max(playback_->strip().frameCount, 1);
  tick_.start(static_cast<int>(std::lround(1000 * ThinkingStrip::livePeriod / n)));
  update();
  return true;
}

void AssistantArtworkView::showFirstFrame(const AssistantArtworkFrames& frames, std::uint64_t opening) {
  // Playing has to stop first, since paintEvent() prefers a playback to the still image.
  play(nullptr);
  setImage(frames.strip().liveFrame(clock_.mediaTime()));
  openingShown_ = opening;
}

void AssistantArtworkView::setImage(const QImage& image) {
  image_ = image;
  update();
}

std::optional<int> AssistantArtworkView::shownCell() const {
  if (!playback_) return std::nullopt;
  return playback_->strip().liveIndex(clock_.mediaTime());
}

void AssistantArtworkView::setFinish(std::function<QImage(const QImage&)> finish) {
  finish_ = std::move(finish);
  update();
}

QImage AssistantArtworkView::shownImage() const {
  QImage shown = image_;
  if (playback_) shown = playback_->strip().liveFrame(clock_.mediaTime());
  if (!finish_ || shown.isNull()) return shown;
  // A finish that yields a null image falls back to the unfinished one, so the view does not go
  // blank.
  const QImage finished = finish_(shown);
  return finished.isNull() ? shown : finished;
}

void AssistantArtworkView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (!playback_) {
    // No cell has this number, so the first tick of a later playback sees a difference.
    paintedCell_ = -1;
    if (!image_.isNull()) painter.drawImage(QRectF(rect()), finish_ ? shownImage() : image_);
    return;
  }
  const ThinkingStrip& strip = playback_->strip();
  paintedCell_ = strip.liveIndex(clock_.mediaTime());
  if (finish_) {
    // A finish works on whole frames, not on the sheet's cells.
    painter.drawImage(QRectF(rect()), shownImage());
    return;
  }
  const QRectF unit =
      playback_->cells().empty() ? QRectF() : playback_->cells()[static_cast<std::size_t>(paintedCell_)];
  // For example, a cell with y 0.5 and height 0.5 has its bottom() at 1, so the source starts at
  // (1 - 1) times the sheet's height, the top row of the image.
  const QSizeF sheet = strip.image.size();
  // The cell rectangle has y up; the sheet's rows run down.
  const QRectF source(unit.x() * sheet.width(), (1 - unit.bottom()) * sheet.height(), unit.width() * sheet.width(),
                      unit.height() * sheet.height());
  painter.drawImage(QRectF(rect()), strip.image, source);
}

}  // namespace kd
