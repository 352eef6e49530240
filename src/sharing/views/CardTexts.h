// The text styles of the card editor's headings and messages.
#pragma once

#include "artwork/controls/ControlFonts.h"

#include <QLabel>

namespace kd::sharing {

// The title-2 style, a third above the body size.
inline QFont titleFont(const QFont& base, QFont::Weight weight) {
  QFont font = scaledFont(base, 17.0 / 13.0);
  font.setWeight(weight);
  return font;
}

inline QLabel* titleLabel(const QString& text, QFont::Weight weight, QWidget* parent = nullptr) {
  auto* label = new QLabel(text, parent);
  label->setFont(titleFont(label->font(), weight));
  return label;
}

// An export's failure: caption text in red.
inline QLabel* errorLabel(QWidget* parent = nullptr) {
  auto* label = new QLabel(parent);
  label->setFont(captionFont(label->font()));
  label->setStyleSheet("color: #e0443e;");
  label->setWordWrap(true);
  return label;
}

}  // namespace kd::sharing
