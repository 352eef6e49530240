/*
 * Builds a collapsible row from a painted header and a clipping fold, and takes the fold between
 * closed and open at once or over spring frames. Both ways go through switchTo(), which makes the
 * controls for an opening and cancels pending frames, and then showFraction(), which hands one
 * fraction to the chevron, the fold and the plate behind them. A press on the header is only
 * signalled, so the row's owner decides what it does. The header and fold are kept under
 * base-class pointers and cast back, which holds because the constructor makes exactly those
 * types.
 */
#include "editor/views/InspectorRow.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kd {

namespace {

// The spring: response 0.2 s, damping fraction 1, so it settles without overshoot.
constexpr double kSpringRate = 2 * std::numbers::pi / 0.2;
// Both the delay handed to `wait` and the time step of the formula in step(), so a late frame
// slows the motion instead of making it jump.
constexpr double kFrameSeconds = 1.0 / 60;
// Closer than this to its end, in fractions and fractions a second, the spring has settled.
constexpr double kSettledGap = 1e-3;
// Both limits have to hold. Opening from rest, the gap passes its limit first and the speed ends
// the run on the 20th frame, a third of a second in, with about 0.0003 left to go.
constexpr double kSettledSpeed = 1e-2;

// The part of a row's controls that has unfolded: the controls keep their full height
// inside and show from the top, so nothing is squeezed while the row opens or closes.
class Fold : public QWidget {
 public:
  // The fixed vertical policy makes a layout keep to the fold's own height, which follows the
  // fraction.
  explicit Fold(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); }

  // Null takes the controls out. No layout surrounds the body inside the fold, so place() has to
  // size it.
  void setBody(QWidget* body) {
    body_ = body;
    place();
    updateGeometry();
  }
  // The body isn't placed again: its geometry doesn't depend on the fraction, which only moves the
  // edge that cuts it off.
  void setFraction(double fraction) {
    fraction_ = fraction;
    updateGeometry();
  }

  QSize sizeHint() const override {
    if (body_ == nullptr) return {0, 0};
    return {body_->sizeHint().width(), shownHeight(fullHeight(width()))};
  }
  // The same height as the hint, so a tight column can't press the fold below the part that should
  // show.
  QSize minimumSizeHint() const override {
    if (body_ == nullptr) return {0, 0};
    return {body_->minimumSizeHint().width(), sizeHint().height()};
  }
  bool hasHeightForWidth() const override { return body_ != nullptr && body_->hasHeightForWidth(); }
  int heightForWidth(int width) const override { return shownHeight(fullHeight(width)); }

 protected:
  bool event(QEvent* event) override {
    // The controls changed their size: the fold follows.
    if (event->type() == QEvent::LayoutRequest) {
      // Qt posts this event to a parent without a layout when a visible child's size hints change.
      place();
      updateGeometry();
    }
    return QWidget::event(event);
  }
  // A new width can change the height of controls that wrap.
  void resizeEvent(QResizeEvent*) override { place(); }

 private:
  // The controls' minimum wins over a smaller wish: 120 wanted with a minimum of 150 gives 150.
  int fullHeight(int width) const {
    if (body_ == nullptr) return 0;
    const int wanted = body_->hasHeightForWidth() ? body_->heightForWidth(width) : body_->sizeHint().height();
    return std::max(wanted, body_->minimumSizeHint().height());
  }
  // Rounded to whole pixels: controls 300 high show 29 at a fraction of 0.097.
  int shownHeight(int full) const { return static_cast<int>(std::lround(fraction_ * full)); }
  void place() {
    if (body_ != nullptr) body_->setGeometry(0, 0, width(), fullHeight(width()));
  }

  QWidget* body_ = nullptr;
  double fraction_ = 0;
};

