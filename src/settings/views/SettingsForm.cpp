/*
 * Builds the scrolling form and its sections. addScrollingForm ends the layout with a stretch, and
 * addSection relies on it by inserting just before the last item, so that stretch must stay last.
 */
#include "settings/views/SettingsForm.h"

#include "artwork/controls/ScrollWheelGuard.h"

#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kd {

QVBoxLayout* addScrollingForm(QWidget* page, QMargins margins, int spacing) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  // Lets the content take the viewport's width, so wrapping texts reflow with the window.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  guardScrollWheel(scroll);
  outer->addWidget(scroll);
  auto* content = new QWidget;
  auto* form = new QVBoxLayout(content);
  form->setContentsMargins(margins);
  form->setSpacing(spacing);
  form->addStretch();
  // The content must have its layout before it is handed to the scroll area, or it would not show.
  scroll->setWidget(content);
  return form;
}

QVBoxLayout* addSection(QVBoxLayout* form, const QString& title) {
  auto* section = new QGroupBox(title);
  auto* rows = new QVBoxLayout(section);
  rows->setSpacing(8);
  // Sections go above the stretch that keeps them at the top.
  form->insertWidget(form->count() - 1, section);
  return rows;
}

QLabel* calloutText(const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  QFont font = label->font();
  // Scales with the user's font: 13 points become 12.
  font.setPointSizeF(font.pointSizeF() * 12.0 / 13.0);
  label->setFont(font);
  label->setForegroundRole(QPalette::PlaceholderText);
  return label;
}

}  // namespace kd
