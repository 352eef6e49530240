#include "editor/views/InspectorRow.h"

#include <QAbstractButton>
#include <QPainter>
#include <QVBoxLayout>

namespace kd {

namespace {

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

  QString summary;
  std::optional<ControlSymbol> symbol;
  bool open = false;

  QSize sizeHint() const override { return {200, 35}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    constexpr int kPad = 10;
    constexpr int kChevron = 9;
    painter.save();
    painter.translate(kPad + kChevron / 2.0, height() / 2.0);
    if (open) painter.rotate(90);
    painter.drawPixmap(QPointF(-kChevron / 2.0, -kChevron / 2.0),
                       symbolPixmap(ControlSymbol::arrowRight, secondary, kChevron, devicePixelRatioF()));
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
      layout_(new QVBoxLayout(this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  layout_->addWidget(header_);
  header_->setAccessibleDescription("Collapsed");
  connect(header_, &QAbstractButton::clicked, this, &InspectorRow::headerPressed);
}

void InspectorRow::setOpen(bool open) {
  if (open == open_) return;
  open_ = open;
  static_cast<RowHeader*>(header_)->open = open;
  header_->setAccessibleDescription(open ? "Expanded" : "Collapsed");
  if (open && body_ == nullptr && makeBody_) {
    body_ = makeBody_(this);
    if (body_ != nullptr) layout_->addWidget(body_);
  }
  if (body_ != nullptr) body_->setVisible(open);
  header_->update();
  update();
}

void InspectorRow::dropBody() {
  if (body_ == nullptr) return;
  delete body_;
  body_ = nullptr;
  if (open_ && makeBody_) {
    body_ = makeBody_(this);
    if (body_ != nullptr) layout_->addWidget(body_);
  }
}

void InspectorRow::setSummary(const QString& summary) {
  if (summary == summary_) return;
  summary_ = summary;
  static_cast<RowHeader*>(header_)->summary = summary;
  header_->update();
}

void InspectorRow::setSymbol(std::optional<ControlSymbol> symbol) {
  static_cast<RowHeader*>(header_)->symbol = symbol;
  header_->update();
}

std::optional<ControlSymbol> InspectorRow::symbol() const { return static_cast<RowHeader*>(header_)->symbol; }

void InspectorRow::paintEvent(QPaintEvent*) {
  if (!open_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor plate = palette().color(QPalette::WindowText);
  plate.setAlphaF(0.045F);
  painter.setPen(Qt::NoPen);
  painter.setBrush(plate);
  painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

}  // namespace kd
