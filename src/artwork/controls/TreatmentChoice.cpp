/*
 * A checkable button that paints itself as a plate with a preview and a title. A click emits
 * clicked() but leaves the checked state alone, since nextCheckState() is empty; the owner answers
 * the click and calls setSelected(). Measuring and painting share titleHeight() and the same
 * constants, so the title fits the height that the layout was told.
 */
#include "artwork/controls/TreatmentChoice.h"

#include "artwork/controls/ControlFonts.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace kd {

namespace {

// A pleasant width for a tile when nothing else decides it.
constexpr int kNaturalWidth = 72;

// The plate's fill and stroke opacities.
constexpr double kSelectedFill = 0.14;
constexpr double kPlainFill = 0.055;

QFont titleFont(const QFont& base) {
  QFont font = captionFont(base);
  font.setWeight(QFont::Medium);
  return font;
}

}  // namespace

TreatmentChoice::TreatmentChoice(const QString& title, QWidget* parent) : QAbstractButton(parent) {
  setText(title);
  setAccessibleName(title);
  setCheckable(true);
  setFont(titleFont(font()));
  setCursor(Qt::PointingHandCursor);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The title may wrap, so the parent layout has to ask heightForWidth() for the fixed height.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void TreatmentChoice::setPreview(const QImage& preview) {
  preview_ = preview;
  update();
}

TreatmentChoice::Layout TreatmentChoice::layout(double width, double titleHeight) {
  const QRectF preview((width - previewSide) / 2, padding, previewSide, previewSide);
  // QRectF::bottom() is the top plus the height, without QRect's pixel less: the preview ends at 6
  // + 56 = 62 and the title starts at 66.
  const QRectF title(0, preview.bottom() + gap, width, titleHeight);
  return {preview, title};
}

int TreatmentChoice::titleHeight(int width) const {
  const QFontMetrics metrics(font());
  // The rectangle is far taller than a title needs, so the width alone decides the wrapping; it is
  // kept at 1 or more for a tile without width.
  const int wrapped = metrics.boundingRect(QRect(0, 0, std::max(width, 1), 10'000), Qt::TextWordWrap, text()).height();
  return std::min(wrapped, metrics.lineSpacing() * titleLines);
}

int TreatmentChoice::heightForWidth(int width) const {
  return padding + previewSide + gap + titleHeight(width) + padding;
}

QSize TreatmentChoice::sizeHint() const { return {kNaturalWidth, heightForWidth(kNaturalWidth)}; }

// The small width lets a row of tiles shrink below the natural width.
QSize TreatmentChoice::minimumSizeHint() const { return {10, heightForWidth(kNaturalWidth)}; }

void TreatmentChoice::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF plate = QRectF(rect());
  QColor accent = palette().color(QPalette::Highlight);
  QColor fill = isSelected() ? accent : palette().color(QPalette::WindowText);
  fill.setAlphaF(static_cast<float>(isSelected() ? kSelectedFill : kPlainFill));
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(plate, radius, radius);
  if (isSelected()) {
    painter.setPen(QPen(accent, 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen is centred on its path, so half a pixel of inset keeps the whole stroke
    // inside the widget. The radius shrinks by as much to stay concentric with the plate.
    painter.drawRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
  }

  const Layout places = layout(width(), titleHeight(width()));
  if (!preview_.isNull()) {
    // Scaled to fit the frame, keeping its proportions.
    const QSizeF size = QSizeF(preview_.size()).scaled(places.preview.size(), Qt::KeepAspectRatio);
    // Centred both ways: a 200 × 100 preview becomes 56 × 28, with 14 pixels clear above and
    // below.
    const QRectF target(places.preview.center() - QPointF(size.width() / 2, size.height() / 2), size);
    painter.drawImage(target, preview_);
  }
  // Lines past the second are cut off.
  painter.setClipRect(places.title);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(places.title, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
}

}  // namespace kd
