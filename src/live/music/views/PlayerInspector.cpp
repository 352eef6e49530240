/*
 * Builds the panel that edits one player's icon options and keeps its controls in step with them.
 * A user's change goes through one of the write functions to the editor; when the editor signals
 * optionsChanged, refresh sets the controls from the options again. Pickers and sliders are set
 * with their signals blocked, so that showing a value does not count as a new edit. The status row
 * runs beside this: a timer polls the feed, and the row shows either a text or a permission card.
 * Without an editor, writes do nothing.
 */
#include "live/music/views/PlayerInspector.h"

#include "artwork/controls/ControlFonts.h"
#include "artwork/controls/PaintPicker.h"
#include "artwork/controls/PermissionCard.h"
#include "artwork/controls/SecondaryCaption.h"
#include "artwork/controls/SegmentedPicker.h"
#include "artwork/records/BadgeFonts.h"
#include "live/music/live/PlayerOptionsEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace kd {

namespace {

constexpr int kRowSpacing = 9;
// Sliders move in tenths; a value they set is rounded to a whole point.
constexpr int kSliderSteps = 10;

// Names one ink by its getter and setter, so that a single row builder serves all of them. An ink
// is read and written whole, tint and opacity together.
struct InkField {
  const char* title;
  BadgeBackground (PlayerOptions::*read)() const;
  void (PlayerOptions::*write)(const BadgeBackground&);
};
// The rows refer to these by position (0 to 3 in the calls of addInk), so a new entry belongs at
// the end, or those calls must change too.
constexpr InkField kInks[] = {
    {"Progress", &PlayerOptions::progressInk, &PlayerOptions::setProgressInk},
    {"Track", &PlayerOptions::trackInk, &PlayerOptions::setTrackInk},
    {"Time color", &PlayerOptions::timeInk, &PlayerOptions::setTimeInk},
    {"Badge background", &PlayerOptions::plateInk, &PlayerOptions::setPlateInk},
};

struct TimeSize {
  const char* title;
  double points;
};
// The size picker's items are filled from this table in order, and the chosen index looks the
// points up here again.
constexpr TimeSize kTimeSizes[] = {{"Small", 19},       {"Medium", 26}, {"Large", 32},
                                   {"Extra large", 40}, {"XXL", 48},    {"Jumbo", 60}};

// The texts come in the order of enumCases, which is what lets a picker's index stand for a case
// in indexOf and caseAt. The length is passed along, so the raw text need not end in a null.
template <class E>
QStringList labels() {
  QStringList out;
  for (const auto& each : enumCases(E{})) out << QString::fromUtf8(each.raw.data(), qsizetype(each.raw.size()));
  return out;
}

template <class E>
int indexOf(E value) {
  int i = 0;
  for (const auto& each : enumCases(E{})) {
    if (each.value == value) return i;
    ++i;
  }
  // As a picker's current index, -1 selects nothing.
  return -1;
}

// The index is not checked: it must come from a picker filled by labels of the same enum.
template <class E>
E caseAt(int index) {
  return enumCases(E{})[std::size_t(index)].value;
}

QVBoxLayout* column(QWidget* owner, int top = 0) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, top, 0, 0);
  layout->setSpacing(kRowSpacing);
  return layout;
}

}  // namespace

// Falls back to default options, so the controls' getters have something to read when there is no
// editor. The reference otherwise points into the editor and should not be kept.
const PlayerOptions& PlayerInspector::options() const {
  static const PlayerOptions none;
  return editor_ ? editor_->options() : none;
}

void PlayerInspector::write(const std::function<void(PlayerOptions&)>& change) {
  if (editor_) editor_->set(change);
}

// Field and value have separate types because a field may be optional while the control supplies a
// plain value, as with the clock size.
template <class T, class V>
void PlayerInspector::write(T PlayerOptions::*field, V value) {
  if (editor_) editor_->set(field, std::move(value));
}

