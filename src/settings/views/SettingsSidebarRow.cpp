/*
 * Paints one sidebar row by hand: a faint tint when checked, a gradient plate, the page's symbol
 * on it and the title beside it. The constructor takes the title from the page's raw value, and
 * sizeHint and paintEvent share the same constants, so a row of the hinted width has exactly
 * enough room for its title.
 */
#include "settings/views/SettingsSidebarRow.h"

#include <QPainter>
#include <QPainterPath>

namespace kd {

namespace {

constexpr int kPlateSide = 25;
constexpr int kInset = 9;
constexpr int kSpacing = 10;

// The page's symbol in white on a `side` square: drawn by the program, since the
// desktop's icon theme has no counterpart for most of them.
void drawSymbol(QPainter& painter, SettingsPage page, QRectF box) {
  const QPointF c = box.center();
  // The row passes a 12-pixel box (the 25-pixel plate less 6.5 on each side), so one unit is one
  // pixel there.
  const double u = box.width() / 12;  // the symbols are drawn on a 12-unit grid
  QLinearGradient fill(box.topLeft(), box.bottomLeft());
  fill.setColorAt(0, Qt::white);
  fill.setColorAt(1, QColor::fromRgbF(0.74, 0.74, 0.74));
  painter.setBrush(fill);
  painter.setPen(Qt::NoPen);
  QPainterPath path;
  switch (page) {
    case SettingsPage::general: {
      for (int tooth = 0; tooth < 8; ++tooth) {
        QTransform turn;
        turn.translate(c.x(), c.y());
        turn.rotate(tooth * 45);
        QPainterPath t;
        // Each tooth is drawn pointing up, from 6 to 3 units above the centre, then turned in
        // steps of 45 degrees. Its inner end lies within the 4.3-unit disc, so teeth and disc
        // join.
        t.addRect(QRectF(-1 * u, -6 * u, 2 * u, 3 * u));
        path |= turn.map(t);
      }
      path.addEllipse(c, 4.3 * u, 4.3 * u);
      // The hole is cut last; earlier, the disc would have filled it again.
      QPainterPath hole;
      hole.addEllipse(c, 1.8 * u, 1.8 * u);
      path = path.subtracted(hole);
      break;
    }
    case SettingsPage::appIcons:
      for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
          // The squares span -5 to -0.6 and 0.6 to 5 units, leaving a gap of 1.2 around the
          // centre.
          path.addRoundedRect(QRectF(c.x() + (column ? 0.6 : -5) * u, c.y() + (row ? 0.6 : -5) * u, 4.4 * u, 4.4 * u),
                              u, u);
        }
      }
      break;
    case SettingsPage::permissions:
      for (int finger = 0; finger < 4; ++finger) {
        // The comparison counts as 1 for the outer fingers, so they start 4 units above the centre
        // and the inner two start 5 above. All reach below the palm's upper edge at 1 unit above
        // the centre.
        path.addRoundedRect(
            QRectF(c.x() + (-4 + finger * 2.1) * u, c.y() - (5 - (finger == 0 || finger == 3)) * u, 1.7 * u, 6 * u),
            0.85 * u, 0.85 * u);
      }
      path.addRoundedRect(QRectF(c.x() - 4 * u, c.y() - 1 * u, 8.3 * u, 6 * u), 2.5 * u, 2.5 * u);
      break;
    case SettingsPage::updates:
      path.addRect(QRectF(c.x() - 0.8 * u, c.y() - 5 * u, 1.6 * u, 6 * u));
      path.moveTo(c.x() - 3.6 * u, c.y() - 0.2 * u);
      path.lineTo(c.x() + 3.6 * u, c.y() - 0.2 * u);
      path.lineTo(c.x(), c.y() + 3.4 * u);
      path.closeSubpath();
      path.addRect(QRectF(c.x() - 4.5 * u, c.y() + 4 * u, 9 * u, 1.4 * u));
      break;
    case SettingsPage::about:
      path.addEllipse(QPointF(c.x(), c.y() - 3.8 * u), 1.1 * u, 1.1 * u);
      path.addRoundedRect(QRectF(c.x() - 0.9 * u, c.y() - 1.6 * u, 1.8 * u, 6.4 * u), 0.6 * u, 0.6 * u);
      break;
  }
  painter.drawPath(path.simplified());
}

}  // namespace

SettingsSidebarRow::SettingsSidebarRow(SettingsPage page, QWidget* parent) : QAbstractButton(parent), page_(page) {
  setText(QString::fromUtf8(rawValue(page)));
  // Checked is the row's "selected" state for assistive technology.
  setCheckable(true);
  setFixedHeight(kHeight);
  setCursor(Qt::PointingHandCursor);
  QFont font = this->font();
  font.setWeight(QFont::Medium);
  setFont(font);
}

QSize SettingsSidebarRow::sizeHint() const {
  // 9 * 2 + 25 + 10 gives 53 pixels plus the width of the title.
  return {kInset * 2 + kPlateSide + kSpacing + fontMetrics().horizontalAdvance(text()), kHeight};
}

void SettingsSidebarRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (isChecked()) {
    // Taken from the text colour, so the tint suits light and dark palettes alike.
    QColor tint = palette().color(QPalette::WindowText);
    tint.setAlphaF(0.085f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawRoundedRect(QRectF(rect()), 9, 9);
  }
  const QRectF plate(kInset, (height() - kPlateSide) / 2.0, kPlateSide, kPlateSide);
  {
    // drawSymbol changes the brush and pen; the saved state keeps that from reaching the title.
    painter.save();
    QLinearGradient fill(plate.topLeft(), plate.bottomLeft());
    fill.setColorAt(0, QColor(0x6b, 0x6f, 0x7a));
    fill.setColorAt(1, QColor(0x3a, 0x3d, 0x45));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(plate, 6.5, 6.5);
    drawSymbol(painter, page_, plate.adjusted(6.5, 6.5, -6.5, -6.5));
    painter.restore();
  }
  painter.setPen(palette().color(QPalette::WindowText));
  // A QRectF's right() is its true edge, 9 + 25 = 34, so the title starts at 44 and is width() -
  // 53 wide, matching sizeHint.
  const QRectF title(plate.right() + kSpacing, 0, width() - plate.right() - kSpacing - kInset, height());
  painter.drawText(title, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

}  // namespace kd
