/*
 * Lays out the editor's preview, a card with the icon above a hint, the parts' rows and switches
 * and a backdrop picker, and keeps it in step with the model. A model change runs through refresh,
 * which picks the card's still icon, lets the parts follow it and then sets the hint and controls.
 * Playback runs beside that: playbackState gathers what may play, tick asks playback_ for the
 * frame to show, and retime starts or stops the frame timer. A part's own change takes the shorter
 * path of followLiveChange, which leaves the still as it is.
 */
#include "editor/views/PreviewStage.h"

#include "artwork/compositor/ImageMemos.h"
#include "artwork/controls/SegmentedPicker.h"
#include "artwork/controls/symbols/ControlSymbols.h"
#include "decorations/render/DressUpArtwork.h"
#include "editor/EditorDefaults.h"
#include "editor/PreviewEditing.h"
#include "editor/StageGeometry.h"
#include "editor/StagePart.h"
#include "editor/views/StageCard.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace kd {

namespace {
// Where `tag` stands among a row's tags; -1 for none.
int stageChoiceIndex(const std::vector<QString>& tags, const QString& tag) {
  const auto found = std::ranges::find(tags, tag);
  return found == tags.end() ? -1 : static_cast<int>(found - tags.begin());
}
}  // namespace

PreviewStage::PreviewStage(StageModels models, UserDefaults& defaults, const StageServices& services, QWidget* parent)
    : QWidget(parent),
      model_(models.selection),
      readings_(models.readings),
      defaults_(defaults),
      services_(services),
      playback_(services.clock,
                [this](double seconds, std::function<void()> run) {
                  // The stage is the timer's context, so a pending run is dropped when the stage
                  // is destroyed. The delay is cut to whole milliseconds, 0.25 s giving 250, and
                  // the timeline is updated afterwards because the run may change how often the
                  // card must tick.
                  QTimer::singleShot(static_cast<int>(seconds * 1000), this, [this, run = std::move(run)] {
                    run();
                    updateTimeline();
                  });
                },
                services.renderers,
                {.still = [this] { return card_->icon; }, .stripArrived = [this] { updateTimeline(); }}) {
  connect(&frameTimer_, &QTimer::timeout, this, &PreviewStage::tick);
  arrivalTimer_.setInterval(16);
  connect(&arrivalTimer_, &QTimer::timeout, this, [this] {
    // Once the dip has settled its start is cleared, so arrivalDip gives the default value, and
    // the update below paints the card at rest one last time after the timer has stopped.
    if (arrivalStart_ && arrivalSettled(services_.clock.mediaTime() - *arrivalStart_)) {
      arrivalStart_.reset();
      arrivalTimer_.stop();
    }
    card_->update();
  });
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);

  card_ = new StageCard(*this, model_, models.import, defaults_, services_.wallpaper, services_.appearance,
                        {.pointer = [] { return QPointF(QCursor::pos()); },
                         .now = [this] { return services_.clock.mediaTime(); },
                         .reduceMotion = [this] { return reduceMotion(); },
                         .lowPowerMode = [this] { return services_.motion.lowPowerMode(); },
                         .onBattery = {}});
  // A starting height for an area of zero; setAreaHeight replaces it when the stage is given a
  // parent or that parent is resized.
  card_->setFixedHeight(static_cast<int>(stageCardHeight(0)));
  column->addWidget(card_);
  auto* share = new QToolButton(card_);
  share->setIcon(
      QIcon(symbolPixmap(ControlSymbol::arrowUp, palette().color(QPalette::WindowText), 15, devicePixelRatioF())));
  share->setFixedSize(29, 29);
  share->setToolTip("Share icon creation…");
  share->setAccessibleName("Share icon creation");
  share->setCursor(Qt::PointingHandCursor);
  // A round button on a translucent plate, so it reads over any backdrop.
  share->setStyleSheet(
      "QToolButton { border: none; border-radius: 14px; background: rgba(128, 128, 128, 0.35); }"
      "QToolButton:pressed { background: rgba(128, 128, 128, 0.55); }");
  connect(share, &QToolButton::clicked, this, &PreviewStage::shareRequested);
  share_ = share;
  // Lets eventFilter move the share button back to the card's corner on each resize, as the button
  // is in no layout.
  card_->installEventFilter(this);

  hint_ = new QLabel(this);
  hint_->setAlignment(Qt::AlignCenter);
  hint_->setWordWrap(true);
  hint_->setForegroundRole(QPalette::PlaceholderText);
  QFont caption = hint_->font();
  caption.setPointSizeF(caption.pointSizeF() * 0.85);
  hint_->setFont(caption);
  column->addWidget(hint_);

  // Has to come before the switches below, which are made from the parts_ list that addPart fills.
  // It also puts the parts' rows between the hint and the backdrop picker.
  for (StagePart* part : services_.parts) addPart(*part, column);

  const std::vector<QString> backdrops{"Light", "Dark", "Wallpaper"};
  backdropPicker_ = new SegmentedPicker(
      backdrops, "Preview background", [this, backdrops](int index) { setBackdrop(backdrops[index].toStdString()); },
      this);
  backdropPicker_->setSegmentNames(backdrops);
  backdropPicker_->setSegmentDescription("Preview background");
  // As tall as its segments: the stage's spare height goes to the hint.
  backdropPicker_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  column->addWidget(backdropPicker_);

  auto* switches = new QVBoxLayout;
  switches->setSpacing(6);
  panels_ = new QCheckBox("Show dock and app switcher", this);
  switches->addWidget(panels_);
  // Each part's switch follows the part.
  for (Part& each : parts_) {
    StagePart* part = each.part;
    const std::optional<StageSwitch> toggle = part->toggle();
    if (!toggle) continue;
    auto* box = new QCheckBox(toggle->label, this);
    box->setToolTip(toggle->toolTip);
    box->setChecked(part->switchedOn());
    connect(box, &QCheckBox::toggled, part, &StagePart::setSwitchedOn);
    // The two connections do not chase each other: a check box sends toggled only when its state
    // really changes, so setting it to the state the part already has ends the round.
    connect(part, &StagePart::changed, box, [box, part] { box->setChecked(part->switchedOn()); });
    switches->addWidget(box);
    // Kept so that refresh can show, hide and check the box; a part without a switch leaves this
    // null and is skipped there.
    each.toggle = box;
  }
  column->addLayout(switches);
  connect(panels_, &QCheckBox::toggled, this, [this](bool on) { defaults_.set(kPreviewPanels, on); });
  connect(&defaults_, &UserDefaults::changed, this, [this](const QString& name) {
    // A change made by the check box comes back here through the store, finds the box already in
    // that state and goes no further. The overlays are placed again and the card repainted for a
    // change of any setting, not just this one.
    if (name == QString::fromUtf8(kPreviewPanels.name)) panels_->setChecked(defaults_.get(kPreviewPanels));
    card_->placeOverlays(model_.selection());
    card_->update();
  });

  // A separate pass, so that the parts' own controls stand below all the switches.
  for (StagePart* part : services_.parts) {
    if (QWidget* controls = part->controls(this)) column->addWidget(controls);
  }

  panels_->setChecked(defaults_.get(kPreviewPanels));
  setBackdrop(backdropChoice(backdrop_));
  // A new stage plays each part's chosen scene from its start.
  for (const Part& each : parts_) {
    if (each.row) each.part->choose(each.part->chosen());
  }
  connect(&model_, &StageModel::changed, this, &PreviewStage::refresh);
  refresh();
}

