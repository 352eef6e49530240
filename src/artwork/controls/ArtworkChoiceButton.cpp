/*
 * Builds a clickable tile with a glyph frame over a caption and paints the plate behind both. The
 * caller's active flag is kept as the button's checked state, and painting reads it back through
 * isActive(), so the tint and what assistive technology reports come from one value. Both children
 * let the mouse through, so a press on either reaches the button and runs the given action.
 */
#include "artwork/controls/ArtworkChoiceButton.h"

#include "artwork/controls/ControlFonts.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kd {

namespace {
constexpr int kGlyphSide = 24;
constexpr int kSpacing = 4;
constexpr int kMargin = 6;
constexpr double kCorner = 7;
}  // namespace

ArtworkChoiceButton::ArtworkChoiceButton(const QString& title, bool active, std::function<void()> action,
                                         QWidget* glyph, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph), title_(new QLabel(title, this)) {
  // Checkable so that assistive technology reads the active tile as the selected one.
  setCheckable(true);
  // Has to follow setCheckable: Qt ignores setChecked on a button that is not checkable.
  setChecked(active);
  setText(title);
  setAccessibleName(title);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(2, kMargin, 2, kMargin);
  column->setSpacing(kSpacing);
  if (glyph_ != nullptr) {
    glyph_->setParent(this);
    glyph_->setFixedSize(kGlyphSide, kGlyphSide);
    glyph_->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(glyph_, 0, Qt::AlignHCenter);
  } else {
    // Keeps the glyph's height free, so this caption lines up with those of tiles that have one.
    column->addSpacing(kGlyphSide);
  }
  QFont caption = captionFont(font());
  caption.setWeight(QFont::Medium);
  title_->setFont(caption);
  title_->setAlignment(Qt::AlignCenter);
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  column->addWidget(title_);
  if (action) connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QSize ArtworkChoiceButton::sizeHint() const {
  const QSize label = title_->sizeHint();
  // A label of 50 by 13 gives 62 by 53: 50 + 12 across, and 12 + 24 + 4 + 13 down.
  return {std::max(kGlyphSide, label.width()) + 12, kMargin * 2 + kGlyphSide + kSpacing + label.height()};
}

void paintChoicePlate(QWidget& tile, bool selected, double corner, float selectedOpacity) {
  QPainter painter(&tile);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = tile.palette().color(selected ? QPalette::Highlight : QPalette::WindowText);
  fill.setAlphaF(selected ? selectedOpacity : 0.05F);
  // The half-pixel inset puts the 1-pixel border wholly inside the tile.
  const QRectF plate = QRectF(tile.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(selected ? QPen(tile.palette().color(QPalette::Highlight), 1) : QPen(Qt::NoPen));
  painter.setBrush(fill);
  painter.drawRoundedRect(plate, corner, corner);
}

void ArtworkChoiceButton::paintEvent(QPaintEvent*) { paintChoicePlate(*this, isActive(), kCorner, 0.2F); }

}  // namespace kd
