// The grouped form the settings pages are laid out in: titled sections of
// rows, the secondary texts in the callout style, the whole scrolling.
#pragma once

#include <QMargins>
#include <QString>

class QGroupBox;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace kd {

// A scrolling form inside `page` with the given margins and spacing, its content kept at
// the top; returns the layout that takes its sections.
QVBoxLayout* addScrollingForm(QWidget* page, QMargins margins = {20, 4, 20, 20}, int spacing = 14);
// A titled section appended to `form`; returns the layout of its rows.
QVBoxLayout* addSection(QVBoxLayout* form, const QString& title);
// A wrapping explanatory text in the callout font, secondary style.
QLabel* calloutText(const QString& text);

}  // namespace kd
