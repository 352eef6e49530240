/*
 * Builds labelled rows and a slider that keeps no value of its own. A user's move travels from the
 * slider position through valueAt() to write_, and refresh() then reads the value back through
 * read_, so the handle and the text show what was really kept. A value changed elsewhere shows
 * only after another refresh().
 */
#include "decorations/views/DressUpRows.h"

#include "artwork/controls/ControlFonts.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace kd {

QWidget* labelledRow(const QString& label, QWidget* control, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* name = new QLabel(label, row);
  name->setFont(calloutFont(name->font()));
  QPalette secondary = name->palette();
  secondary.setColor(QPalette::WindowText, secondary.color(QPalette::PlaceholderText));
  name->setPalette(secondary);
  name->setFixedWidth(66);
  name->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  // Screen readers name a pop-up by its value; the label tells them which row it is.
  name->setBuddy(control);
  layout->addWidget(name);
  layout->addWidget(control, 1);
  return row;
}

ValueSlider::ValueSlider(Scale scale, const QString& accessibleName, std::function<double()> read,
                         std::function<void(double)> write, std::function<QString(double)> format, QWidget* parent)
    : QWidget(parent),
      scale_(scale),
      read_(std::move(read)),
      write_(std::move(write)),
      format_(std::move(format)),
      slider_(new QSlider(Qt::Horizontal, this)),
      value_(new QLabel(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  slider_->setRange(0, scale_.steps);
  slider_->setAccessibleName(accessibleName);
  layout->addWidget(slider_, 1);
  QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  digits.setPointSizeF(calloutFont(font()).pointSizeF());
  value_->setFont(digits);
  value_->setFixedWidth(42);
  value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(value_);
  connect(slider_, &QSlider::valueChanged, this, [this](int position) {
    write_(valueAt(position));
    refresh();
  });
  // Calls read_ and format_ straight away, so whatever they use must exist before the slider is
  // built.
  refresh();
}

// Linear from end to end: over 0 … 1 in 1000 steps, position 250 gives 0.25. `steps` must not be
// 0.
double ValueSlider::valueAt(int position) const {
  return scale_.minimum + (scale_.maximum - scale_.minimum) * position / scale_.steps;
}

void ValueSlider::refresh() {
  const double value = read_();
  const double span = scale_.maximum - scale_.minimum;
  // A value beyond the scale pins the handle to that end, while the text still shows the value
  // itself. An empty span or a value that is not finite puts the handle at the start. Over 2 … 6
  // in 100 steps, 3 gives a share of 0.25 and position 25.
  const double share = span > 0 && std::isfinite(value) ? std::clamp((value - scale_.minimum) / span, 0.0, 1.0) : 0;
  // Unblocked, setValue() would emit valueChanged and a mere refresh would write the rounded
  // position back through write_.
  const QSignalBlocker quiet(slider_);
  slider_->setValue(static_cast<int>(std::lround(share * scale_.steps)));
  value_->setText(format_(value));
}

QString ValueSlider::valueText() const { return value_->text(); }

}  // namespace kd
