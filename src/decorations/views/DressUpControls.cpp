/*
 * Builds a settings panel for a DressUp record and keeps its widgets in step with it. Changes to
 * the record go through edit, which alters a copy, writes it through the binding and calls sync;
 * sync then runs the closures that the build methods left in syncs_ and refreshes the sliders.
 * Tile pictures take a separate path: load gathers the inputs, a single worker draws them, and a
 * queued call hands them to storePictures, which accepts only the newest load. From hover, focus
 * and the motion setting, updateAnimation chooses the one tile that plays.
 */
#include "decorations/views/DressUpControls.h"

#include "artwork/controls/ControlFonts.h"
#include "artwork/controls/FlexibleColumns.h"
#include "artwork/controls/SegmentedPicker.h"
#include "decorations/render/Confetti.h"
#include "decorations/views/AccessorySample.h"
#include "decorations/views/AccessoryTile.h"
#include "decorations/views/DressUpRows.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QThreadPool>
#include <QVBoxLayout>

#include <cmath>

namespace kd {
namespace {

// Labels, indexes and values all follow the order of enumCases, so the index a picker reports maps
// straight back to its case.
template <class E>
std::vector<QString> caseLabels() {
  std::vector<QString> labels;
  for (const auto& c : enumCases(E{})) labels.push_back(QString::fromUtf8(c.raw));
  return labels;
}

template <class E>
int caseIndex(E value) {
  const auto cases = enumCases(E{});
  for (std::size_t i = 0; i < cases.size(); ++i)
    if (cases[i].value == value) return static_cast<int>(i);
  // QComboBox takes -1 as no selection.
  return -1;
}

// The index must come from a picker filled with the labels of the same enum, since it is used
// unchecked.
template <class E>
E caseAt(int index) {
  return enumCases(E{})[static_cast<std::size_t>(index)].value;
}

template <class E>
QComboBox* popUpPicker(const QString& name, QWidget* parent) {
  auto* picker = new QComboBox(parent);
  for (const QString& label : caseLabels<E>()) picker->addItem(label);
  // popUp() finds the picker again by this name.
  picker->setAccessibleName(name);
  picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return picker;
}

// Shows 0.85 as 85 with the percent sign, in the digits of the user's locale.
QString percentText(double value) {
  const QLocale locale;
  return locale.toString(std::lround(value * 100)) + locale.percent();
}

QLabel* heading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(headlineFont(calloutFont(label->font())));
  return label;
}

}  // namespace

// Snaps to the nearest twentieth: 0.47 gives 9.4, rounds to 9 and becomes 0.45, while 0.48 becomes
// 0.5.
double adjustmentStep(double value) { return std::round(value * 20) / 20; }

