/*
 * Stacks a caller's sample widget above its caption inside one checkable button. Both children let
 * mouse events through, so a press anywhere lands on the tile and runs the action. Painting reads
 * the checked state back through isSelected() and hands it to the shared plate painter.
 */
#include "editor/views/SampleTile.h"

#include "artwork/controls/ArtworkChoiceButton.h"
#include "artwork/controls/ControlFonts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kd {

namespace {
constexpr int kSpacing = 3;
constexpr double kCorner = 8;
}  // namespace

SampleTile::SampleTile(const QString& title, bool selected, std::function<void()> action, QWidget* sample,
                       QWidget* parent)
    : QAbstractButton(parent), sample_(sample), title_(new QLabel(title, this)) {
  // Checkable so that assistive technology reads the selected tile as such.
  setCheckable(true);
  setChecked(selected);
  setText(title);
  setAccessibleName(title);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  column->setSpacing(kSpacing);
  sample_->setParent(this);
  sample_->setFixedHeight(kSampleHeight);
  sample_->setAttribute(Qt::WA_TransparentForMouseEvents);
  column->addWidget(sample_);
  QFont caption = captionFont(font());
  caption.setWeight(QFont::Medium);
  title_->setFont(caption);
  title_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  title_->setWordWrap(true);
  // Measured from the finished caption font; changing the font afterwards would need a new height.
  title_->setFixedHeight(2 * QFontMetrics(caption).lineSpacing());
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  column->addWidget(title_);
  // Calling an empty std::function throws, so a tile without an action stays unconnected.
  if (action) connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void SampleTile::paintEvent(QPaintEvent*) { paintChoicePlate(*this, isSelected(), kCorner, 0.15F); }

}  // namespace kd