PlayerInspector::PlayerInspector(PlayerOptionsEditor& editor, MusicPlayer player,
                                 std::function<void(const std::string&)> openSystemURL, QWidget* parent)
    : QWidget(parent), player_(player), openSystemURL_(std::move(openSystemURL)) {
  QVBoxLayout* layout = column(this);

  // Row 1: "Dock icon".
  auto* dockIcon = new QWidget(this);
  auto* dockRow = new QHBoxLayout(dockIcon);
  dockRow->setContentsMargins(0, 0, 0, 0);
  dockRow->addWidget(new QLabel(QStringLiteral("Dock icon"), dockIcon));
  // Segment 1 is the album art; refresh relies on the same order when it selects a segment.
  dockIcon_ = new SegmentedPicker(
      {QStringLiteral("App icon"), QStringLiteral("Album art")}, QString(),
      [this](int index) { write(&PlayerOptions::albumArtwork, index == 1); }, dockIcon,
      SegmentedPicker::Look::pushButtons);
  dockRow->addWidget(dockIcon_);
  dockRow->addStretch();
  layout->addWidget(dockIcon);

  // Everything below the first row lives in this widget, so choosing the app icon hides it all at
  // once.
  albumRows_ = new QWidget(this);
  QVBoxLayout* rows = column(albumRows_);
  layout->addWidget(albumRows_);

  // Row 2: the player's status, or the automation card.
  statusArea_ = new QWidget(albumRows_);
  QVBoxLayout* statusLayout = column(statusArea_);
  status_ = new QLabel(statusArea_);
  status_->setFont(captionFont(status_->font()));
  status_->setWordWrap(true);
  sampleNote_ = secondaryCaption(QStringLiteral("Sample album in preview"), statusArea_);
  statusLayout->addWidget(status_);
  statusLayout->addWidget(sampleNote_);
  rows->addWidget(statusArea_);

  cover_ = addPicker(rows, QStringLiteral("Cover"), labels<CoverTemplate>());
  // The signal activated comes only from the user's choice, not from setting the index in code.
  connect(cover_, &QComboBox::activated, this,
          [this](int index) { write(&PlayerOptions::template_, caseAt<CoverTemplate>(index)); });
  keepPaused_ = new QCheckBox(QStringLiteral("Keep cover when paused"), albumRows_);
  rows->addWidget(keepPaused_);
  // The signal clicked, unlike toggled, is not sent by setChecked, so refresh can set the box
  // without blocking its signals.
  connect(keepPaused_, &QCheckBox::clicked, this, [this](bool checked) { write(&PlayerOptions::keepPaused, checked); });

  progress_ = addPicker(rows, QStringLiteral("Progress"), labels<ProgressStyle>());
  connect(progress_, &QComboBox::activated, this,
          [this](int index) { write(&PlayerOptions::progressStyle, caseAt<ProgressStyle>(index)); });
  progressDetails_ = new QWidget(albumRows_);
  // The body is filled before its disclosure button is made; addDisclosure then places it under
  // the button and hides it.
  buildProgressDetails(column(progressDetails_, 4));
  progressDisclosure_ = addDisclosure(rows, QStringLiteral("Progress details"), progressDetails_);

  time_ = addPicker(rows, QStringLiteral("Time"), labels<PlayerTime>());
  connect(time_, &QComboBox::activated, this,
          [this](int index) { write(&PlayerOptions::clock, caseAt<PlayerTime>(index)); });
  timeDetails_ = new QWidget(albumRows_);
  buildTimeDetails(column(timeDetails_, 4));
  timeDisclosure_ = addDisclosure(rows, QStringLiteral("Time details"), timeDetails_);

  // The feed announces nothing, so the status is asked for again every 2 seconds.
  statusTimer_ = new QTimer(this);
  statusTimer_->setInterval(2000);
  connect(statusTimer_, &QTimer::timeout, this, &PlayerInspector::refreshStatus);
  // This must stay last: it runs refresh, which touches the pickers, sliders and status widgets
  // made above.
  setEditor(editor);
}

// Moves the panel to another editor, or revives it after its editor was destroyed. The same editor
// again changes nothing, so signals are not connected twice.
void PlayerInspector::setEditor(PlayerOptionsEditor& editor) {
  if (editor_ == &editor) return;
  // Drops both connections to the old editor. Otherwise its later destruction would disable a
  // panel that already shows another one.
  if (editor_) disconnect(editor_, nullptr, this, nullptr);
  editor_ = &editor;
  connect(editor_, &PlayerOptionsEditor::optionsChanged, this, &PlayerInspector::refresh);
  connect(editor_, &QObject::destroyed, this, &PlayerInspector::editorGone);
  setEnabled(true);
  statusTimer_->start();
  refresh();
}

PlayerOptionsEditor* PlayerInspector::editor() const { return editor_; }

// The panel keeps its last values on show but takes no input and stops polling, until setEditor
// enables it again.
void PlayerInspector::editorGone() {
  statusTimer_->stop();
  setEnabled(false);
}