void PreviewStage::setBackdrop(std::string_view choice) {
  setBackdropChoice(backdrop_, choice);
  // The segment is looked up by the choice read back from backdrop_, so the picker shows what was
  // stored. The look-up works by segment name, which is why the constructor gives the segments the
  // same names as the choices.
  if (QAbstractButton* shown = backdropPicker_->segment(QString::fromStdString(backdropChoice(backdrop_)))) {
    shown->setChecked(true);
  }
  card_->setWallpaperShown(backdrop_.wallpaperPreview);
}

// The parts come from the services and are not deleted here, so they must still exist when the
// stage goes. They are detached in the destructor's body, while playback_ and its animations are
// still alive.
PreviewStage::~PreviewStage() {
  for (const Part& each : parts_) {
    each.part->stageShown(false);
    each.part->detach(playback_.animations());
  }
}

// False until a section has been set; after that, one part that plays on in the section is enough.
bool PreviewStage::partPlaysOn() const {
  return lastSection_ &&
         std::ranges::any_of(parts_, [this](const Part& each) { return each.part->playsOnIn(*lastSection_); });
}

// A part with choices gets a picker whose segments stand in the order of `tags`: a click on
// segment 2 chooses tags[2], and a change in the part is turned back into a position by
// stageChoiceIndex. The two lists must therefore stay in the same order. A part without choices
// gets no row but is still attached and followed.
void PreviewStage::addPart(StagePart& part, QBoxLayout* rows) {
  Part added{&part};
  part.attach(playback_.animations());
  std::vector<QString> tags;
  if (const std::optional<StageChoices> choices = part.choices()) {
    std::vector<QString> labels;
    for (const auto& [tag, label] : choices->choices) {
      tags.push_back(tag);
      labels.push_back(label);
    }
    added.row = new SegmentedPicker(
        labels, choices->name, [&part, tags](int index) { part.choose(tags[index]); }, this);
    added.row->setSegmentNames(tags);
    added.row->setSegmentDescription(choices->name);
    rows->addWidget(added.row);
  }
  // Moving `tags` is fine at this point, because the picker's callback took its own copy above.
  connect(&part, &StagePart::changed, this, [this, row = added.row, tags = std::move(tags), &part] {
    if (row) row->setCurrent(stageChoiceIndex(tags, part.chosen()));
    followLiveChange();
  });
  parts_.push_back(added);
}