DressUpControls::DressUpControls(SampleKey key, std::optional<Product> assistant, Binding<DressUp> settings,
                                 DressUpControlsServices services, QWidget* parent)
    : QWidget(parent),
      key_(std::move(key)),
      assistant_(assistant),
      settings_(std::move(settings)),
      services_(std::move(services)) {
  // With one thread, pictures are drawn one load at a time, and a newer load can still drop one
  // that is waiting in the queue.
  worker_.setMaxThreadCount(1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);

  auto* grid = new QWidget(this);
  auto* gridLayout = new QGridLayout(grid);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  const FlexibleColumns columns{3, 10, 6};
  columns.apply(*gridLayout);
  const AccessoryTile::Events events{[this](Accessory a, bool in) { setHovered(a, in); },
                                     [this](Accessory a, bool in) { setFocused(a, in); }};
  for (std::size_t i = 0; i < std::size(kAccessoryCases); ++i) {
    const Accessory accessory = kAccessoryCases[i].value;
    auto* tile = new AccessoryTile(accessory, events, grid);
    // The toggle asks the record, inside the edit, whether the accessory is on. It doesn't rely on
    // what the tile shows.
    connect(tile, &QAbstractButton::clicked, this,
            [this, accessory] { edit([accessory](DressUp& d) { set(accessory, !enabled(accessory, d), d); }); });
    const int index = static_cast<int>(i);
    gridLayout->addWidget(tile, columns.row(index), columns.column(index));
    tiles_[accessory] = tile;
  }
  column->addWidget(grid);
  syncs_.push_back([this](const DressUp& d) {
    for (const auto& [accessory, tile] : tiles_) tile->setOn(enabled(accessory, d));
  });

  buildLights(*column);
  buildConfetti(*column);
  buildEyes(*column);
  // Laurels have no placement to reset.
  for (const Foliage kind : {Foliage::ivy, Foliage::pine}) {
    QAbstractButton* reset = makeButton(
        QStringLiteral("Reset ") + QString::fromUtf8(rawValue(kind)) + QStringLiteral(" placement"),
        [kind](DressUp& d) {
          // Only this kind's placement is erased; that of the other foliage stays.
          if (d.sprigPlacements) d.sprigPlacements->erase(kind);
        },
        this);
    column->addWidget(reset, 0, Qt::AlignLeading);
    syncs_.push_back([reset, kind](const DressUp& d) {
      // Offered only while the foliage is on and has a stored placement, that is, while there is
      // something to reset.
      reset->setVisible(d.foliage && d.foliage->contains(kind) && d.sprigPlacements &&
                        d.sprigPlacements->contains(kind));
    });
  }
  buildMotion(*column);
  column->addStretch(1);

  // Has to follow the build methods, because it runs the closures they register.
  sync();
  // Subscribed last, since the callback walks tiles_ and the samples.
  motionWatch_ = services_.motion.onChange([this] { updateAnimation(); });
}

DressUpControls::~DressUpControls() {
  // The watch ends first, so that a motion change can't reach a panel that is being taken apart.
  motionWatch_.reset();
  // Deleting a tile can move focus to another one: forget the tiles first.
  const std::map<Accessory, AccessoryTile*> tiles = std::exchange(tiles_, {});
  // Focus callbacks set off by these deletions still reach updateAnimation, which then finds an
  // empty map and touches no tile.
  for (const auto& [accessory, tile] : tiles) delete tile;
}

// Adds a divider and a body that appear and vanish together, as `shown` decides on each sync. The
// caller fills the returned body through its layout, which the lights, confetti and eyes builders
// cast to QVBoxLayout, so that type must stay.
QWidget* DressUpControls::section(QVBoxLayout& column, std::function<bool(const DressUp&)> shown) {
  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::HLine);
  divider->setFrameShadow(QFrame::Sunken);
  column.addWidget(divider);
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  column.addWidget(body);
  syncs_.push_back([divider, body, shown = std::move(shown)](const DressUp& d) {
    const bool visible = shown(d);
    divider->setVisible(visible);
    body->setVisible(visible);
  });
  return body;
}