// The row's parent is taken from the layout, so the layout must already be installed on a widget.
// The same holds for the other functions that add rows.
QComboBox* PlayerInspector::addPicker(QVBoxLayout* layout, const QString& title, const QStringList& items) {
  auto* row = new QWidget(layout->parentWidget());
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  auto* name = new QLabel(title, row);
  line->addWidget(name);
  auto* picker = new QComboBox(row);
  // Screen readers name a pop-up by its value; the label tells them which row it is.
  name->setBuddy(picker);
  picker->addItems(items);
  picker->setAccessibleName(title);
  line->addWidget(picker, 1);
  layout->addWidget(row);
  return picker;
}

// Adds a slider row and files it under its title, which refresh and the two lookups use as the
// key. Titles must therefore be unique: a second row with the same title would get the first one's
// entry back.
PlayerInspector::Dimension& PlayerInspector::addDimension(QVBoxLayout* layout, const QString& title, double low,
                                                          double high, std::function<void(double)> write) {
  auto* row = new QWidget(layout->parentWidget());
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  auto* name = new QLabel(title, row);
  name->setFixedWidth(80);
  auto* slider = new QSlider(Qt::Horizontal, row);
  // The slider counts tenths: a range of 1 to 12 becomes 10 to 120.
  slider->setRange(int(low * kSliderSteps), int(high * kSliderSteps));
  slider->setAccessibleName(title);
  auto* value = new QLabel(row);
  value->setFixedWidth(24);
  value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  value->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  line->addWidget(name);
  line->addWidget(slider, 1);
  line->addWidget(value);
  layout->addWidget(row);
  // Reports each step of a drag, rounded to a whole point: step 37 is 3.7 and is written as 4.
  // Changes made in code send this signal too, so refresh has to block it.
  connect(slider, &QSlider::valueChanged, this,
          [write = std::move(write)](int steps) { write(std::round(double(steps) / kSliderSteps)); });
  return dimensions_.emplace(title, Dimension{row, slider, value}).first->second;
}

// Adds a row with a paint picker for the tint and a slider for the opacity, and registers how to
// refresh both. Each control rewrites the ink from its current state with one part changed, so the
// other part survives.
QWidget* PlayerInspector::addInk(QVBoxLayout* layout, const QString& title, int ink) {
  // A copy, which the callbacks below capture by value, since they run long after this function
  // has returned.
  const InkField field = kInks[ink];
  auto* row = new QWidget(layout->parentWidget());
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  auto* name = new QLabel(title, row);
  name->setFixedWidth(120);
  line->addWidget(name);
  auto* paint = new PaintPicker(title,
                                Binding<AnimationTint>{[this, field] { return (options().*field.read)().tint; },
                                                       [this, field](const AnimationTint& tint) {
                                                         write([&](PlayerOptions& options) {
                                                           BadgeBackground changed = (options.*field.read)();
                                                           changed.tint = tint;
                                                           (options.*field.write)(changed);
                                                         });
                                                       }},
                                false, row);
  line->addWidget(paint);
  auto* opacity = new QSlider(Qt::Horizontal, row);
  opacity->setRange(0, 100);
  opacity->setAccessibleName(title + QStringLiteral(" opacity"));
  line->addWidget(opacity, 1);
  layout->addWidget(row);
  connect(opacity, &QSlider::valueChanged, this, [this, field](int percent) {
    write([&](PlayerOptions& options) {
      BadgeBackground changed = (options.*field.read)();
      changed.opacity = percent / 100.0;
      (options.*field.write)(changed);
    });
  });
  inkRefreshes_.push_back([this, paint, opacity, field] {
    paint->refresh();
    const QSignalBlocker quiet(opacity);
    // Rounding matters here: 0.29 * 100 comes out just below 29, and cutting it off would move the
    // slider to 28.
    opacity->setValue(int(std::lround((options().*field.read)().opacity * 100)));
  });
  return row;
}

QAbstractButton* PlayerInspector::appIcon() const { return dockIcon_->segment(0); }

QAbstractButton* PlayerInspector::albumArt() const { return dockIcon_->segment(1); }

// Adds a button that folds the given body in and out, starting closed. The open state lives only
// in the button's check mark, which refresh reads when it decides whether the body shows.
QToolButton* PlayerInspector::addDisclosure(QVBoxLayout* layout, const QString& title, QWidget* body) {
  auto* button = new QToolButton(layout->parentWidget());
  button->setText(title);
  button->setCheckable(true);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setArrowType(Qt::RightArrow);
  button->setAutoRaise(true);
  layout->addWidget(button);
  layout->addWidget(body);
  body->setVisible(false);
  // With the body as context, the connection ends when the body is destroyed, so the callback
  // cannot reach a dead widget.
  connect(button, &QToolButton::toggled, body, [button, body](bool open) {
    button->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    body->setVisible(open);
  });
  return button;
}

