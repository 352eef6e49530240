#include "editor/views/OnboardingCard.h"

#include "editor/views/AddLiveIconTitle.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kd {

namespace {

constexpr double kStripHeight = 128;
constexpr double kSlot = 78;
constexpr double kPadding = 16;
constexpr double kRadius = 14;

// A record seen from above: grooves, a label and the spindle hole.
void paintRecord(QPainter& p, const QRectF& slot) {
  const QPointF c = slot.center();
  const double r = slot.width() / 2 - 3;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(24, 24, 28));
  p.drawEllipse(c, r, r);
  p.setPen(QPen(QColor(255, 255, 255, 28), 1));
  p.setBrush(Qt::NoBrush);
  for (double g = r - 5; g > r * 0.42; g -= 4) p.drawEllipse(c, g, g);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(232, 120, 72));
  p.drawEllipse(c, r * 0.34, r * 0.34);
  p.setBrush(QColor(24, 24, 28));
  p.drawEllipse(c, 2.5, 2.5);
}

// An AI usage tile: a dark rounded square with a ring filled most of the way.
void paintUsageTile(QPainter& p, const QRectF& slot) {
  const QRectF tile = slot.adjusted(4, 4, -4, -4);
  QPainterPath shape;
  shape.addRoundedRect(tile, 16, 16);
  p.fillPath(shape, QColor(30, 32, 36));
  const QRectF ring = tile.adjusted(14, 14, -14, -14);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 255, 255, 40), 6, Qt::SolidLine, Qt::RoundCap));
  p.drawEllipse(ring);
  p.setPen(QPen(QColor(92, 214, 160), 6, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(ring, 90 * 16, -250 * 16);
}

// The program's own tile, plain or in gold with a strand of lights over its corner.
void paintAppTile(QPainter& p, const QRectF& slot, bool gold) {
  const QRectF tile = slot.adjusted(5, 5, -5, -5);
  QPainterPath shape;
  shape.addRoundedRect(tile, 17, 17);
  QLinearGradient fill(tile.topLeft(), tile.bottomRight());
  if (gold) {
    fill.setColorAt(0, QColor(255, 226, 140));
    fill.setColorAt(0.5, QColor(214, 160, 52));
    fill.setColorAt(1, QColor(140, 96, 24));
  } else {
    fill.setColorAt(0, QColor(120, 170, 255));
    fill.setColorAt(1, QColor(90, 70, 220));
  }
  p.fillPath(shape, fill);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 220));
  const QPointF c = tile.center();
  QPolygonF drop;
  drop << QPointF(c.x(), c.y() - 18) << QPointF(c.x() + 12, c.y() + 4) << QPointF(c.x(), c.y() + 16)
       << QPointF(c.x() - 12, c.y() + 4);
  p.drawPolygon(drop);
  if (!gold) return;
  const QColor bulbs[] = {QColor(255, 80, 80), QColor(255, 210, 60), QColor(90, 200, 255), QColor(120, 230, 120)};
  QPainterPath cord;
  cord.moveTo(tile.right() - 44, tile.top() - 2);
  cord.quadTo(tile.right() - 14, tile.top() + 16, tile.right() + 2, tile.top() + 44);
  p.setPen(QPen(QColor(40, 60, 40), 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(cord);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 4; ++i) {
    p.setBrush(bulbs[i]);
    p.drawEllipse(cord.pointAtPercent(0.15 + 0.23 * i), 3.2, 3.2);
  }
}

}  // namespace

OnboardingCard::OnboardingCard(const QString& detail, bool live, QWidget* parent)
    : QAbstractButton(parent), detail_(detail), live_(live) {
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(live ? "Add a Live Icon" : "Change an app icon");
  setAccessibleDescription(detail);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  setMouseTracking(true);
}

QFont OnboardingCard::detailFont() const { return font(); }

int OnboardingCard::heightForWidth(int width) const {
  const QFontMetrics fm(detailFont());
  const int textWidth = std::max(1, width - 2 * int(kPadding));
  const QRect detail = fm.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, detail_);
  return int(kStripHeight + kPadding + AddLiveIconTitle::titleSize(font(), false).height() + 6 + detail.height() +
             kPadding);
}

