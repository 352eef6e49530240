/*
 * Builds the controls of one editor section and keeps them in step with the compass held by a
 * binding. A control's change goes through write(), which reads the compass, alters a copy, stores
 * it and calls refresh(). There the compass is reduced to a Shape: if that equals the one on
 * display, the registered updaters just set new values, otherwise rebuild() replaces the whole
 * content widget and its updaters. The sample page load runs beside this on a single-shot timer
 * that switches its own binding on and off.
 */
#include "live/browsers/views/SafariInspector.h"

#include "artwork/controls/ColorWell.h"
#include "artwork/controls/ControlFonts.h"
#include "artwork/controls/FlexibleColumns.h"
#include "artwork/controls/SecondaryCaption.h"
#include "artwork/controls/symbols/ControlSymbols.h"
#include "live/browsers/render/SafariArtwork.h"
#include "live/browsers/tiles/SafariActivity.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kd {

namespace {

using Preset = SafariCompass::Preset;

// Side of a preset icon in logical pixels. The stills are drawn at twice this, 2 * 54 = 108, so
// they keep detail on high-density screens.
constexpr int kThumbnail = 54;
constexpr std::array<std::int64_t, 4> kMarks = {8, 16, 32, 48};

QString text(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

// Whether the preset belongs to the "Compasses" group rather than "Special instruments".
bool isCompass(Preset preset) {
  // A compass without an archive is drawn from its separate fields and counts as a compass, as
  // does an archive whose parts can be exchanged. What remains goes under "Special instruments".
  const std::optional<SafariArchive> archive = SafariCompass::preset(preset).archive;
  return !archive || acceptsParts(*archive);
}

// One of the pane's two symbols, a play triangle or an arrow turning back, in the button
// text's colour.
QIcon symbol(ControlSymbol which, const QWidget& on) {
  return {symbolPixmap(which, on.palette().color(QPalette::ButtonText), 16, on.devicePixelRatioF())};
}

}  // namespace

// The bindings must already work when this runs, because the closing refresh() reads the compass
// to build the first controls.
SafariInspector::SafariInspector(Binding<SafariCompass> face, SafariActivity* activity, Binding<bool> sampleDownload,
                                 Binding<bool> sampleLoading, const QString& section, QWidget* parent,
                                 std::chrono::milliseconds audition)
    : QWidget(parent),
      face_(std::move(face)),
      activity_(activity),
      sampleDownload_(std::move(sampleDownload)),
      sampleLoading_(std::move(sampleLoading)),
      section_(section),
      layout_(new QVBoxLayout(this)) {
  layout_->setContentsMargins(0, 4, 0, 4);
  audition_.setSingleShot(true);
  audition_.setInterval(audition);
  // A single-shot timer is no longer active once it fires, so a later endAudition() finds nothing
  // to do and does not write the switch again.
  connect(&audition_, &QTimer::timeout, this, [this] { sampleLoading_.set(false); });
  if (activity_) connect(activity_, &SafariActivity::pageChanged, this, [this] { showStatus(); });
  refresh();
}

// Closing the pane in the middle of a sample load must switch the shared flag off, since the timer
// that would have done so dies with the pane. The binding's target therefore has to outlive this
// object.
SafariInspector::~SafariInspector() { endAudition(); }

const std::vector<std::pair<SafariCompass::Preset, QImage>>& SafariInspector::previews() {
  // The static local is filled on the first call, so the cost of drawing the stills falls on
  // whoever asks first, and later callers get a reference to the same list.
  static const auto list = [] {
    std::vector<std::pair<Preset, QImage>> made;
    for (const auto& each : enumCases(Preset{}))
      made.emplace_back(each.value, safari::still(SafariCompass::preset(each.value), 2 * kThumbnail));
    return made;
  }();
  return list;
}

QString SafariInspector::statusText(SafariPageState page) {
  switch (page) {
    case SafariPageState::loading:
      return "Safari is loading a page.";
    case SafariPageState::unavailable:
      return QString::fromUtf8("Safari’s loading status is unavailable.");
    case SafariPageState::idle:
      return "Page loaded.";
    case SafariPageState::waiting:
      break;
  }
  return "Waiting for a Safari window.";
}

// Tints count only as set or unset, not by colour. Changing a frame tint from red to blue keeps
// the shape and runs the updaters, whereas setting the first tint or resetting it changes the
// shape and rebuilds the section.
SafariInspector::Shape SafariInspector::shape(const SafariCompass& face) const {
  return {face.archive,
          face.spin,
          face.download == SafariCompass::Download::off,
          {face.frameTint.has_value(), face.dialTint.has_value(), face.needleTint.has_value(),
           face.marksTint.has_value(), face.downloadTint.has_value()}};
}

void SafariInspector::refresh() {
  const SafariCompass face = face_.get();
  // shown_ is empty before the first build, and an empty optional differs from every Shape, so the
  // first call goes to rebuild().
  if (shape(face) != shown_) {
    rebuild();
    return;
  }
  for (const auto& update : updaters_) update(face);
}

void SafariInspector::rebuild() {
  const SafariCompass face = face_.get();
  // Recorded before the controls are built, so that the next refresh() compares against the
  // compass they were built for.
  shown_ = shape(face);
  // The updaters hold plain pointers to the old controls. They must go before any new ones are
  // registered, or the run at the end would reach widgets that are about to be deleted.
  updaters_.clear();
  // The status label belonged to the old content. While this is null showStatus() does nothing,
  // and only the activity section with spin on sets it again.
  status_ = nullptr;
  if (content_) {
    // The button that runs the sample load goes with the old controls.
    if (!face.spin) endAudition();
    // A rebuild often starts inside a signal of one of these old controls, so they cannot be
    // deleted on the spot: deleteLater() waits for the event loop. Hiding them first keeps old and
    // new content from showing together until then.
    content_->hide();
    content_->deleteLater();
  }
  content_ = new QWidget(this);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  layout_->addWidget(content_);
  if (section_ == "Presets") {
    buildPresets();
  } else if (section_ == "Case & dial") {
    buildCaseAndDial(face);
  } else if (section_ == "Needle") {
    buildNeedle(face);
  } else {
    buildActivity(face);
  }
  // The builders mostly leave values unset. This pass fills them in through the same updaters that
  // later refreshes use.
  for (const auto& update : updaters_) update(face);
}

void SafariInspector::buildPresets() {
  auto* column = static_cast<QVBoxLayout*>(content_->layout());
  // The preset list is walked twice, once per group, and each pass skips the presets of the other
  // group.
  for (const bool compasses : {true, false}) {
    auto* header = new QLabel(compasses ? "Compasses" : "Special instruments", content_);
    QFont font = captionFont(header->font());
    font.setWeight(QFont::DemiBold);
    header->setFont(font);
    header->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(header);
    auto* grid = new QGridLayout;
    const FlexibleColumns columns{.count = 3, .minimum = 10, .spacing = 5};
    columns.apply(*grid);
    int index = 0;
    for (const auto& [preset, thumbnail] : previews()) {
      if (isCompass(preset) != compasses) continue;
      auto* cell = new QToolButton(content_);
      const QString title = text(rawValue(preset));
      cell->setText(title);
      cell->setAccessibleName(title);
      cell->setIcon(QIcon(QPixmap::fromImage(thumbnail)));
      cell->setIconSize({kThumbnail, kThumbnail});
      cell->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      cell->setAutoRaise(true);
      cell->setCheckable(true);
      cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
      connect(cell, &QToolButton::clicked, this, [this, preset = preset] {
        write([preset](SafariCompass& face) {
          SafariCompass next = SafariCompass::preset(preset);
          // The preset replaces the compass except for the user's activity choices. Spin is
          // carried over as it is, but a download gauge only when it is off: from off it stays
          // off, while from the rim style it takes whatever the new preset has.
          next.spin = face.spin;
          if (face.download == SafariCompass::Download::off) next.download = SafariCompass::Download::off;
          face = next;
        });
      });
      // A checkable button flips itself on a click, so pressing the preset that is already
      // selected would uncheck it. The refresh after write() runs this updater and checks it
      // again.
      updaters_.push_back([cell, title](const SafariCompass& face) {
        // Selected: the compass's preset title names this preset.
        cell->setChecked(text(face.presetTitle()) == title);
      });
      grid->addWidget(cell, columns.row(index), columns.column(index));
      // Counts only the cells placed in this group, so skipped presets leave no gaps in the grid.
      ++index;
    }
    column->addLayout(grid);
  }
}

void SafariInspector::buildCaseAndDial(const SafariCompass& face) {
  auto* column = static_cast<QVBoxLayout*>(content_->layout());
  // Shown in the wells of an archive set while no tint is chosen, as a neutral colour in place of
  // one computed from the compass.
  const QColor grey(Qt::lightGray);
  if (face.archive) {
    const SafariArchive archive = *face.archive;
    column->addWidget(tint("Case tint", &SafariCompass::frameTint, [grey](const SafariCompass&) { return grey; }));
    if (acceptsParts(archive))
      column->addWidget(partPicker("Dial", archive, &SafariCompass::dialDonor, &SafariCompass::archiveDial));
    column->addWidget(tint("Dial tint", &SafariCompass::dialTint, [grey](const SafariCompass&) { return grey; }));
    column->addWidget(secondaryCaption("Original " + text(title(archive)) + " artwork", content_));
    // Archive sets end here: the frame, palette, finish and marks below are offered only for a
    // compass without an archive.
    return;
  }
  column->addWidget(row({enumPicker("Frame", &SafariCompass::frame),
                         tint("Frame tint", &SafariCompass::frameTint, &SafariCompass::casingColor)}));
  QStringList palettes;
  for (const auto& each : enumCases(SafariCompass::Dial{})) palettes << text(each.raw);
  column->addWidget(
      row({picker(
               "Dial palette", palettes, [](const SafariCompass& f) { return static_cast<int>(f.dial); },
               [](SafariCompass& f, int index) {
                 // A new palette shows its own colours.
                 f.dial = static_cast<SafariCompass::Dial>(index);
                 // Clearing a tint that was set also changes the shape, so this choice then leads
                 // to a rebuild and the reset button disappears.
                 f.dialTint.reset();
               }),
           tint("Dial tint", &SafariCompass::dialTint, [](const SafariCompass& f) { return f.dialColors().back(); })}));
  column->addWidget(enumPicker("Dial finish", &SafariCompass::finish));
  QStringList marks;
  for (const std::int64_t each : kMarks) marks << QString::number(each);
  column->addWidget(row({picker(
                             "Dial marks", marks,
                             [](const SafariCompass& f) {
                               const auto* found = std::ranges::find(kMarks, f.pips);
                               // A count that is not on offer gives -1, which leaves the combo box
                               // without a selection. A count of 32 gives row 2.
                               return found == kMarks.end() ? -1 : static_cast<int>(found - kMarks.begin());
                             },
                             [](SafariCompass& f, int index) { f.pips = kMarks.at(static_cast<std::size_t>(index)); }),
                         tint("Mark tint", &SafariCompass::marksTint, &SafariCompass::marksColor)}));
}

void SafariInspector::buildNeedle(const SafariCompass& face) {
  auto* column = static_cast<QVBoxLayout*>(content_->layout());
  if (face.archive) {
    if (acceptsParts(*face.archive))
      column->addWidget(
          partPicker("Needle", *face.archive, &SafariCompass::needleDonor, &SafariCompass::archiveNeedle));
    column->addWidget(
        tint("Needle tint", &SafariCompass::needleTint, [](const SafariCompass&) { return QColor(Qt::lightGray); }));
    return;
  }
  column->addWidget(row({enumPicker("Shape", &SafariCompass::needle),
                         tint("Point tint", &SafariCompass::needleTint, &SafariCompass::pointColor)}));
  QStringList hubs;
  for (const auto& each : enumCases(SafariCompass::Hub{})) hubs << text(each.raw);
  column->addWidget(picker(
      "Center pin", hubs,
      [](const SafariCompass& f) { return static_cast<int>(f.hub.value_or(SafariCompass::Hub::original)); },
      [](SafariCompass& f, int index) {
        const auto hub = static_cast<SafariCompass::Hub>(index);
        f.hub = hub == SafariCompass::Hub::original ? std::nullopt : std::optional(hub);
      }));
}

void SafariInspector::buildActivity(const SafariCompass& face) {
  auto* column = static_cast<QVBoxLayout*>(content_->layout());
  auto* spin = new QCheckBox("Spin while a page loads", content_);
  // Listens to clicked, which setChecked() does not emit, so the updater below can set the box
  // without writing the compass back.
  connect(spin, &QCheckBox::clicked, this, [this](bool on) { write([on](SafariCompass& f) { f.spin = on; }); });
  updaters_.push_back([spin](const SafariCompass& f) { spin->setChecked(f.spin); });
  column->addWidget(spin);
  // Switching spin changes the shape, so the rebuild adds or removes the preview button and the
  // status line with it.
  if (face.spin) {
    auto* play = new QPushButton(symbol(ControlSymbol::playFill, *this), "Preview a page load", content_);
    connect(play, &QPushButton::clicked, this, &SafariInspector::startAudition);
    column->addWidget(play, 0, Qt::AlignLeft);
    status_ = secondaryCaption(QString(), content_);
    column->addWidget(status_);
    // The label is created empty, and no page change may arrive for a while, so the current state
    // is written at once.
    showStatus();
  }
  auto* divider = new QFrame(content_);
  divider->setFrameShape(QFrame::HLine);
  divider->setFrameShadow(QFrame::Sunken);
  column->addWidget(divider);
  // Created before the branch because both layouts use it: alone when downloads are off, otherwise
  // beside the progress tint.
  QWidget* downloads = enumPicker("Downloads", &SafariCompass::download);
  if (face.download == SafariCompass::Download::off) {
    column->addWidget(downloads);
    return;
  }
  column->addWidget(
      row({downloads, tint("Progress tint", &SafariCompass::downloadTint, &SafariCompass::progressColor)}));
  auto* sample = new QCheckBox("Preview a 55% download", content_);
  // Set here and not by an updater, because updaters are handed only the compass and this switch
  // is not part of it.
  sample->setChecked(sampleDownload_.get());
  connect(sample, &QCheckBox::clicked, this, [this](bool on) { sampleDownload_.set(on); });
  column->addWidget(sample);
  column->addWidget(secondaryCaption("Live progress follows transfers in your Downloads folder.", content_));
}

// Base of the drop-down controls: index turns a compass into the row to show, and choose applies a
// chosen row to a compass. The two must agree on the order of rows, or a choice would jump to
// another row on the next refresh.
QWidget* SafariInspector::picker(const QString& label, const QStringList& rows,
                                 std::function<int(const SafariCompass&)> index,
                                 std::function<void(SafariCompass&, int)> choose) {
  auto* box = new QWidget(content_);
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* name = new QLabel(label, box);
  layout->addWidget(name);
  auto* combo = new QComboBox(box);
  // Screen readers name a pop-up by its value; the label tells them which row it is.
  name->setBuddy(combo);
  combo->setAccessibleName(label);
  combo->addItems(rows);
  layout->addWidget(combo, 1);
  // activated is emitted for a user's choice and not for setCurrentIndex(), so showing a value
  // never writes it. The inner lambda may capture by reference because write() calls it before
  // returning.
  connect(combo, &QComboBox::activated, this,
          [this, choose = std::move(choose)](int chosen) { write([&](SafariCompass& f) { choose(f, chosen); }); });
  updaters_.push_back([combo, index = std::move(index)](const SafariCompass& f) {
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index(f));
  });
  return box;
}

