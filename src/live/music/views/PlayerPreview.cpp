/*
 * Construction, the timer and an options change all lead to tick(), which picks the frame, fits
 * the timer to the current template and schedules the repaint.
 */
#include "live/music/views/PlayerPreview.h"

#include "live/music/live/PlayerOptionsEditor.h"

#include <QPainter>
#include <QTimer>

namespace kd {

PlayerPreview::PlayerPreview(QImage idle, bool sample, PlayerOptionsEditor& editor, int side, QWidget* parent)
    : QWidget(parent), idle_(std::move(idle)), sample_(sample), editor_(&editor), side_(side) {
  setFixedSize(side, side);
  timeline_ = new QTimer(this);
  connect(timeline_, &QTimer::timeout, this, &PlayerPreview::tick);
  connect(editor_, &PlayerOptionsEditor::optionsChanged, this, &PlayerPreview::tick);
  tick();
}

int PlayerPreview::interval() const { return editor_ && rotates(editor_->options().template_) ? 50 : 1000; }

void PlayerPreview::tick() {
  QImage image;
  if (editor_) image = sample_ ? editor_->previewImage() : editor_->feed().image(editor_->options());
  frame_ = image.isNull() ? idle_ : image;
  // Calling start() on a running timer begins its wait anew, so that happens only when the
  // interval changes, for example from 1000 to 50, or when the timer is not running yet.
  if (timeline_->interval() != interval() || !timeline_->isActive()) timeline_->start(interval());
  update();
}

void PlayerPreview::paintEvent(QPaintEvent*) {
  if (frame_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const int side = std::min(width(), height());
  painter.drawImage(QRect((width() - side) / 2, (height() - side) / 2, side, side), frame_);
}

}  // namespace kd
