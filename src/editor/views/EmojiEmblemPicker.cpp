/*
 * Builds a panel in which an emoji can be clicked from a grid or typed into a field. Both routes
 * meet in emojiPng(), and its bytes go to the callback only when they are not empty, so text
 * without a picture changes nothing. The picker keeps no record of what was chosen.
 */
#include "editor/views/EmojiEmblemPicker.h"

#include "artwork/controls/ControlFonts.h"
#include "editor/InspectorChoices.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kd {

EmojiEmblemPicker::EmojiEmblemPicker(std::function<void(const QByteArray&)> choose, QWidget* parent)
    : QFrame(parent), choose_(std::move(choose)), field_(new QLineEdit(this)), use_(new QPushButton("Use", this)) {
  setFixedWidth(264);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 14, 14, 14);
  column->setSpacing(10);
  auto* heading = new QLabel("Choose an emoji", this);
  heading->setFont(headlineFont(heading->font()));
  column->addWidget(heading);
  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(5);
  QFont emojiFont("Noto Color Emoji");
  emojiFont.setPointSize(17);
  int index = 0;
  for (const char* suggestion : emojiSuggestions()) {
    const QString emoji = QString::fromUtf8(suggestion);
    auto* button = new QToolButton(this);
    button->setText(emoji);
    button->setFont(emojiFont);
    button->setAutoRaise(true);
    button->setFixedSize(32, 32);
    button->setAccessibleName(emoji);
    // The emoji is captured by value because the loop's string is gone by the time of a click.
    connect(button, &QToolButton::clicked, this, [this, emoji] {
      const QByteArray png = emojiPng(emoji);
      if (!png.isEmpty()) choose_(png);
    });
    // Six to a row: index 7 lands in row 1, column 1.
    grid->addWidget(button, index / 6, index % 6);
    ++index;
  }
  column->addLayout(grid);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  column->addWidget(line);
  auto* paste = new QHBoxLayout;
  field_->setPlaceholderText("Paste an emoji");
  field_->setAccessibleName("Paste an emoji");
  paste->addWidget(field_, 1);
  paste->addWidget(use_);
  column->addLayout(paste);
  auto* more = new QPushButton("More emoji…", this);
  column->addWidget(more, 0, Qt::AlignLeft);

  // Checks the text on each edit, so Use is enabled only while emblemEmoji() finds an emoji in it.
  const auto enableUse = [this] { use_->setEnabled(emblemEmoji(field_->text()).has_value()); };
  connect(field_, &QLineEdit::textChanged, this, enableUse);
  connect(field_, &QLineEdit::returnPressed, this, &EmojiEmblemPicker::use);
  connect(use_, &QPushButton::clicked, this, &EmojiEmblemPicker::use);
  // There is no system character palette to open here; the field takes the desktop's
  // own emoji input.
  connect(more, &QPushButton::clicked, this, [this] { field_->setFocus(Qt::OtherFocusReason); });
  // No textChanged has fired yet, so the first state is set by hand.
  enableUse();
}

// Return reaches this even while Use is disabled, hence the check for an empty result.
void EmojiEmblemPicker::use() {
  const QByteArray png = emojiPng(field_->text());
  if (!png.isEmpty()) choose_(png);
}

}  // namespace kd