// The section has two halves, wire and bulbs, of which one is visible at a time. Both exist from
// the start and are kept in step with the record even while hidden.
void DressUpControls::buildLights(QVBoxLayout& column) {
  QWidget* body = section(column, [](const DressUp& d) { return d.lights; });
  auto* layout = static_cast<QVBoxLayout*>(body->layout());

  auto* header = new QHBoxLayout;
  header->addWidget(heading(QStringLiteral("String Lights"), body));
  header->addStretch(1);
  auto* halves = new SegmentedPicker(
      {QStringLiteral("Bulbs"), QStringLiteral("Wire")}, QStringLiteral("String Lights settings"),
      [this](int index) {
        // Which half is open is state of the panel and not of the record, so this calls sync
        // directly and writes nothing.
        editingWire_ = index == 1;
        sync();
      },
      body);
  header->addWidget(halves);
  layout->addLayout(header);

  auto* wire = new QWidget(body);
  auto* wireLayout = new QVBoxLayout(wire);
  wireLayout->setContentsMargins(0, 0, 0, 0);
  wireLayout->setSpacing(8);
  QComboBox* drape = popUpPicker<LightDrape>(QStringLiteral("Drape"), wire);
  // QComboBox emits activated only for a choice by the user, so an index set during sync doesn't
  // come back as an edit.
  connect(drape, &QComboBox::activated, this, [this](int index) {
    edit([index](DressUp& d) {
      d.drape = caseAt<LightDrape>(index);
      // A new drape resets the wire in the same edit, as a new hanging side does below, so the
      // record is written once with both changes.
      d.resetWire();
    });
  });
  // The pop-up beside its label, so that the label names it.
  QWidget* drapeRow = labelledRow(QStringLiteral("Drape"), drape, wire);
  drapeRow->layout()->addWidget(makeButton(
      QStringLiteral("Rehang"), [](DressUp& d) { d.rehang(); }, drapeRow));
  wireLayout->addWidget(drapeRow);
  auto* side = new SegmentedPicker(
      caseLabels<HangingSide>(), QStringLiteral("Hang from"),
      [this](int index) {
        edit([index](DressUp& d) {
          d.hangingSide = caseAt<HangingSide>(index);
          d.resetWire();
        });
      },
      wire);
  wireLayout->addWidget(labelledRow(QStringLiteral("Hang from"), side, wire));
  wireLayout->addWidget(labelledRow(QStringLiteral("Slack"), adjustment("Slack", &DressUp::slack, 0, 1, 0.5), wire));
  QAbstractButton* resetWire = makeButton(
      QStringLiteral("Reset wire points"), [](DressUp& d) { d.resetWire(); }, wire);
  auto* resetRow = new QHBoxLayout;
  resetRow->addSpacing(74);
  resetRow->addWidget(resetWire);
  resetRow->addStretch(1);
  wireLayout->addLayout(resetRow);
  layout->addWidget(wire);

  auto* bulbs = new QWidget(body);
  auto* bulbLayout = new QVBoxLayout(bulbs);
  bulbLayout->setContentsMargins(0, 0, 0, 0);
  bulbLayout->setSpacing(8);
  auto* palette = new SegmentedPicker(
      caseLabels<LightPalette>(), QStringLiteral("Bulb color"),
      [this](int index) { edit([index](DressUp& d) { d.palette = caseAt<LightPalette>(index); }); }, bulbs);
  bulbLayout->addWidget(labelledRow(QStringLiteral("Color"), palette, bulbs));
  auto* pattern = new SegmentedPicker(
      caseLabels<LightPattern>(), QStringLiteral("Lighting"),
      [this](int index) { edit([index](DressUp& d) { d.lightPattern = caseAt<LightPattern>(index); }); }, bulbs);
  bulbLayout->addWidget(labelledRow(QStringLiteral("Lighting"), pattern, bulbs));
  bulbLayout->addWidget(
      labelledRow(QStringLiteral("Bulb size"), adjustment("Bulb size", &DressUp::bulbSize, 0.45, 1.95, 1), bulbs));
  bulbLayout->addWidget(
      labelledRow(QStringLiteral("Spacing"), adjustment("Spacing", &DressUp::bulbSpacing, 0.4, 2.5, 1), bulbs));
  layout->addWidget(bulbs);

  // Optional settings that are unset show a fallback (single, automatic, twinkle) without being
  // written, so they stay unset until the user picks something.
  syncs_.push_back([this, halves, wire, bulbs, drape, side, resetWire, palette, pattern](const DressUp& d) {
    halves->setCurrent(editingWire_ ? 1 : 0);
    wire->setVisible(editingWire_);
    bulbs->setVisible(!editingWire_);
    const QSignalBlocker quiet(drape);
    drape->setCurrentIndex(caseIndex(d.drape.value_or(LightDrape::single)));
    side->setCurrent(caseIndex(d.hangingSide.value_or(HangingSide::automatic)));
    // The button disappears once there are no wire edits left to reset.
    resetWire->setVisible(d.hasWireEdits());
    palette->setCurrent(caseIndex(d.palette));
    pattern->setCurrent(caseIndex(d.lightPattern.value_or(LightPattern::twinkle)));
  });
}

