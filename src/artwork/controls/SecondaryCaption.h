// The small explanatory text under a control: the caption font in the secondary
// (dimmed) text colour, wrapping to its width.
#pragma once

#include "artwork/controls/ControlFonts.h"

#include <QLabel>

namespace kd {

inline QLabel* secondaryCaption(const QString& text, QWidget* parent = nullptr) {
  auto* label = new QLabel(text, parent);
  label->setFont(captionFont(label->font()));
  label->setForegroundRole(QPalette::PlaceholderText);
  label->setWordWrap(true);
  return label;
}

}  // namespace kd
