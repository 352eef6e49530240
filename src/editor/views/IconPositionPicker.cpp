/*
 * Draws a grid of checkable dots bound to a position name, with a label beside it. A click only
 * writes the name through the binding; the marks and the label change in refresh(), which reads
 * the binding and the custom state anew. Whoever changes either value from outside therefore has
 * to see that refresh() runs.
 */
#include "editor/views/IconPositionPicker.h"

#include "editor/InspectorChoices.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace kd {

namespace {

// A 15-point cell with a dot: large in the accent colour when selected.
class PositionCell : public QAbstractButton {
 public:
  explicit PositionCell(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(15, 15);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // Left empty so that a click does not check the cell by itself; the mark then always comes from
  // refresh() and cannot disagree with the binding.
  void nextCheckState() override {}
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor dot = palette().color(isChecked() ? QPalette::Highlight : QPalette::PlaceholderText);
    if (!isChecked()) dot.setAlphaF(0.55F);
    painter.setBrush(dot);
    // The dot is centred in the cell: a side of 9 in 15 points leaves 3 on each side, a side of 5
    // leaves 5.
    const double side = isChecked() ? 9 : 5;
    painter.drawEllipse(QRectF((width() - side) / 2, (height() - side) / 2, side, side));
  }
};

}  // namespace

IconPositionPicker::IconPositionPicker(const QString& title, Binding<std::string> selection, bool cornersOnly,
                                       std::function<bool()> custom, QWidget* parent)
    : QWidget(parent), selection_(std::move(selection)), custom_(std::move(custom)), text_(new QLabel(this)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(9);
  auto* plate = new QFrame(this);
  plate->setObjectName("positions");
  plate->setStyleSheet("#positions { background: rgba(127, 127, 127, 0.12); border-radius: 8px; }");
  auto* grid = new QGridLayout(plate);
  grid->setContentsMargins(3, 3, 3, 3);
  grid->setSpacing(1);
  for (int i = 0; i < 9; ++i) {
    if (cornersOnly && !isCornerPosition(i)) {
      // The spacer keeps the skipped place as wide as a cell, and its entry in cells_ stays null.
      // Index 5 is row 1, column 2.
      grid->addItem(new QSpacerItem(15, 15), i / 3, i % 3);
      continue;
    }
    auto* cell = new PositionCell(plate);
    const std::string name = kIconPositions[static_cast<std::size_t>(i)];
    cell->setToolTip(QString::fromStdString(name));
    cell->setAccessibleName(title + ", " + QString::fromStdString(name));
    connect(cell, &QAbstractButton::clicked, this, [this, name] { selection_.set(name); });
    cells_[static_cast<std::size_t>(i)] = cell;
    grid->addWidget(cell, i / 3, i % 3);
  }
  row->addWidget(plate);
  text_->setForegroundRole(QPalette::PlaceholderText);
  row->addWidget(text_);
  row->addStretch();
  refresh();
}

void IconPositionPicker::refresh() {
  // An empty custom_ counts as not custom.
  const bool custom = custom_ && custom_();
  const std::string selected = selection_.get();
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    if (cells_[i] != nullptr) cells_[i]->setChecked(!custom && selected == kIconPositions[i]);
  }
  text_->setText(custom ? "Custom" : QString::fromStdString(selected));
}

// An unknown name gives null as well.
QAbstractButton* IconPositionPicker::cell(const std::string& name) const {
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    if (name == kIconPositions[i]) return cells_[i];
  }
  return nullptr;
}

QString IconPositionPicker::text() const { return text_->text(); }

}  // namespace kd