void DressUpControls::buildConfetti(QVBoxLayout& column) {
  // Confetti is optional in the record, and unset counts as off.
  QWidget* body = section(column, [](const DressUp& d) { return d.confetti.value_or(false); });
  auto* layout = static_cast<QVBoxLayout*>(body->layout());
  layout->addWidget(heading(QStringLiteral("Confetti"), body));
  constexpr int kMin = Confetti::minCount;
  constexpr int kMax = Confetti::maxCount;
  // The slider works in doubles, so the value is rounded to a whole count before it is stored. An
  // unset count shows as the default.
  auto* pieces = new ValueSlider(
      {kMin, kMax, kMax - kMin}, QStringLiteral("Confetti pieces"),
      [this] { return static_cast<double>(settings_.get().confettiCount.value_or(Confetti::defaultCount)); },
      [this](double value) { edit([value](DressUp& d) { d.confettiCount = static_cast<int>(std::lround(value)); }); },
      [](double value) { return QLocale().toString(std::lround(value)); }, body);
  // This slider isn't made by adjustment(), so it has to be listed here by hand: sync refreshes,
  // and slider() searches, only what is in sliders_.
  sliders_.push_back(pieces);
  layout->addWidget(labelledRow(QStringLiteral("Pieces"), pieces, body));
  layout->addWidget(
      labelledRow(QStringLiteral("Piece size"), adjustment("Piece size", &DressUp::confettiSize, 0.4, 2.2, 1), body));
}

void DressUpControls::buildEyes(QVBoxLayout& column) {
  QWidget* body = section(column, [](const DressUp& d) { return d.eyes; });
  auto* layout = static_cast<QVBoxLayout*>(body->layout());
  auto* hint = new QLabel(QStringLiteral("Drag each eye’s handle in the large preview."), body);
  hint->setFont(captionFont(hint->font()));
  // The hint borrows the placeholder colour of its own palette, so it stays dimmer than the labels
  // in whichever theme is active.
  QPalette secondary = hint->palette();
  secondary.setColor(QPalette::WindowText, secondary.color(QPalette::PlaceholderText));
  hint->setPalette(secondary);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  QAbstractButton* reset = makeButton(
      QStringLiteral("Reset eye positions"), [](DressUp& d) { d.eyePositions.reset(); }, body);
  layout->addWidget(reset, 0, Qt::AlignLeading);
  auto* expression = new SegmentedPicker(
      caseLabels<EyeStyle>(), QStringLiteral("Eye expression"),
      [this](int index) { edit([index](DressUp& d) { d.expression = caseAt<EyeStyle>(index); }); }, body);
  layout->addWidget(labelledRow(QStringLiteral("Eyes"), expression, body));
  syncs_.push_back([reset, expression](const DressUp& d) {
    reset->setVisible(d.eyePositions.has_value());
    expression->setCurrent(caseIndex(d.expression));
  });
}

void DressUpControls::buildMotion(QVBoxLayout& column) {
  QWidget* body = section(column, [](const DressUp& d) { return d.hasMotion(); });
  QComboBox* motion = popUpPicker<ShaderMotion>(QStringLiteral("Motion"), body);
  // A fixed size keeps the pop-up at the width of its contents.
  motion->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(motion, &QComboBox::activated, this,
          [this](int index) { edit([index](DressUp& d) { d.motion = caseAt<ShaderMotion>(index); }); });
  // The pop-up beside its label, so that the label names it; the row's end stays empty.
  QWidget* row = labelledRow(QStringLiteral("Motion"), motion, body);
  static_cast<QBoxLayout*>(row->layout())->addStretch(1);
  body->layout()->addWidget(row);
  syncs_.push_back([motion](const DressUp& d) {
    const QSignalBlocker quiet(motion);
    motion->setCurrentIndex(caseIndex(d.motion));
  });
}

