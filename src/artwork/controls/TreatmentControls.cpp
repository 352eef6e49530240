/*
 * Builds the panel's widgets once and afterwards only refreshes them from state_, apart from
 * swatches and replacement rows, which are made as needed. Input runs one way: a control's signal
 * calls state_, which reports back through its own signals, and these lead to showPreviews(),
 * showSource() or sync(). The controls for inks and replacements exist in every mode and are
 * merely hidden when theirs is not chosen. The state is started when the panel is first shown.
 */
#include "artwork/controls/TreatmentControls.h"

#include "artwork/controls/CircleSwatch.h"
#include "artwork/controls/ColorNames.h"
#include "artwork/controls/ColorWell.h"
#include "artwork/controls/ControlFonts.h"
#include "artwork/controls/FlexibleColumns.h"
#include "artwork/controls/SamplingImage.h"
#include "artwork/controls/SwatchGrid.h"
#include "artwork/controls/TreatmentChoice.h"
#include "artwork/controls/symbols/ControlSymbols.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kd {

namespace {

constexpr FlexibleColumns kModeColumns{4, 10, 6};
constexpr int kSymbolSide = 16;
// The range slider's steps over 0…1: as many as an int slider holds with room to spare,
// so it moves continuously, and a power of two, so each step is an exact double.
constexpr int kRangeSteps = 1 << 30;

// An ink has no opacity, so the alpha of a picked colour is dropped here.
InkColor inkOf(const QColor& color) {
  const auto [red, green, blue] = ColorWell::components(color);
  return {red, green, blue};
}

// The layout installs itself on its owner, which must not have one yet. Zero margins keep nested
// stacks flush with each other.
QVBoxLayout* stack(QWidget* owner, int spacing) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

QHBoxLayout* row(QWidget* owner) {
  auto* layout = new QHBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setAlignment(Qt::AlignVCenter);
  return layout;
}

QIcon symbolIcon(ControlSymbol symbol, const QWidget& widget) {
  return QIcon(
      symbolPixmap(symbol, widget.palette().color(QPalette::ButtonText), kSymbolSide, widget.devicePixelRatioF()));
}

}  // namespace

TreatmentControls::TreatmentControls(Binding<ArtworkTreatment> settings, const Style& style,
                                     std::optional<Product> product, TreatmentPanelState::Source source,
                                     QWidget* parent)
    : QWidget(parent), state_(std::move(settings), style, product, std::move(source)) {
  auto* layout = stack(this, spacing);
  layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(makeModeRow());
  layout->addWidget(makeInksRow());
  layout->addWidget(makeReplaceSection());
  layout->addStretch();

  // The slots use the widgets made above without checking for null, so the connections wait until
  // all of them exist.
  connect(&state_, &TreatmentPanelState::previewsChanged, this, &TreatmentControls::showPreviews);
  connect(&state_, &TreatmentPanelState::sourceChanged, this, &TreatmentControls::showSource);
  connect(&state_, &TreatmentPanelState::selectionChanged, this, &TreatmentControls::sync);
  connect(&state_, &TreatmentPanelState::treatmentWritten, this, &TreatmentControls::sync);
  // Fills the panel from the state as it stands now, before start() has been called.
  showSource();
  sync();
}

QWidget* TreatmentControls::makeModeRow() {
  auto* modes = new QWidget(this);
  auto* grid = new QGridLayout(modes);
  grid->setContentsMargins(0, 0, 0, 0);
  kModeColumns.apply(*grid);
  int index = 0;
  for (ArtworkColorMode mode : allCases<ArtworkColorMode>()) {
    auto* tile = new TreatmentChoice(QString::fromUtf8(rawValue(mode)), modes);
    // The click goes to the state alone; the tile becomes selected when sync() reads the treatment
    // back.
    connect(tile, &QAbstractButton::clicked, this, [this, mode] { state_.choose(mode); });
    grid->addWidget(tile, kModeColumns.row(index), kModeColumns.column(index), Qt::AlignTop);
    tiles_[mode] = tile;
    ++index;
  }
  return modes;
}

QWidget* TreatmentControls::makeInksRow() {
  inksRow_ = new QWidget(this);
  auto* layout = row(inksRow_);
  dark_ = new ColorWell("Shadows", inksRow_);
  light_ = new ColorWell("Highlights", inksRow_);
  auto* swap = new QPushButton(inksRow_);
  swap->setIcon(symbolIcon(ControlSymbol::swapArrows, *swap));
  swap->setToolTip("Swap inks");
  swap->setAccessibleName("Swap inks");
  connect(dark_, &ColorWell::picked, this, [this](const QColor& c) { state_.setDark(inkOf(c)); });
  connect(light_, &ColorWell::picked, this, [this](const QColor& c) { state_.setLight(inkOf(c)); });
  connect(swap, &QPushButton::clicked, this, [this] { state_.swapInks(); });
  layout->addWidget(dark_);
  layout->addWidget(light_);
  layout->addWidget(swap);
  layout->addStretch();
  return inksRow_;
}

