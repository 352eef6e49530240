/*
 * Edits a paint through its binding without keeping a working copy in the picker. A control's
 * handler reads the current paint, changes one part and passes the result to write(), which stores
 * it and calls refresh() to reload the controls from the binding. The same fields are built either
 * directly in the widget or inside a popup frame that the swatch opens. The event filter watches
 * that popup, so that `open_` follows it however it closes.
 */
#include "artwork/controls/PaintPicker.h"

#include "artwork/controls/ColorWell.h"
#include "artwork/controls/ControlFonts.h"
#include "artwork/controls/SegmentedPicker.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace kd {

namespace {

constexpr QSize kSwatchSize{39, 18};
constexpr double kSwatchRadius = 5;
constexpr int kFieldSpacing = 8;
constexpr int kPopoverSpacing = 12;
constexpr int kPopoverInset = 14;
constexpr int kPopoverWidth = 230;

// The values double as segment indexes, so their order must match the "Solid", "Gradient" labels
// given to the segmented picker.
enum FillChoice { solid, gradient };

// The paint as a small rounded swatch along the paint's direction.
class PaintSwatch : public QAbstractButton {
 public:
  explicit PaintSwatch(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(kSwatchSize);
    setCursor(Qt::PointingHandCursor);
  }
  QSize sizeHint() const override { return kSwatchSize; }
  void setPaint(const AnimationTint& paint) {
    paint_ = paint;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    // Unit points count y from the top, as the widget does.
    const auto [from, to] = units(paint_.direction());
    // Unit points scale by width and height separately, so (1, 1) lands on the swatch's far
    // corner, (39, 18).
    QLinearGradient fill(box.left() + from.x() * box.width(), box.top() + from.y() * box.height(),
                         box.left() + to.x() * box.width(), box.top() + to.y() * box.height());
    const auto colors = paint_.colors();
    fill.setColorAt(0, colors[0]);
    fill.setColorAt(1, colors[1]);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, kSwatchRadius, kSwatchRadius);
    QColor border = palette().color(QPalette::PlaceholderText);
    border.setAlphaF(0.6f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel inwards, the one-pixel border falls wholly inside the box; the radius drops to
    // 4.5 to match.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kSwatchRadius - 0.5, kSwatchRadius - 0.5);
  }

 private:
  AnimationTint paint_;
};

// Replaces the three start components and leaves the end colour and direction as they are. The
// picked colour's alpha is not carried over.
void setStart(AnimationTint& paint, const QColor& color) {
  const auto [red, green, blue] = ColorWell::components(color);
  paint.red = red;
  paint.green = green;
  paint.blue = blue;
}

}  // namespace

PaintPicker::PaintPicker(const QString& title, Binding<AnimationTint> paint, bool inlineFields, QWidget* parent)
    : QWidget(parent), title_(title), paint_(std::move(paint)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (inlineFields) {
    layout->addWidget(makeFields());
  } else {
    swatch_ = new PaintSwatch(this);
    swatch_->setAccessibleName(title_);
    swatch_->setToolTip(title_);
    layout->addWidget(swatch_);
    connect(swatch_, &QAbstractButton::clicked, this, &PaintPicker::toggleOpen);

    // The popup is a window of its own but still a child of the picker, so it is destroyed with
    // it.
    popover_ = new QFrame(this, Qt::Popup);
    popover_->setFrameShape(QFrame::StyledPanel);
    // A press on the swatch while open only closes the popover, as it does everywhere else.
    popover_->setAttribute(Qt::WA_NoMouseReplay);
    popover_->setFixedWidth(kPopoverWidth);
    popover_->installEventFilter(this);
    auto* content = new QVBoxLayout(popover_);
    content->setContentsMargins(kPopoverInset, kPopoverInset, kPopoverInset, kPopoverInset);
    content->setSpacing(kPopoverSpacing);
    auto* heading = new QLabel(title_, popover_);
    heading->setFont(headlineFont(heading->font()));
    content->addWidget(heading);
    content->addWidget(makeFields());
  }
  // Must come after makeFields() and the swatch, because refresh() uses the field pointers without
  // checking them.
  refresh();
}