// Makes a slider bound to one optional field of the record, chosen by the member pointer. Reading
// gives `initial` while the field is unset; writing snaps the value to a twentieth first, so
// dragging bulb size to 1.23 stores 1.25 and shows 125 percent. The slider is listed in sliders_
// so that sync refreshes it.
ValueSlider* DressUpControls::adjustment(const QString& label, std::optional<double> DressUp::*field, double minimum,
                                         double maximum, double initial) {
  auto* slider = new ValueSlider(
      {minimum, maximum, 1000}, label, [this, field, initial] { return (settings_.get().*field).value_or(initial); },
      [this, field](double value) { edit([field, value](DressUp& d) { d.*field = adjustmentStep(value); }); },
      percentText, this);
  sliders_.push_back(slider);
  return slider;
}

QAbstractButton* DressUpControls::makeButton(const QString& title, std::function<void(DressUp&)> change,
                                             QWidget* parent) {
  auto* button = new QPushButton(title, parent);
  // The change is stored in the connection and applied to a fresh copy of the record at each
  // click.
  connect(button, &QAbstractButton::clicked, this, [this, change = std::move(change)] { edit(change); });
  return button;
}

// Applies a change to a copy and writes it back once, however many fields it touches. The sync
// afterwards reads the record through the binding again, so the widgets show what was really
// stored.
void DressUpControls::edit(const std::function<void(DressUp&)>& change) {
  DressUp d = settings_.get();
  change(d);
  settings_.set(d);
  sync();
}

// For a record that was changed elsewhere. It updates the controls but doesn't redraw the tile
// pictures, which only load() does.
void DressUpControls::refresh() { sync(); }

void DressUpControls::sync() {
  // All closures see the same snapshot of the record.
  const DressUp d = settings_.get();
  for (const auto& show : syncs_) show(d);
  for (ValueSlider* slider : sliders_) slider->refresh();
}

void DressUpControls::setSampleKey(SampleKey key) {
  // An equal key would only produce the same load again and restart a playing tile.
  if (key == key_) return;
  key_ = std::move(key);
  load();
}

void DressUpControls::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored; only a show by the program itself loads pictures.
  if (!event->spontaneous()) load();
}

void DressUpControls::load() {
  // The base may come from renderers tied to the main thread; the layouts and pictures
  // are made on the worker and handed back, the newest load winning. A load still
  // waiting for the worker is dropped.
  const SampleBase base = sampleBase(key_, assistant_, services_.sources);
  // The settings, the identifier and the pixel ratio are read here and copied into the task, so
  // the worker doesn't reach into widgets or the binding.
  const DressUp settings = settings_.get();
  const std::string bundleID = key_.app.bundleID;
  const qreal ratio = devicePixelRatioF();
  // The number tells loads apart. If load 4 is already being drawn when load 5 starts, clear()
  // can't stop it, but its result arrives with 4 while generation_ is 5 and is discarded.
  const int generation = ++generation_;
  worker_.clear();
  worker_.start([this, generation, base, settings, bundleID, ratio] {
    DressUpPictures pictures = makePictures(base, settings, bundleID, ratio);
    // Posted to the panel, so dropped with it.
    QMetaObject::invokeMethod(
        this, [this, generation, pictures = std::move(pictures)] { storePictures(generation, pictures); },
        Qt::QueuedConnection);
  });
}

void DressUpControls::storePictures(int generation, const DressUpPictures& pictures) {
  if (generation != generation_) return;
  loaded_ = generation;
  // An empty result wipes all pictures. Any other is merged, so an accessory that it lacks keeps
  // its earlier picture and sample.
  if (pictures.thumbnails.empty()) {
    samples_.clear();
    thumbnails_.clear();
  } else {
    for (const auto& [accessory, sample] : pictures.samples) samples_.insert_or_assign(accessory, sample);
    for (const auto& [accessory, image] : pictures.thumbnails) thumbnails_.insert_or_assign(accessory, image);
  }
  for (const auto& [accessory, tile] : tiles_) {
    const auto found = thumbnails_.find(accessory);
    // A null image empties the tile's frame.
    tile->setThumbnail(found == thumbnails_.end() ? QImage() : found->second);
    tile->setAnimation(nullptr);  // a playing picture starts afresh from the new sample
  }
  updateAnimation();
}