QWidget* TreatmentControls::makeReplaceSection() {
  replaceSection_ = new QWidget(this);
  auto* section = stack(replaceSection_, spacing);

  auto* sampling = new QWidget(replaceSection_);
  auto* samplingRow = row(sampling);
  sample_ = new SamplingImage(sampleSide, sampling);
  sample_->setToolTip("Click the original artwork to sample a color");
  connect(sample_, &SamplingImage::clicked, this, [this](QPointF at) { state_.sample(at); });
  samplingRow->addWidget(sample_);
  auto* choose = new QWidget(sampling);
  auto* chooseStack = stack(choose, 6);
  chooseStack->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  auto* caption = new QLabel("Choose a color", choose);
  caption->setFont(captionFont(caption->font()));
  swatches_ = new SwatchGrid(choose);
  chooseStack->addWidget(caption);
  chooseStack->addWidget(swatches_);
  // The stretch hands this column the width left beside the sample image, which the swatch grid
  // needs to fit more columns.
  samplingRow->addWidget(choose, 1);
  section->addWidget(sampling);

  replacementList_ = new QWidget(replaceSection_);
  // makeReplacementRow() finds this stack again through replacementList_->layout().
  stack(replacementList_, spacing);
  section->addWidget(replacementList_);
  return replaceSection_;
}

// The target and range edits address the replacement by index, the swatch and the remove button by
// source colour. The index stays right because syncReplacements() keeps a row only while its
// source is at the same place, and makes moved rows again with their new index.
TreatmentControls::ReplacementRow TreatmentControls::makeReplacementRow(std::size_t index,
                                                                        const ColorReplacement& replacement) {
  // A copy, because the lambdas below outlive the reference passed in.
  const InkColor source = replacement.source;
  auto* container = new QWidget(replacementList_);
  auto* lines = stack(container, spacing);

  auto* main = new QWidget(container);
  auto* mainRow = row(main);
  auto* swatch = new CircleSwatch(sourceSwatch, source.color(), main);
  swatch->setAccessibleName("Adjust replacement range");
  connect(swatch, &QAbstractButton::clicked, this, [this, source] { state_.adjust(source); });
  auto* arrow = new QLabel(main);
  arrow->setPixmap(
      symbolPixmap(ControlSymbol::arrowRight, palette().color(QPalette::WindowText), kSymbolSide, devicePixelRatioF()));
  auto* target = new ColorWell("Replace with", main);
  connect(target, &ColorWell::picked, this, [this, index](const QColor& c) { state_.setTarget(index, inkOf(c)); });
  auto* remove = new QPushButton(main);
  remove->setIcon(symbolIcon(ControlSymbol::crossInCircle, *remove));
  remove->setAccessibleName("Remove replacement");
  connect(remove, &QPushButton::clicked, this, [this, source] { state_.remove(source); });
  mainRow->addWidget(swatch);
  mainRow->addWidget(arrow);
  mainRow->addWidget(target);
  mainRow->addWidget(remove);
  mainRow->addStretch();
  lines->addWidget(main);

  auto* rangeRow = new QWidget(container);
  auto* rangeLayout = row(rangeRow);
  auto* label = new QLabel("Range", rangeRow);
  auto* range = new QSlider(Qt::Horizontal, rangeRow);
  range->setRange(0, kRangeSteps);
  // The arrow keys move by a hundredth and Page Up and Down by a tenth of the range.
  range->setSingleStep(kRangeSteps / 100);
  range->setPageStep(kRangeSteps / 10);
  range->setAccessibleName("Range");
  label->setBuddy(range);
  // Dragging and keys both arrive here, and the middle step, 2^29, becomes exactly 0.5.
  // syncReplacements() blocks this signal while it moves the slider itself.
  connect(range, &QSlider::valueChanged, this,
          [this, index](int value) { state_.setRange(index, static_cast<double>(value) / kRangeSteps); });
  rangeLayout->addWidget(label);
  rangeLayout->addWidget(range, 1);
  lines->addWidget(rangeRow);

  replacementList_->layout()->addWidget(container);
  container->show();  // now, not at the layout's next turn, so the row is there at once
  return {source, container, target, rangeRow, range};
}