void PreviewStage::setArrival(bool active) {
  // Repeating the current state must not start the dip again from its beginning.
  if (active == arriving_) return;
  arriving_ = active;
  arrivalStart_.reset();
  // With reduced motion no start is set, so the card is repainted once and shows no dip.
  if (active && !reduceMotion()) arrivalStart_ = services_.clock.mediaTime();
  if (arrivalStart_) {
    arrivalTimer_.start();
  } else {
    arrivalTimer_.stop();
  }
  card_->update();
}

ArrivalDip PreviewStage::arrivalDip() const {
  if (!arrivalStart_) return {};
  return kd::arrivalDip(services_.clock.mediaTime() - *arrivalStart_);
}

// Unlike setLastSection alone, this also tells listeners, after the stage has been refreshed, and
// it does so even when the section is the one already set.
void PreviewStage::revealSection(const std::string& section) {
  setLastSection(section);
  emit sectionRevealed(QString::fromStdString(section));
}

void PreviewStage::setLastSection(std::optional<std::string> section) {
  if (section == lastSection_) return;
  // Stored before partPlaysOn is asked, since that judges by the new section.
  lastSection_ = std::move(section);
  // A section whose part's preview plays on leaves it playing; any other starts them over.
  if (!partPlaysOn()) playback_.animations().restart(false);
  refresh();
}

// isHidden looks at the label's own flag, so the hint is still reported while the stage as a whole
// is not on screen.
QString PreviewStage::hint() const { return hint_->isHidden() ? QString() : hint_->text(); }

const QImage& PreviewStage::composedIcon() const { return card_->icon; }

QWidget* PreviewStage::card() const { return card_; }

std::vector<QRectF> PreviewStage::previewTiles() const { return card_->previewTiles(); }

void PreviewStage::setAreaHeight(double height) { card_->setFixedHeight(static_cast<int>(stageCardHeight(height))); }

bool PreviewStage::event(QEvent* event) {
  // The previews tick only while shown.
  if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
    updateTimeline();
    for (const Part& each : parts_) each.part->stageShown(event->type() == QEvent::Show);
  }
  // The card's height follows the area the stage is placed in.
  if (event->type() == QEvent::ParentChange && parentWidget()) {
    parentWidget()->installEventFilter(this);
    setAreaHeight(parentWidget()->height());
  }
  return QWidget::event(event);
}

bool PreviewStage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == card_ && event->type() == QEvent::Resize) {
    // The card's top right corner, ten points in.
    share_->move(card_->width() - share_->width() - 10, 10);
  }
  // The filter stays on a former parent too, but the comparison with the present parent ignores
  // its resizes.
  if (watched == parentWidget() && event->type() == QEvent::Resize) setAreaHeight(parentWidget()->height());
  return QWidget::eventFilter(watched, event);
}

