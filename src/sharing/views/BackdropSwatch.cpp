/*
 * Paints one backdrop choice as a checkable button. display() stores the tint and the checked
 * state and schedules a repaint, and paintEvent() then works out the two gradient colours afresh
 * from the backdrop and that tint.
 */
#include "sharing/views/BackdropSwatch.h"

#include "json/EnumCases.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kd::sharing {

namespace {

// The side plus a ring on both edges, 24 + 2 * 2, gives the 28 of sizeHint(), so a wider ring
// needs a larger hint.
constexpr double kSide = 24;
constexpr double kRadius = 6;
constexpr double kRing = 2;

}  // namespace

BackdropSwatch::BackdropSwatch(CardBackdrop backdrop, QWidget* parent) : QAbstractButton(parent), backdrop_(backdrop) {
  const QString label = QString::fromUtf8(rawValue(backdrop));
  setToolTip(label);
  setAccessibleName(label);
  setCheckable(true);
  setFixedSize(sizeHint());
  setCursor(Qt::PointingHandCursor);
}

void BackdropSwatch::display(const AnimationTint& tint, bool current) {
  tint_ = tint;
  setChecked(current);
  update();
}

void BackdropSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF swatch((width() - kSide) / 2, (height() - kSide) / 2, kSide, kSide);
  const std::array<QColor, 2> colours = colors(backdrop_, tint_);
  QLinearGradient fill(swatch.topLeft(), swatch.bottomRight());
  fill.setColorAt(0, colours[0]);
  fill.setColorAt(1, colours[1]);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(swatch, kRadius, kRadius);

  QColor edge = palette().color(QPalette::PlaceholderText);
  edge.setAlphaF(0.5F);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(edge, 1));
  painter.drawRoundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
  if (isChecked()) {
    // The ring fills the band from the swatch's edge to two points outside it.
    const QRectF ring = swatch.adjusted(-kRing, -kRing, kRing, kRing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), kRing));
    // A pen straddles its path, so the path runs 1 inside the 28 wide ring and the stroke covers
    // 24 to 28. Radius 7 lies midway between the swatch's 6 and the outer 8.
    painter.drawRoundedRect(ring.adjusted(kRing / 2, kRing / 2, -kRing / 2, -kRing / 2), 8 - kRing / 2, 8 - kRing / 2);
  }
}

}  // namespace kd::sharing
