/*
 * Both widgets keep their full text and cut it on demand to the current width, so no shortened
 * copy can go stale after a resize. Painting and the tooltip check both go through shownText(),
 * which makes the tooltip appear just when the painted text is cut. The button also has to convert
 * between its label, with mnemonic ampersands, and the text a reader sees.
 */
#include "artwork/controls/ElidedText.h"

#include "artwork/controls/LabelText.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>

#include <algorithm>

namespace kd {

namespace {

// Shows the whole text as the tooltip while `shown` is cut short; a tooltip set by hand
// goes first.
bool showWholeText(QWidget& widget, QEvent* event, const QString& whole, const QString& shown) {
  // False passes the event on to the base class, which shows a tooltip set by hand.
  if (event->type() != QEvent::ToolTip || !widget.toolTip().isEmpty()) return false;
  const auto* help = static_cast<QHelpEvent*>(event);
  if (shown == whole) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(help->globalPos(), whole, &widget);
  }
  return true;
}

}  // namespace

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
}

// A least width of zero lets a layout squeeze the label below its text; the height stays the base
// class's.
QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QString ElidedLabel::shownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

bool ElidedLabel::event(QEvent* event) {
  return showWholeText(*this, event, text(), shownText()) || QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(), shownText(),
                        foregroundRole());
}

ElidedButton::ElidedButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

int ElidedButton::chromeWidth() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  // Content of zero width makes the style's answer the width it adds around a label.
  const QSize text(0, fontMetrics().height());
  return style()->sizeFromContents(QStyle::CT_PushButton, &option, text, this).width();
}

QSize ElidedButton::minimumSizeHint() const {
  const QSize hint = QPushButton::minimumSizeHint();
  const int ellipsis = fontMetrics().horizontalAdvance(QStringLiteral("\u2026"));
  // A very short label may need less than an ellipsis, so the smaller width wins.
  return {std::min(hint.width(), chromeWidth() + ellipsis), hint.height()};
}

QString ElidedButton::shownText() const {
  // Measures and cuts the visible text, since a cut in the raw label could split a doubled
  // ampersand. "A && B" is measured as "A & B"; cut to "A &…", it becomes the label "A &&…". A
  // label that fits is returned untouched and keeps its mnemonic, which a cut one loses.
  const QString whole = shownLabel(text());
  const QString shown = fontMetrics().elidedText(whole, Qt::ElideRight, width() - chromeWidth());
  return shown == whole ? text() : labelText(shown);
}

bool ElidedButton::event(QEvent* event) {
  return showWholeText(*this, event, shownLabel(text()), shownLabel(shownText())) || QPushButton::event(event);
}

void ElidedButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text = shownText();
  style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
}

}  // namespace kd