// The selection points into app_, so app_ has to be up to date before the call, and the result
// must not be kept past the next refresh.
StageSelection PreviewStage::currentSelection() const {
  StageSelection selection;
  selection.localApp = app_ ? &*app_ : nullptr;
  selection.profileSelected = model_.profileSelected();
  selection.restored = model_.restored();
  selection.appURLKnown = model_.appPath().has_value();
  // Remembered: the stage asks again on every change of the style, a drag's included.
  selection.originalDecodes = app_ && !decodedImage(app_->original).isNull();
  selection.hasBase = model_.hasBase();
  return selection;
}

std::string PreviewStage::selectionName() const {
  if (app_) return app_->name();
  return model_.profileSelected() ? readings_.profileName() : std::string();
}

void PreviewStage::followRestarts() {
  const Watched now{model_.selection(), model_.restored(), model_.style().source()};
  const std::optional<Watched> old = std::exchange(watched_, now);
  bool partsRestart = false;
  // restarts() stands on the left of the || so that every part is asked; the other way round, the
  // first yes would skip the rest.
  for (const Part& each : parts_) partsRestart = each.part->restarts() || partsRestart;
  if (!old) return;  // nothing starts over when the stage appears
  // A preview asked for from its part's section plays on.
  if (partsRestart || old->selection != now.selection || old->restored != now.restored) {
    playback_.animations().restart(partPlaysOn());
  }
  if (old->source != now.source) {
    for (const Part& each : parts_) each.part->sourceChanged();
  }
}

// Ends with followLiveChange and not refresh, because the still icon is not composed again here.
void PreviewStage::followAppearance(bool dark) {
  playback_.animations().restart(partPlaysOn());
  setBackdrop(dark ? "Dark" : "Light");
  followLiveChange();
}

void PreviewStage::refresh() {
  // First: a part starting over may change the store, which what follows reads after.
  followRestarts();
  app_ = model_.localApp();
  effectApp_ = model_.effectApp();
  const StageSelection selection = currentSelection();
  const Style style = model_.style();

  card_->content = cardContent(selection);
  card_->installText = installText(readings_.productName());
  StillReading reading;
  // The parts fill in the reading first, as the composed still below is drawn with its percent and
  // countdown.
  for (const Part& each : parts_) each.part->composing(reading);
  switch (cardStill(card_->content)) {
    case CardStill::appIcon:
      card_->icon = model_.appIcon(kPreviewRasterSide);
      break;
    case CardStill::original:
      // Needs app_ to hold an app whenever cardContent chooses the original.
      card_->icon = decodedImage(app_->original);
      break;
    case CardStill::composed:
      // Emptied first, so no target of the former icon is left when previewIcon fills in the new
      // ones.
      card_->targets = PreviewTargets();
      card_->icon = model_.previewIcon(kPreviewRasterSide, reading.percent, reading.countdown, &card_->targets);
      break;
    case CardStill::none:
      card_->icon = QImage();
      break;
  }
  // Dropped on each refresh, because it is built from the icon just replaced. It is made again
  // only for a composed, non-null icon with an active dress-up.
  card_->decoration.reset();
  if (const auto dressUp = effectApp_ ? effectApp_->activeDressUp() : std::nullopt;
      dressUp && card_->content == CardContent::composed && !card_->icon.isNull()) {
    card_->decoration = std::make_unique<DressUpArtwork>(*dressUp, effectApp_->bundleID, card_->icon);
  }
  card_->liveEyes.reset();
  // A live app's base is read only while its eye handles may show; the card places them
  // on previews large enough.
  if (liveAppPreview(card_->content) && lastSection_ == "Dress Up") {
    const QImage base = model_.appBase();
    if (showsLiveEyeHandles(lastSection_, kEditingMinimumSide, &*app_, !base.isNull())) {
      card_->liveEyes = std::make_unique<DressUpArtwork>(*app_->activeDressUp(), app_->bundleID, base);
    }
  }
  // Each pass goes through all the parts before the next begins: they learn of the new still, the
  // card places its overlays, the parts refresh for the section, and the spoken parts are placed
  // last, from refreshed parts.
  for (const Part& each : parts_) each.part->composed(selection, card_->icon);
  card_->placeOverlays(model_.selection());
  for (const Part& each : parts_) each.part->refresh(lastSection_);
  card_->placeSpokenParts();
  updateTimeline();
  card_->redraw();

  share_->setVisible(showsShareButton(selection));

  const std::optional<std::string> hint = stageHint(selection, style, lastSection_);
  hint_->setText(QString::fromStdString(hint.value_or("")));
  hint_->setVisible(hint.has_value());

  for (const Part& each : parts_) {
    if (each.toggle) {
      each.toggle->setVisible(each.part->showsToggle(selection, style));
      // Without the blocker, setChecked could send toggled and so call the part's setSwitchedOn in
      // the middle of a refresh.
      const QSignalBlocker quiet(each.toggle);
      each.toggle->setChecked(each.part->switchedOn());
    }
    if (each.row) each.row->setVisible(each.part->showsChoices(selection, style));
  }
}

