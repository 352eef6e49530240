/*
 * Shows a title beside a swatch and lets the user edit the colour in a live panel. The well owns
 * the colour, and the swatch reads it by reference whenever it paints. A click opens the panel,
 * whose changes pass through opaqueSrgb() into setColor() and then out as picked(). Colours set by
 * the caller take the quiet path through setColor() alone.
 */
#include "artwork/controls/ColorWell.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>

namespace kd {

namespace {

// The well's swatch: a bordered rectangle of the colour inside a raised frame.
class WellSwatch : public QAbstractButton {
 public:
  explicit WellSwatch(const ColorWell& well, QWidget* parent) : QAbstractButton(parent), well_(well) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
  }
  QSize sizeHint() const override { return {44, 23}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(isDown() ? palette().color(QPalette::Mid) : palette().color(QPalette::Button));
    painter.drawRoundedRect(frame, 4, 4);
    painter.setPen(QPen(palette().color(QPalette::Dark), 1));
    painter.setBrush(well_.color());
    painter.drawRoundedRect(frame.adjusted(4, 4, -4, -4), 2, 2);
    if (hasFocus()) {
      painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), 3, 3);
    }
  }

 private:
  // Bound while the ColorWell is still under construction, before its color_ is initialised, so
  // the constructor must not read the colour.
  const ColorWell& well_;
};

}  // namespace

ColorWell::ColorWell(const QString& title, QWidget* parent)
    : QWidget(parent), label_(new QLabel(title, this)), swatch_(new WellSwatch(*this, this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  layout->addWidget(label_);
  layout->addWidget(swatch_);
  layout->addStretch();
  // A mnemonic in the title moves the focus to the swatch.
  label_->setBuddy(swatch_);
  swatch_->setAccessibleName(title);
  connect(swatch_, &QAbstractButton::clicked, this, &ColorWell::openPanel);
}

QString ColorWell::title() const { return label_->text(); }

void ColorWell::setTitle(const QString& title) {
  label_->setText(title);
  swatch_->setAccessibleName(title);
}

void ColorWell::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  swatch_->update();
}

// The panel outlives its closing, so its visibility decides whether it counts as open.
QColorDialog* ColorWell::panel() const { return panel_ && panel_->isVisible() ? panel_.data() : nullptr; }

std::optional<QColor> ColorWell::opaqueSrgb(const QColor& color) {
  QColor srgb = color.toRgb();
  if (!srgb.isValid()) return std::nullopt;
  srgb.setAlphaF(1);
  return srgb;
}

std::array<double, 3> ColorWell::components(const QColor& color) {
  // The 16-bit channels keep the fractions exact: 51 widens to 51 * 257 = 13107, and 13107 / 65535
  // is 0.2.
  const QRgba64 srgb = color.toRgb().rgba64();
  return {srgb.red() / 65535.0, srgb.green() / 65535.0, srgb.blue() / 65535.0};
}

void ColorWell::openPanel() {
  // Made at the first click and reused later, so the signal is connected only once.
  if (!panel_) {
    // Qt's own panel, so picking reports each colour at once on every desktop.
    panel_ = new QColorDialog(this);
    panel_->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    connect(panel_, &QColorDialog::currentColorChanged, this, [this](const QColor& color) {
      const std::optional<QColor> srgb = opaqueSrgb(color);
      if (!srgb) return;
      // Stored before the signal goes out, so a receiver that asks for color() gets the new value.
      setColor(*srgb);
      emit picked(*srgb);
    });
  }
  panel_->setWindowTitle(title());
  {
    // Without the blocker, loading the current colour into the panel would be reported as a colour
    // the user picked.
    const QSignalBlocker quiet(panel_);
    panel_->setCurrentColor(color_);
  }
  panel_->show();
  panel_->raise();
  panel_->activateWindow();
}

}  // namespace kd
