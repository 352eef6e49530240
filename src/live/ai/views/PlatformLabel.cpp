/*
 * Lays out a small mark and a text side by side and paints the mark in the text's colour. The mark
 * serves as a stencil: paintMark() draws it into a fresh image and then replaces its colour. That
 * has to be repeated whenever the colour may have changed, so the constructor, setTextStyle() and
 * a palette change all lead there.
 */
#include "live/ai/views/PlatformLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace kd {

namespace {

constexpr int kMarkSide = 15;

}  // namespace

PlatformLabel::PlatformLabel(Product product, const QImage& mark, const QString& text, QWidget* parent)
    : QWidget(parent), product_(product), mark_(mark) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  icon_ = new QLabel(this);
  icon_->setFixedSize(kMarkSide, kMarkSide);
  icon_->setVisible(!mark_.isNull());
  row->addWidget(icon_);
  text_ = new QLabel(text, this);
  // Keeps a name that looks like markup from being interpreted as rich text.
  text_->setTextFormat(Qt::PlainText);
  text_->setToolTip(text);
  row->addWidget(text_, 1);
  for (QWidget* each : {static_cast<QWidget*>(icon_), static_cast<QWidget*>(text_)}) {
    each->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  paintMark();
}

// Asks whether the icon was explicitly hidden. isVisible() would also be false as long as the
// window itself has not been shown.
bool PlatformLabel::showsMark() const { return !icon_->isHidden(); }

void PlatformLabel::setTextStyle(const QFont& font, QPalette::ColorRole role) {
  text_->setFont(font);
  text_->setForegroundRole(role);
  // Comes after the new role is set, because paintMark() reads the colour through it.
  paintMark();
}

void PlatformLabel::changeEvent(QEvent* event) {
  // The mark takes the text's colour, so it follows the palette.
  if (event->type() == QEvent::PaletteChange) paintMark();
  QWidget::changeEvent(event);
}

void PlatformLabel::paintMark() {
  if (mark_.isNull()) return;
  const qreal ratio = devicePixelRatioF();
  // The image has real device pixels but is painted in logical units: at a ratio of 2 it is 30 by
  // 30 pixels, while the coordinates below still run from 0 to 15.
  QImage drawn(QSize(kMarkSide, kMarkSide) * ratio, QImage::Format_ARGB32_Premultiplied);
  drawn.setDevicePixelRatio(ratio);
  drawn.fill(Qt::transparent);
  QPainter painter(&drawn);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Claude's mark leaves more room around itself than the others'.
  const double scale = product_ == Product::claude ? 4.0 / 3.0 : 1.0;
  // A square mark for claude is fitted to 15 * 4 / 3 = 20 and placed at (15 - 20) / 2 = -2.5, so
  // 2.5 units on each side fall outside and are cut off. For other products it is 15 wide and
  // starts at 0.
  const QSizeF fitted = QSizeF(mark_.size()).scaled(QSizeF(kMarkSide, kMarkSide) * scale, Qt::KeepAspectRatio);
  const QRectF target(QPointF((kMarkSide - fitted.width()) / 2, (kMarkSide - fitted.height()) / 2), fitted);
  painter.drawImage(target, mark_);
  // SourceIn keeps the alpha already drawn and takes the colour from the fill, so the shape
  // remains and its own colours vanish.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(QRectF(0, 0, kMarkSide, kMarkSide), text_->palette().color(text_->foregroundRole()));
  // Painting must be finished before the image is converted.
  painter.end();
  icon_->setPixmap(QPixmap::fromImage(drawn));
}

}  // namespace kd