// The state points into app_ and effectApp_, so use it at once and ask for a new one after a
// refresh. The icon's frame and pixel size are filled in only for an app with an active shader and
// at least one tile on the card.
PlaybackState PreviewStage::playbackState() const {
  PlaybackState state;
  state.style = model_.style();
  state.inputs.localApp = app_ ? &*app_ : nullptr;
  state.inputs.effectApp = effectApp_ ? &*effectApp_ : nullptr;
  state.inputs.reduceMotion = reduceMotion();
  state.content = card_->content;
  for (const Part& each : parts_) each.part->lend(state);
  if (app_ && app_->activeShader()) {
    const std::vector<QRectF> tiles = card_->previewTiles();
    if (!tiles.empty()) {
      // Relies on previewTiles giving the largest tile first. A tile 128 points wide at a pixel
      // ratio of 1.5 gives 192 pixels.
      const QRectF& largest = tiles.front();
      state.iconFrame = QRectF(card_->mapToGlobal(largest.topLeft()), largest.size());
      state.iconPixels = static_cast<int>(std::lround(largest.width() * card_->devicePixelRatioF()));
    }
  }
  return state;
}

void PreviewStage::paintParts(QPainter& painter, const StagePreview& preview) {
  // Parts paint in the order they were added, so a later one covers an earlier one where they
  // overlap.
  for (const Part& each : parts_) each.part->paintOver(painter, preview);
}

QStringList PreviewStage::spokenParts() const {
  QStringList spoken;
  for (const Part& each : parts_) {
    if (QString text = each.part->spokenOver(); !text.isEmpty()) spoken << text;
  }
  return spoken;
}

QImage PreviewStage::shownFrame() const {
  return playback_.frame(playbackState(), card_->icon, services_.clock.mediaTime());
}

double PreviewStage::shownCanvasScale() const {
  // The shader's own scale counts only while the shader is what the card shows; in any other case
  // the canvas is the icon's size, a scale of 1.
  if (!app_ || !app_->activeShader() || shownCase() != PreviewCase::shader) return 1;
  return app_->activeShader()->canvasScale();
}

std::optional<double> PreviewStage::tickInterval() const { return playback_.cardTick(playbackState()); }

void PreviewStage::setSelectionReplay(int replay) {
  for (const Part& each : parts_) each.part->replay(replay);
}

void PreviewStage::followLiveChange() {
  card_->placeSpokenParts();
  updateTimeline();
  card_->redraw();
}

void PreviewStage::tick() {
  // One reading of the state serves the timeline and the frame.
  const PlaybackState state = playbackState();
  // Retimed before the frame is shown: if nothing needs another tick the timer stops here, yet
  // this last frame still reaches the card.
  retime(playback_.cardTick(state));
  card_->showFrame(playback_.frame(state, card_->icon, services_.clock.mediaTime()));
}

void PreviewStage::updateTimeline() { retime(tickInterval()); }

// The one place that starts or stops the frame timer. No interval, or a stage that is not visible,
// stops it.
void PreviewStage::retime(std::optional<double> interval) {
  if (!interval || !isVisible()) {
    frameTimer_.stop();
    return;
  }
  // Rounded to the nearest millisecond, so a sixtieth of a second, 16.67 ms, becomes 17.
  const int milliseconds = static_cast<int>(std::lround(*interval * 1000));
  // Starting a running timer begins its wait again, so a timer with the right interval is left
  // alone; otherwise frequent updates could keep putting off the next tick.
  if (!frameTimer_.isActive() || frameTimer_.interval() != milliseconds) frameTimer_.start(milliseconds);
}

}  // namespace kd