QWidget* PaintPicker::makeFields() {
  // The picker is just the first parent; adding the result to the popover's layout moves it into
  // the popover.
  auto* fields = new QWidget(this);
  auto* stack = new QVBoxLayout(fields);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(kFieldSpacing);

  fill_ = new SegmentedPicker(
      {"Solid", "Gradient"}, "Fill", [this](int index) { chooseFill(index == gradient); }, fields,
      SegmentedPicker::Look::pushButtons);
  stack->addWidget(fill_, 0, Qt::AlignLeading);

  start_ = new ColorWell("Color", fields);
  connect(start_, &ColorWell::picked, this, [this](const QColor& color) {
    // Read at the moment of the pick, so the edit builds on the bound paint as it is then,
    // including changes made elsewhere.
    AnimationTint paint = paint_.get();
    setStart(paint, color);
    write(paint);
  });
  stack->addWidget(start_);

  end_ = new ColorWell("End", fields);
  connect(end_, &ColorWell::picked, this, [this](const QColor& color) {
    AnimationTint paint = paint_.get();
    const auto [red, green, blue] = ColorWell::components(color);
    paint.end = GradientStop{red, green, blue};
    write(paint);
  });
  stack->addWidget(end_);

  directionRow_ = new QWidget(fields);
  auto* row = new QHBoxLayout(directionRow_);
  row->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel("Direction", directionRow_);
  direction_ = new QComboBox(directionRow_);
  for (GradientDirection d : allCases<GradientDirection>()) direction_->addItem(QString::fromUtf8(rawValue(d)));
  label->setBuddy(direction_);
  direction_->setAccessibleName("Direction");
  row->addWidget(label);
  row->addWidget(direction_);
  row->addStretch();
  // `activated` reports a user's choice and not an index set by code, so refresh() cannot cause a
  // write here. The index fits allCases() because the items were added in that order.
  connect(direction_, &QComboBox::activated, this, [this](int index) {
    AnimationTint paint = paint_.get();
    paint.gradientDirection = allCases<GradientDirection>()[static_cast<std::size_t>(index)];
    write(paint);
  });
  stack->addWidget(directionRow_);
  return fields;
}

GradientStop PaintPicker::contrastingEnd(const AnimationTint& paint) {
  // Components are judged separately: above 0.5 gets the low value, anything else the high one. A
  // start of (0.9, 0.2, 0.5) gives (0.18, 0.82, 0.98).
  return {paint.red > 0.5 ? 0.18 : 0.88, paint.green > 0.5 ? 0.35 : 0.82, paint.blue > 0.5 ? 0.65 : 0.98};
}

void PaintPicker::chooseFill(bool gradient) {
  AnimationTint paint = paint_.get();
  // Pressing the fill already in use stops here; going on would replace an end colour the user had
  // edited with a computed one.
  if (paint.end.has_value() == gradient) return;
  if (gradient) {
    paint.end = contrastingEnd(paint);
  } else {
    // The end colour is dropped, not remembered, while the direction stays in the paint for the
    // next gradient.
    paint.end.reset();
  }
  write(paint);
}

void PaintPicker::write(const AnimationTint& paint) {
  // The binding is set first because refresh() reads it back, so the controls show what the owner
  // now holds.
  paint_.set(paint);
  refresh();
}

void PaintPicker::refresh() {
  const AnimationTint paint = paint_.get();
  const bool gradient = paint.end.has_value();
  // The local bool hides the enumerator of the same name, hence the qualified
  // FillChoice::gradient.
  fill_->setCurrent(gradient ? FillChoice::gradient : solid);
  start_->setTitle(gradient ? "Start" : "Color");
  start_->setColor(paint.color());
  // Taken from colors() because `end` is empty for a solid paint; the well is kept up to date even
  // while hidden.
  end_->setColor(paint.colors()[1]);
  end_->setVisible(gradient);
  directionRow_->setVisible(gradient);
  {
    // Moving the index here mirrors the paint and is no edit, so the combo box is kept from
    // signalling it.
    const QSignalBlocker quiet(direction_);
    const auto cases = allCases<GradientDirection>();
    // Uses direction(), which yields a value even when the paint stores none, so the box can show
    // a default without writing it.
    direction_->setCurrentIndex(
        static_cast<int>(std::find(cases.begin(), cases.end(), paint.direction()) - cases.begin()));
  }
  if (swatch_) static_cast<PaintSwatch*>(swatch_)->setPaint(paint);
  // Showing or hiding the end and direction rows changes the height needed. A closed popover is
  // left alone, as toggleOpen() sizes it before showing.
  if (popover_ && popover_->isVisible()) popover_->adjustSize();
}

bool PaintPicker::eventFilter(QObject* watched, QEvent* event) {
  // However the popover closes (Escape, a click elsewhere, the swatch), it is no longer open.
  if (watched == popover_ && event->type() == QEvent::Hide) open_ = false;
  // The filter only observes; the event still reaches the popover.
  return QWidget::eventFilter(watched, event);
}

void PaintPicker::toggleOpen() {
  if (open_) {
    // `open_` is cleared by the event filter when the hide event arrives, not here.
    popover_->hide();
    return;
  }
  open_ = true;
  popover_->adjustSize();
  // Places the popover in screen coordinates, 4 below the swatch's bottom edge and aligned with
  // its left one.
  popover_->move(swatch_->mapToGlobal(QPoint(0, swatch_->height() + 4)));
  popover_->show();
}

}  // namespace kd