// The row's header: chevron, semibold title, and the summary truncated in the middle.
class RowHeader : public QAbstractButton {
 public:
  RowHeader(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setAccessibleName(title);
    setFixedHeight(35);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

  // The row writes these fields directly and has to call update() afterwards, since a plain field
  // repaints nothing.
  QString summary;
  std::optional<ControlSymbol> symbol;
  bool open = false;
  // How far the chevron has turned towards open, 0 to 1.
  double turn = 0;

  QSize sizeHint() const override { return {200, 35}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    constexpr int kPad = 10;
    constexpr int kChevron = 9;
    painter.save();
    // With the origin at the chevron's middle it turns in place, from pointing right at 0 to
    // pointing down at 1.
    painter.translate(kPad + kChevron / 2.0, height() / 2.0);
    painter.rotate(90 * turn);
    painter.drawPixmap(QPointF(-kChevron / 2.0, -kChevron / 2.0),
                       symbolPixmap(ControlSymbol::chevronRight, secondary, kChevron, devicePixelRatioF()));
    painter.restore();
    constexpr int kSymbol = 18;
    const int symbolLeft = kPad + kChevron + 9;
    if (symbol) {
      const QColor ink = open ? palette().color(QPalette::Highlight) : secondary;
      constexpr int kGlyph = 14;
      painter.drawPixmap(QPointF(symbolLeft + (kSymbol - kGlyph) / 2.0, (height() - kGlyph) / 2.0),
                         symbolPixmap(*symbol, ink, kGlyph, devicePixelRatioF()));
    }
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    painter.setFont(bold);
    painter.setPen(palette().color(QPalette::WindowText));
    const int titleLeft = symbolLeft + kSymbol + 9;
    // The title keeps its full semibold width and the summary gets the rest: in a row 300 wide, a
    // title of 80 starts at 55 and leaves 149 for the summary.
    const int titleWidth = QFontMetrics(bold).horizontalAdvance(text());
    painter.drawText(QRect(titleLeft, 0, titleWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    painter.setFont(font());
    painter.setPen(secondary);
    const int summaryLeft = titleLeft + titleWidth + 6;
    const QRect summaryBox(summaryLeft, 0, width() - kPad - summaryLeft, height());
    painter.drawText(summaryBox, Qt::AlignVCenter | Qt::AlignRight,
                     fontMetrics().elidedText(summary, Qt::ElideMiddle, summaryBox.width()));
  }
};

}  // namespace

InspectorRow::InspectorRow(const QString& title, BodyFactory makeBody, QWidget* parent)
    : QWidget(parent),
      title_(title),
      makeBody_(std::move(makeBody)),
      header_(new RowHeader(title, this)),
      fold_(new Fold(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(header_);
  layout->addWidget(fold_);
  fold_->hide();
  header_->setAccessibleDescription("Collapsed");
  connect(header_, &QAbstractButton::clicked, this, &InspectorRow::headerPressed);
}

// Existing controls are kept. A factory that returns null leaves body_ null and is asked again at
// the next opening.
void InspectorRow::makeBody() {
  if (body_ != nullptr || !makeBody_) return;
  body_ = makeBody_(fold_);
  // As a layout would: controls made inside a shown fold show unless hidden on purpose.
  if (body_ != nullptr && !body_->testAttribute(Qt::WA_WState_ExplicitShowHide)) body_->show();
  static_cast<Fold*>(fold_)->setBody(body_);
}

// Has to run before showFraction(), which shows the fold only if the controls exist and repaints
// the header in its new state. The new run number makes frames of an earlier spring return without
// effect.
void InspectorRow::switchTo(bool open) {
  ++springRun_;
  open_ = open;
  static_cast<RowHeader*>(header_)->open = open;
  header_->setAccessibleDescription(open ? "Expanded" : "Collapsed");
  if (open) makeBody();
}

void InspectorRow::setOpen(bool open) {
  if (open == open_) return;
  switchTo(open);
  // Drops the speed of a cancelled spring, which the next animateOpen() would otherwise start
  // with.
  speed_ = 0;
  showFraction(open ? 1 : 0);
}

void InspectorRow::animateOpen(bool open, const Wait& wait) {
  if (open == open_) return;
  // The spring starts where the row is, with the speed it has.
  switchTo(open);
  // The fraction stays as it is; the call repaints the header and settles whether the fold shows.
  showFraction(shown_);
  step(wait, springRun_);
}

// The weak pointer lets a frame arrive after the row is deleted, and `wait` is copied because the
// frames outlast the caller's reference.
void InspectorRow::step(const Wait& wait, int run) {
  wait(kFrameSeconds, [row = QPointer(this), wait, run] {
    if (row == nullptr || row->springRun_ != run) return;
    // One frame of the critically damped spring, solved exactly from its state now.
    const double target = row->open_ ? 1 : 0;
    // Opening from rest, the gap is -1 and `rise` -31.4, so `left` becomes -0.903: the first frame
    // shows 0.097 of the controls, moving at 9.7 a second.
    const double gap = row->shown_ - target;
    const double rise = row->speed_ + kSpringRate * gap;
    const double decay = std::exp(-kSpringRate * kFrameSeconds);
    const double left = (gap + rise * kFrameSeconds) * decay;
    row->speed_ = (rise - kSpringRate * (gap + rise * kFrameSeconds)) * decay;
    if (std::abs(left) < kSettledGap && std::abs(row->speed_) < kSettledSpeed) {
      row->speed_ = 0;
      row->showFraction(target);
      return;
    }
    row->showFraction(target + left);
    row->step(wait, run);
  });
}

void InspectorRow::showFraction(double fraction) {
  shown_ = std::clamp(fraction, 0.0, 1.0);
  static_cast<RowHeader*>(header_)->turn = shown_;
  static_cast<Fold*>(fold_)->setFraction(shown_);
  fold_->setVisible(shown_ > 0 && body_ != nullptr);
  header_->update();
  update();
}

// The fold's own pointer has to be cleared as well, before it measures the controls again. An open
// row gets new controls at the fraction it shows, while one still closing loses them and hides its
// fold.
void InspectorRow::dropBody() {
  if (body_ == nullptr) return;
  delete body_;
  body_ = nullptr;
  static_cast<Fold*>(fold_)->setBody(nullptr);
  if (open_) makeBody();
  fold_->setVisible(shown_ > 0 && body_ != nullptr);
}

void InspectorRow::setSummary(const QString& summary) {
  if (summary == summary_) return;
  summary_ = summary;
  static_cast<RowHeader*>(header_)->summary = summary;
  header_->update();
}

// The header holds the row's one copy of the symbol, which symbol() reads back.
void InspectorRow::setSymbol(std::optional<ControlSymbol> symbol) {
  static_cast<RowHeader*>(header_)->symbol = symbol;
  header_->update();
}

std::optional<ControlSymbol> InspectorRow::symbol() const { return static_cast<RowHeader*>(header_)->symbol; }

// The plate lies behind both header and controls and fades in with them: half open, its alpha is
// 0.0225.
void InspectorRow::paintEvent(QPaintEvent*) {
  if (shown_ <= 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor plate = palette().color(QPalette::WindowText);
  plate.setAlphaF(static_cast<float>(0.045 * shown_));
  painter.setPen(Qt::NoPen);
  painter.setBrush(plate);
  painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

}  // namespace kd