void TreatmentControls::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A panel can be hidden and shown many times, but the state is started just once.
  if (shown_) return;
  shown_ = true;
  state_.start();
}

void TreatmentControls::setStyle(const Style& style) {
  state_.setStyle(style);
  // The bound treatment may have changed elsewhere, so the controls are read again here without
  // waiting for a signal from the state.
  sync();
}

void TreatmentControls::showPreviews() {
  for (auto& [mode, tile] : tiles_) {
    const auto found = state_.previews().find(mode);
    // A mode without a preview gets a null image, which also clears one shown earlier.
    tile->setPreview(found != state_.previews().end() ? found->second : QImage());
  }
}

void TreatmentControls::showSource() {
  sample_->setImage(state_.sourcePreview());
  sample_->setVisible(!state_.sourcePreview().isNull());
  std::vector<QWidget*> swatches;
  for (const InkColor& color : state_.palette()) {
    // Made without a parent; setItems() below adopts the swatch and deletes it when the next set
    // arrives.
    auto* swatch = new CircleSwatch(paletteSwatch, color.color());
    swatch->setAccessibleName("Select " + colorName(color.color()));
    // The colour is captured by value, so a click does not depend on the palette staying as it
    // was.
    connect(swatch, &QAbstractButton::clicked, this, [this, color] { state_.select(color); });
    swatches.push_back(swatch);
  }
  swatches_->setItems(swatches);
  // The new swatches have not been marked yet, so the selection is applied to them now.
  sync();
}

void TreatmentControls::sync() {
  // Taken once, so that all the controls show the same treatment.
  const ArtworkTreatment treatment = state_.treatment();
  for (auto& [mode, tile] : tiles_) tile->setSelected(treatment.mode == mode);
  inksRow_->setVisible(treatment.mode == ArtworkColorMode::inks);
  dark_->setColor(treatment.dark.color());
  light_->setColor(treatment.light.color());
  replaceSection_->setVisible(treatment.mode == ArtworkColorMode::replace);
  const std::vector<InkColor>& palette = state_.palette();
  // Swatch i stands for palette colour i, as showSource() makes them in that order. Checking both
  // lengths keeps the loop in range should the palette have changed before the swatches are
  // rebuilt.
  for (std::size_t i = 0; i < swatches_->items().size() && i < palette.size(); ++i) {
    // The cast holds because showSource() puts nothing but CircleSwatch objects into the grid.
    // With no selection the comparison is false for every colour.
    static_cast<CircleSwatch*>(swatches_->items()[i])->setSelected(state_.selected() == palette[i]);
  }
  syncReplacements(treatment);
}

// Brings the rows into step with the list, then refreshes each one, kept or new. If sources A, B,
// C become A, C, the row for A is kept, those for B and C go, and C gets a new row with index 1.
void TreatmentControls::syncReplacements(const ArtworkTreatment& treatment) {
  const auto& list = treatment.replacements;
  // Rows whose source is still at their place stay, so a slider being dragged or a colour
  // panel in use is left alone; the rows after the first change are made again.
  std::size_t kept = 0;
  while (kept < rows_.size() && kept < list.size() && rows_[kept].source == list[kept].source) ++kept;
  for (std::size_t i = kept; i < rows_.size(); ++i) {
    // Deletion waits for the event loop, so the row is hidden at once to keep it from showing
    // beside its replacement.
    rows_[i].row->hide();
    rows_[i].row->deleteLater();  // its remove button may be the one being clicked
  }
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(kept), rows_.end());
  // From here on there is one row for each replacement, in the same order, which the indexing
  // below relies on.
  for (std::size_t i = kept; i < list.size(); ++i) rows_.push_back(makeReplacementRow(i, list[i]));
  for (std::size_t i = 0; i < list.size(); ++i) {
    const ReplacementRow& shown = rows_[i];
    shown.target->setColor(list[i].target.color());
    // Without this, setValue() would emit valueChanged, write the range back through the binding
    // and come round to sync() again.
    const QSignalBlocker quiet(shown.range);
    // Clamping first keeps the result on the slider: 1.7 goes to the top end, and 0.25 to step
    // 2^28. Rounding brings a range that the slider set back to the same step, so the handle does
    // not shift during a drag.
    shown.range->setValue(static_cast<int>(std::lround(std::clamp(list[i].range, 0.0, 1.0) * kRangeSteps)));
    // Just the selected replacement shows its slider; with nothing selected, all of them are
    // hidden.
    shown.rangeRow->setVisible(state_.selected() == list[i].source);
  }
}

}  // namespace kd