void PlayerInspector::buildProgressDetails(QVBoxLayout* layout) {
  addDimension(layout, QStringLiteral("Thickness"), 1, 12,
               [this](double v) { write(&PlayerOptions::progressThickness, v); });
  addDimension(layout, QStringLiteral("Sides"), 0, 48, [this](double v) { write(&PlayerOptions::barSideInset, v); });
  addDimension(layout, QStringLiteral("Bottom"), 0, 48, [this](double v) { write(&PlayerOptions::barBottomInset, v); });
  // The bar's bottom inset used to follow the padding: it is pinned first, so the bar
  // stays where it was.
  addDimension(layout, QStringLiteral("Edge inset"), 0, 24, [this](double v) {
    // The order matters: bottomInset is read while the old padding still applies, and only then
    // does the padding change. An inset that is already set is left alone, so the pinning happens
    // once.
    write([v](PlayerOptions& options) {
      if (!options.barBottomInset) options.barBottomInset = options.bottomInset();
      options.progressPadding = v;
    });
  });
  addInk(layout, QStringLiteral("Progress"), 0);
  addInk(layout, QStringLiteral("Track"), 1);
}

void PlayerInspector::buildTimeDetails(QVBoxLayout* layout) {
  position_ = addPicker(layout, QStringLiteral("Position"), labels<PlayerTimeCorner>());
  connect(position_, &QComboBox::activated, this,
          [this](int index) { write(&PlayerOptions::clockCorner, caseAt<PlayerTimeCorner>(index)); });
  QStringList sizes;
  for (const TimeSize& size : kTimeSizes) sizes << QString::fromUtf8(size.title);
  size_ = addPicker(layout, QStringLiteral("Size"), sizes);
  connect(size_, &QComboBox::activated, this,
          [this](int index) { write(&PlayerOptions::clockSize, kTimeSizes[index].points); });
  QStringList fonts;
  // The system names come first, then the font families.
  for (const std::string_view name : BadgeFonts::systemNames)
    fonts << QString::fromUtf8(name.data(), qsizetype(name.size()));
  for (const std::string& family : BadgeFonts::families()) fonts << QString::fromStdString(family);
  font_ = addPicker(layout, QStringLiteral("Font"), fonts);
  font_->setAccessibleName(QStringLiteral("Time font"));
  // Saves the item's text, not a position in a table, because refresh may have appended a font
  // that is in neither list.
  connect(font_, &QComboBox::activated, this,
          [this](int index) { write(&PlayerOptions::clockFont, std::optional(font_->itemText(index).toStdString())); });
  addInk(layout, QStringLiteral("Time color"), 2);
  addInk(layout, QStringLiteral("Badge background"), 3);
}

// Looks a row up by its title, such as "Sides"; an unknown title gives null. The value label's
// lookup below works the same way.
QSlider* PlayerInspector::slider(const QString& title) const {
  const auto found = dimensions_.find(title);
  return found == dimensions_.end() ? nullptr : found->second.slider;
}

QLabel* PlayerInspector::sliderValue(const QString& title) const {
  const auto found = dimensions_.find(title);
  return found == dimensions_.end() ? nullptr : found->second.value;
}

