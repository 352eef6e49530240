// The grouped form the General and Updates pages are laid out in: titled sections of
// rows, the secondary texts in the callout style, the whole scrolling.
#pragma once

#include <QString>

class QGroupBox;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace kd {

// A scrolling form inside `page`; returns the layout that takes its sections.
QVBoxLayout* addScrollingForm(QWidget* page);
// A titled section appended to `form`; returns the layout of its rows.
QVBoxLayout* addSection(QVBoxLayout* form, const QString& title);
// A wrapping explanatory text in the callout font, secondary style.
QLabel* calloutText(const QString& text);

}  // namespace kd