// A leave clears the hover only if it still belongs to that tile. When the pointer goes from A to
// B and B's enter arrives first, A's late leave must not cancel B.
void DressUpControls::setHovered(Accessory accessory, bool entered) {
  if (entered) {
    hovered_ = accessory;
  } else if (hovered_ == accessory) {
    hovered_.reset();
  }
  updateAnimation();
}

// Follows the same rule as hovering: losing focus counts only for the tile that is still recorded
// as focused.
void DressUpControls::setFocused(Accessory accessory, bool focused) {
  if (focused) {
    focused_ = accessory;
  } else if (focused_ == accessory) {
    focused_.reset();
  }
  updateAnimation();
}

void DressUpControls::updateAnimation() {
  // The hovered tile wins over the focused one, even if it has nothing to play; focus counts only
  // while no tile is hovered.
  const std::optional<Accessory> active = hovered_ ? hovered_ : focused_;
  std::optional<Accessory> playing;
  if (active && !services_.motion.reduceMotion()) {
    const auto found = samples_.find(*active);
    // A sample can be missing before the first load, have no artwork, or have artwork without
    // motion. In each case nothing plays.
    if (found != samples_.end() && found->second.artwork && found->second.artwork->settings().hasMotion())
      playing = active;
  }
  for (const auto& [accessory, tile] : tiles_) {
    // An empty optional differs from every accessory, so when nothing should play, all tiles are
    // stopped here.
    if (accessory != playing) {
      tile->setAnimation(nullptr);
    } else if (!tile->animation()) {
      // Reached only if the tile isn't playing yet, so repeated hover and focus changes don't
      // restart it. The tile takes ownership of the new view.
      tile->setAnimation(new AnimatedAccessorySample(samples_.at(accessory), services_.clock));
    }
  }
}

AccessoryTile* DressUpControls::tile(Accessory accessory) const {
  const auto found = tiles_.find(accessory);
  return found == tiles_.end() ? nullptr : found->second;
}

// updateAnimation leaves at most one tile with an animation, so the first one found is the answer.
std::optional<Accessory> DressUpControls::animatedTile() const {
  for (const auto& [accessory, tile] : tiles_)
    if (tile->animation()) return accessory;
  return std::nullopt;
}

ValueSlider* DressUpControls::slider(const QString& name) const {
  for (ValueSlider* slider : sliders_)
    if (slider->slider()->accessibleName() == name) return slider;
  return nullptr;
}

SegmentedPicker* DressUpControls::segments(const QString& name) const {
  // Goes through all child widgets and picks the type with dynamic_cast, then takes the first with
  // this accessible name.
  for (QWidget* child : findChildren<QWidget*>())
    if (auto* picker = dynamic_cast<SegmentedPicker*>(child); picker && picker->accessibleName() == name) return picker;
  return nullptr;
}

QComboBox* DressUpControls::popUp(const QString& name) const {
  for (QComboBox* picker : findChildren<QComboBox*>())
    if (picker->accessibleName() == name) return picker;
  return nullptr;
}

QAbstractButton* DressUpControls::button(const QString& title) const {
  for (QAbstractButton* button : findChildren<QAbstractButton*>())
    if (button->text() == title) return button;
  return nullptr;
}

// isVisibleTo asks whether the control would be visible if this panel were shown, so the answer
// holds even while the panel itself is hidden. A null control counts as not shown.
bool DressUpControls::shows(const QWidget* control) const { return control && control->isVisibleTo(this); }

}  // namespace kd