// Sets the controls from the editor's options, filling in defaults for those left unset, and shows
// only the rows that apply. It does nothing without an editor.
void PlayerInspector::refresh() {
  if (!editor_) return;
  for (const auto& refreshInk : inkRefreshes_) refreshInk();
  const PlayerOptions& options = this->options();
  const bool album = options.albumArtwork.value_or(true);
  dockIcon_->setCurrent(album ? 1 : 0);
  albumRows_->setVisible(album);

  // Blocks the picker's signals while the index changes; an index of -1 leaves it without a
  // selection.
  const auto show = [](QComboBox* picker, int index) {
    const QSignalBlocker quiet(picker);
    picker->setCurrentIndex(index);
  };
  show(cover_, indexOf(options.template_));
  keepPaused_->setChecked(options.keepPaused.value_or(true));
  const ProgressStyle indicator = options.indicator();
  show(progress_, indexOf(indicator));
  progressDisclosure_->setVisible(indicator != ProgressStyle::hidden);
  // The button keeps its check mark while it is hidden, so details that were open come back open
  // when progress is shown again. The time details work the same way.
  progressDetails_->setVisible(progressDisclosure_->isChecked() && indicator != ProgressStyle::hidden);
  const PlayerTime mode = options.timeMode();
  show(time_, indexOf(mode));
  timeDisclosure_->setVisible(mode != PlayerTime::hidden);
  timeDetails_->setVisible(timeDisclosure_->isChecked() && mode != PlayerTime::hidden);

  const std::pair<const char*, double> values[] = {{"Thickness", options.thickness()},
                                                   {"Sides", options.sideInset()},
                                                   {"Bottom", options.bottomInset()},
                                                   {"Edge inset", options.padding()}};
  for (const auto& [title, value] : values) {
    // Throws if there is no row of that title, so the titles here must match those in
    // buildProgressDetails.
    Dimension& dimension = dimensions_.at(QString::fromUtf8(title));
    const QSignalBlocker quiet(dimension.slider);
    // Leaves the slider alone when it already rounds to the value. In a drag, step 37 writes 4 and
    // this code runs with 4; moving the slider to 40 then would pull it away from the pointer.
    if (std::lround(double(dimension.slider->value()) / kSliderSteps) != std::lround(value)) {
      dimension.slider->setValue(int(std::lround(value * kSliderSteps)));
    }
    dimension.value->setText(QString::number(static_cast<long long>(value)));
  }
  // The side and bottom insets belong to the bar and the edge inset to the ring, so each row
  // follows its own part of the style.
  dimensions_.at(QStringLiteral("Sides")).row->setVisible(hasBar(indicator));
  dimensions_.at(QStringLiteral("Bottom")).row->setVisible(hasBar(indicator));
  dimensions_.at(QStringLiteral("Edge inset")).row->setVisible(hasEdge(indicator));

  show(position_, indexOf(options.clockCorner.value_or(PlayerTimeCorner::lowerLeft)));
  const double size = options.clockSize.value_or(26);
  int sizeIndex = -1;
  for (int i = 0; i < int(std::size(kTimeSizes)); ++i) {
    // Only an exact match counts. Any other size leaves the picker empty, and the option keeps its
    // value.
    if (kTimeSizes[i].points == size) sizeIndex = i;
  }
  show(size_, sizeIndex);
  const QString font = QString::fromStdString(options.timeFont());
  // A font missing from the list is appended, so that the picker can show the option as it is. The
  // added item stays for later.
  if (font_->findText(font) < 0) font_->addItem(font);
  show(font_, font_->findText(font));
  refreshStatus();
}

// Runs on each tick of the timer and at the end of refresh. It shows the status as a text or, when
// access is needed, as a card in its place.
void PlayerInspector::refreshStatus() {
  if (!editor_) return;
  PlayerFeed& feed = editor_->feed();
  const QString text = QString::fromStdString(feed.status());
  // The opening word of the feed's status is the only sign that access is needed, so a change to
  // that wording must be made here as well.
  const bool allow = text.startsWith(QStringLiteral("Allow"));
  status_->setText(text);
  status_->setVisible(!allow && !text.isEmpty());
  sampleNote_->setVisible(!feed.sharePlayback(editor_->options()));
  // Goes on only when the card has to appear or vanish. Otherwise the card would be rebuilt every
  // 2 seconds, even under the user's pointer.
  if (allow == (card_ != nullptr)) return;
  if (!allow) {
    // Deleting the widget also takes it out of the layout. The pointer is cleared because it
    // doubles as the record of whether a card is showing.
    delete card_;
    card_ = nullptr;
    return;
  }
  const QString name = QString::fromUtf8(title(player_).data(), qsizetype(title(player_).size()));
  card_ = new PermissionCard(
      PermissionKind::automation, AccessEvidence::needed,
      QStringLiteral("Let Kaleidrop read ") + name +
          QStringLiteral("’s current track to show its album cover. Kaleidrop asks the player itself, and "
                         "no permission prompt appears. You can keep editing the sample artwork without "
                         "connecting."),
      QStringLiteral("Connect ") + name,
      [this] {
        // Looks the editor up at the click, not when the card is made: the card can stay through a
        // change of editor and must then ask the new one's feed.
        if (editor_) editor_->feed().requestAccess();
      },
      openSystemURL_, statusArea_);
  statusArea_->layout()->addWidget(card_);
}

}  // namespace kd
