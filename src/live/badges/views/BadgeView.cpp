/*
 * Paints a count badge sized from the bounds it is given, either into a window through paintEvent
 * or into an image through render. Both end in paint, which measures the text, places the plate
 * with badgePlate, draws the effect around it when there is heat, and puts the count on last. The
 * live path hands over the view's own pointer draft, so pointer movement carries on from frame to
 * frame.
 */
#include "live/badges/views/BadgeView.h"

#include "live/badges/render/BadgeEffectPainter.h"
#include "platform/MediaTime.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kd {
namespace {

double iconSide(const QRectF& bounds) { return bounds.width() / 1.32; }

double plateHeight(const QRectF& bounds, bool switcher) { return (switcher ? 0.388 : 0.37) * iconSide(bounds); }

}  // namespace

QFont badgeCountFont(double pixels, const QPaintDevice& device) {
  QFont font = QGuiApplication::font();
  // Points depend on the device's density: 16 pixels at 96 dpi become 12 points. The floor keeps
  // the size above zero, as setPointSizeF requires.
  font.setPointSizeF(std::max(pixels * 72.0 / device.logicalDpiY(), 0.01));
  font.setWeight(QFont::Medium);
  return font;
}

QRectF badgePlate(const QRectF& bounds, double textWidth, bool switcher) {
  const double u = iconSide(bounds);
  const double height = plateHeight(bounds, switcher);
  // With u = 100 and the switcher off, text 10 wide gives 18, raised to the height of 37; text 50
  // wide gives 58; text 500 wide is cut to 100. The right edge is fixed, so extra width grows
  // leftwards.
  const double width = std::min(std::max(textWidth + 0.08 * u, height), u);
  const double right = bounds.center().x() + (switcher ? 0.495 : 0.474) * u;
  const double top = bounds.center().y() - (switcher ? 0.5 : 0.486) * u;
  return {right - width, top, width, height};
}

QString badgeCountText(std::int64_t count) { return QLocale().toString(static_cast<qlonglong>(count)); }

QString badgeSpokenLabel(const EditorBadgeState& state) {
  return (state.sample ? QStringLiteral("Example badge, ") : QStringLiteral("Dock badge, ")) +
         QString::number(state.count);
}

BadgeView::BadgeView(QWidget* parent) : QWidget(parent) {}

QImage BadgeView::render(int side) const {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Drawing into an image moves nothing a window shows: the draft is a copy.
  FireDraft still = draft;
  paint(painter, QRectF(0, 0, side, side), still, false);
  return image;
}

void BadgeView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // paint dereferences the clock whenever it samples, so a null clock has to switch sampling off
  // here.
  paint(painter, rect(), draft, clock != nullptr && !reduceMotion);
}

void BadgeView::paint(QPainter& painter, const QRectF& bounds, FireDraft& pointerDraft, bool samplePointer) const {
  if (state.count < 1 || bounds.isEmpty()) return;
  const QString text = badgeCountText(state.count);
  const QFont font = badgeCountFont(0.59 * plateHeight(bounds, switcher), *painter.device());
  const QFontMetricsF metrics(font, painter.device());
  const QRectF plate = badgePlate(bounds, metrics.horizontalAdvance(text), switcher);
  QPainterPath platePath;
  platePath.addRoundedRect(plate, plate.height() / 2, plate.height() / 2);
  painter.fillPath(platePath, kBadgeRed);

  const bool wax = state.effect == BadgeEffect::wax;
  if (state.heat > 0) {
    painter.save();
    if (!wax) {
      // The effect goes around the plate, never over it.
      QPainterPath clip;
      clip.setFillRule(Qt::OddEvenFill);
      clip.addRect(bounds);
      // The plate lies inside the rectangle, so odd-even filling cuts it out of the clip.
      clip.addPath(platePath);
      painter.setClipPath(clip);
    }
    if (samplePointer && window() != nullptr) {
      pointerDraft.sample(mapFromGlobal(QCursor::pos()), plate, clock->mediaTime());
    }
    const double push = state.effect == BadgeEffect::drip ? pointerDraft.jiggle : pointerDraft.gust;
    drawBadgeEffect(painter, state.effect, plate, true, state.heat, time, push, bounds);
    painter.restore();
    // The seal carries its own count, so the white text is skipped. At heat 0 this block is not
    // entered and wax gets the plain white count.
    if (wax) {
      drawSealCount(painter, text, plate, true);
      return;
    }
  }
  painter.setFont(font);
  painter.setPen(Qt::white);
  // The line box (ascent over descent) centred on the plate.
  painter.drawText(QPointF(plate.center().x() - metrics.horizontalAdvance(text) / 2,
                           plate.center().y() + (metrics.ascent() - metrics.descent()) / 2),
                   text);
}

}  // namespace kd