// Works by position in enumCases() both ways and never casts a row to the enum, so the enum's
// numeric values need not start at 0 or be contiguous.
template <class E>
QWidget* SafariInspector::enumPicker(const QString& label, E SafariCompass::*field) {
  QStringList rows;
  for (const auto& each : enumCases(E{})) rows << text(each.raw);
  return picker(
      label, rows,
      [field](const SafariCompass& f) {
        const auto cases = enumCases(E{});
        const auto found = std::ranges::find_if(cases, [&](const auto& each) { return each.value == f.*field; });
        return static_cast<int>(found - cases.begin());
      },
      [field](SafariCompass& f, int index) { f.*field = enumCases(E{})[static_cast<std::size_t>(index)].value; });
}

// Shows the part reported by donor but stores the choice in field, where an unset value means the
// set's own part. For Classic the rows are the original, Army, Earth and Scout, so Earth is row 2.
QWidget* SafariInspector::partPicker(const QString& label, SafariArchive original,
                                     std::optional<SafariArchive> (SafariCompass::*donor)() const,
                                     std::optional<SafariArchive> SafariCompass::*field) {
  // The first row stands for the set's own part; the set is not listed again.
  std::vector<std::optional<SafariArchive>> choices{std::nullopt};
  QStringList rows{"Original (" + text(title(original)) + ")"};
  for (const auto& each : enumCases(SafariArchive{})) {
    // Sets that do not accept parts do not lend them here either.
    if (each.value == original || !acceptsParts(each.value)) continue;
    choices.emplace_back(each.value);
    rows << text(title(each.value));
  }
  return picker(
      label, rows,
      [choices, donor](const SafariCompass& f) {
        const auto found = std::ranges::find(choices, (f.*donor)());
        // Falls back to the first row when the donor is not on the list, for instance when it is
        // the set itself, which was left out above.
        return found == choices.end() ? 0 : static_cast<int>(found - choices.begin());
      },
      [choices, field](SafariCompass& f, int index) { f.*field = choices.at(static_cast<std::size_t>(index)); });
}

