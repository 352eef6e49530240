/*
 * Paints a small column of a symbol, a text or a bar, centred in the widget. paintEvent first
 * lists the items that the constructor's choice calls for, then adds up their heights, then draws
 * them from the top down. itemHeight serves both passes, so the measured and drawn positions
 * agree.
 */
#include "artwork/controls/StudioGlyph.h"

#include <QFontMetricsF>
#include <QPainter>

#include <vector>

namespace kd {

StudioGlyph::StudioGlyph(ControlSymbol symbol, bool meter, QWidget* parent)
    : QWidget(parent), symbol_(symbol), meter_(meter) {}

StudioGlyph::StudioGlyph(CountdownMode countdown, QWidget* parent)
    : QWidget(parent), symbol_(ControlSymbol::pieFill), countdown_(countdown) {}

namespace {

// One item of the glyph's centred column: a symbol of a side, a bold text of a pixel
// size, or the meter bar.
struct GlyphItem {
  enum Kind { symbol, text, meter } kind;
  // Unused for the meter, whose size is fixed where it is measured and drawn.
  int size = 0;
};

QFont daysFont(QFont font, int size) {
  font.setPixelSize(size);
  font.setBold(true);
  return font;
}

double itemHeight(const GlyphItem& item, const QFont& base) {
  switch (item.kind) {
    case GlyphItem::symbol:
      return item.size;
    case GlyphItem::text:
      // The line height of the font, not the pixel size itself, so the text gets its full line in
      // the column.
      return QFontMetricsF(daysFont(base, item.size)).height();
    case GlyphItem::meter:
      return 3;
  }
  return 0;
}

}  // namespace

void StudioGlyph::paintEvent(QPaintEvent*) {
  std::vector<GlyphItem> items;
  if (!countdown_) {
    items.push_back({GlyphItem::symbol, 13});
    if (meter_) items.push_back({GlyphItem::meter});
  } else if (*countdown_ == CountdownMode::label) {
    items.push_back({GlyphItem::text, 12});
  } else if (*countdown_ == CountdownMode::combined) {
    items = {{GlyphItem::symbol, 9}, {GlyphItem::text, 8}};
  } else {
    items.push_back({GlyphItem::symbol, 14});
  }
  constexpr double kSpacing = 1;
  // Every branch above adds an item, so the unsigned size() - 1 cannot wrap. Symbol and meter give
  // 13 + 1 + 3 = 17, which in a height of 24 starts the column at 3.5.
  double total = kSpacing * double(items.size() - 1);
  for (const GlyphItem& item : items) total += itemHeight(item, font());

  // The text colour rather than white: on a light window a white glyph would vanish
  // into the tile's pale plate.
  const QColor ink = palette().color(QPalette::WindowText);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  double y = (height() - total) / 2;
  for (const GlyphItem& item : items) {
    const double h = itemHeight(item, font());
    switch (item.kind) {
      case GlyphItem::symbol:
        painter.drawPixmap(QPointF((width() - item.size) / 2.0, y),
                           symbolPixmap(symbol_, ink, item.size, devicePixelRatioF()));
        break;
      case GlyphItem::text:
        // The pen is set for each text, since a meter drawn earlier would leave it off.
        painter.setPen(ink);
        painter.setFont(daysFont(font(), item.size));
        painter.drawText(QRectF(0, y, width(), h), Qt::AlignCenter, "2d");
        break;
      case GlyphItem::meter:
        painter.setPen(Qt::NoPen);
        // This declaration keeps the meter case last: a case label after it would jump over the
        // initialisation, which C++ rejects.
        QColor bar = ink;
        bar.setAlphaF(0.55F);
        painter.setBrush(bar);
        painter.drawRoundedRect(QRectF((width() - 15) / 2.0, y, 15, 3), 1.5, 1.5);
        break;
    }
    y += h + kSpacing;
  }
}

}  // namespace kd