QSize OnboardingCard::sizeHint() const { return {280, heightForWidth(280)}; }

void OnboardingCard::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void OnboardingCard::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void OnboardingCard::paintStrip(QPainter& p, const QRectF& strip) const {
  QLinearGradient gradient(strip.topLeft(), strip.bottomRight());
  if (live_) {
    gradient.setColorAt(0, QColor::fromRgbF(0.25f, 0.30f, 0.42f));
    gradient.setColorAt(1, QColor::fromRgbF(0.20f, 0.16f, 0.29f));
  } else {
    gradient.setColorAt(0, QColor::fromRgbF(0.38f, 0.24f, 0.22f));
    gradient.setColorAt(1, QColor::fromRgbF(0.26f, 0.19f, 0.22f));
  }
  p.fillRect(strip, gradient);
  const double top = strip.top() + (strip.height() - kSlot) / 2;
  if (live_) {
    const double left = strip.center().x() - kSlot - 4;
    paintRecord(p, QRectF(left, top, kSlot, kSlot));
    paintUsageTile(p, QRectF(left + kSlot + 8, top, kSlot, kSlot));
    return;
  }
  const double arrow = 20;
  const double left = strip.center().x() - kSlot - 8 - arrow / 2;
  paintAppTile(p, QRectF(left, top, kSlot, kSlot), false);
  p.setPen(QPen(QColor(255, 255, 255, 204), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const double ax = left + kSlot + 8;
  const double ay = strip.center().y();
  p.drawLine(QPointF(ax + 2, ay), QPointF(ax + arrow - 2, ay));
  p.drawPolyline(
      QPolygonF{QPointF(ax + arrow - 8, ay - 6), QPointF(ax + arrow - 2, ay), QPointF(ax + arrow - 8, ay + 6)});
  paintAppTile(p, QRectF(ax + arrow + 8, top, kSlot, kSlot), true);
}

void OnboardingCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds = QRectF(rect()).adjusted(1, 1, -1, -1);
  QPainterPath shape;
  shape.addRoundedRect(bounds, kRadius, kRadius);
  p.save();
  p.setClipPath(shape);
  QColor plate = palette().color(QPalette::Base);
  p.fillRect(bounds, plate);
  paintStrip(p, QRectF(bounds.left(), bounds.top(), bounds.width(), kStripHeight));
  p.restore();

  const double textLeft = bounds.left() + kPadding;
  const double textWidth = bounds.width() - 2 * kPadding;
  double y = bounds.top() + kStripHeight + kPadding;
  double titleHeight = 0;
  if (live_) {
    titleHeight = AddLiveIconTitle::titleSize(font(), false).height();
    AddLiveIconTitle::paintTitle(p, QPointF(textLeft, y), font(), palette().color(QPalette::WindowText), false);
  } else {
    QFont font = this->font();
    font.setPointSizeF(font.pointSizeF() * 1.45);
    font.setBold(true);
    p.setFont(font);
    p.setPen(palette().color(QPalette::WindowText));
    titleHeight = AddLiveIconTitle::titleSize(this->font(), false).height();
    p.drawText(QRectF(textLeft, y, textWidth, titleHeight), Qt::AlignVCenter | Qt::AlignLeft, "Change an app icon");
  }
  QColor secondary = palette().color(QPalette::WindowText);
  secondary.setAlphaF(0.6f);
  p.setPen(secondary);
  QFont chevron = font();
  chevron.setBold(true);
  p.setFont(chevron);
  p.drawText(QRectF(textLeft, y, textWidth, titleHeight), Qt::AlignVCenter | Qt::AlignRight,
             QString::fromUtf8("\u203A"));
  y += titleHeight + 6;
  p.setFont(detailFont());
  p.drawText(QRectF(textLeft, y, textWidth, bounds.bottom() - y), Qt::TextWordWrap | Qt::AlignTop | Qt::AlignLeft,
             detail_);

  QColor border = palette().color(QPalette::WindowText);
  border.setAlphaF(0.14f);
  p.setPen(hovered_ ? QPen(palette().color(QPalette::Highlight), 2) : QPen(border, 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);
}

}  // namespace kd