// A colour well paired with a reset button. The well shows the chosen tint or, while none is set,
// the colour that fallback finds in the compass.
QWidget* SafariInspector::tint(const QString& label, std::optional<GradientStop> SafariCompass::*stop,
                               std::function<QColor(const SafariCompass&)> fallback) {
  auto* box = new QWidget(content_);
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);
  auto* well = new ColorWell(label, box);
  well->setToolTip(label);
  layout->addWidget(well);
  // The first pick on an unset tint changes the shape, so write() replaces this very well while
  // its signal is still being handled.
  connect(well, &ColorWell::picked, this, [this, stop](const QColor& picked) {
    const auto [red, green, blue] = ColorWell::components(picked);
    const GradientStop chosen{red, green, blue};
    write([&](SafariCompass& f) { f.*stop = chosen; });
  });
  auto* reset = new QToolButton(box);
  reset->setIcon(symbol(ControlSymbol::arrowTurnBack, *this));
  reset->setAutoRaise(true);
  reset->setAccessibleName("Reset " + label);
  reset->setToolTip("Reset " + label);
  connect(reset, &QToolButton::clicked, this, [this, stop] { write([stop](SafariCompass& f) { (f.*stop).reset(); }); });
  layout->addWidget(reset);
  layout->addStretch();
  updaters_.push_back([well, reset, stop, fallback = std::move(fallback)](const SafariCompass& f) {
    const std::optional<GradientStop>& set = f.*stop;
    well->setColor(set ? set->color() : fallback(f));
    // An unset tint has nothing to reset, so the button hides, and the well alone remains.
    reset->setVisible(set.has_value());
  });
  return box;
}

QWidget* SafariInspector::row(std::initializer_list<QWidget*> parts) {
  auto* box = new QWidget(content_);
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  // Adding a control to this layout also moves it from content_ to the new box, so the box then
  // owns it.
  for (QWidget* part : parts) layout->addWidget(part, 0, Qt::AlignVCenter);
  return box;
}

// Starts from the binding's current value and not from a copy kept by a control, so a change to
// one field keeps the others as they now stand. The refresh can rebuild the section, so callers
// should not touch their controls after this returns.
void SafariInspector::write(const std::function<void(SafariCompass&)>& change) {
  SafariCompass next = face_.get();
  change(next);
  face_.set(next);
  refresh();
}

void SafariInspector::startAudition() {
  sampleLoading_.set(true);
  // Starting a timer that is already running restarts it, so a second press gives the sample load
  // its full duration again.
  audition_.start();
}

void SafariInspector::endAudition() {
  // With no sample load running the switch is left untouched, so closing the pane or rebuilding it
  // does not cause a needless write.
  if (!audition_.isActive()) return;
  audition_.stop();
  sampleLoading_.set(false);
}

void SafariInspector::showStatus() {
  if (!status_) return;
  // activity_ becomes null by itself when its object is destroyed, and the line then falls back to
  // the waiting text, as it does when none was given.
  status_->setText(statusText(activity_ ? activity_->page() : SafariPageState::waiting));
}

}  // namespace kd
