/*
 * Shows the inspector for the model's current selection: an account area, a notice while the
 * original icon is in use, or the editing area with its collapsible section rows. Each change of
 * the model leads to refresh(), which decides what is visible and updates the open rows. The rows
 * are created once and live in one stack widget, which sits either in the scroll area or inside a
 * hosting pane made for certain apps. User actions go to the model or to the set of open titles,
 * and the widgets follow from there.
 */
#include "editor/views/InspectorColumn.h"

#include "artwork/controls/ControlFonts.h"
#include "artwork/controls/ScrollWheelGuard.h"
#include "artwork/controls/SegmentedPicker.h"
#include "editor/views/InspectorRow.h"
#include "editor/views/SectionBody.h"
#include "editor/views/StyleSections.h"
#include "editor/views/UsageSections.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kd {

namespace {

// The order here is the order of the rows on screen. The constructor makes a row for each entry
// and refresh() walks the same list, so a section that is missing here never appears, and
// rows_.at() throws for it.
constexpr InspectorSection kAllSections[] = {
    InspectorSection::badges,         InspectorSection::mailEnvelope,   InspectorSection::mailWriting,
    InspectorSection::mailActivity,   InspectorSection::messagesBubble, InspectorSection::messagesActivity,
    InspectorSection::safariCompass,  InspectorSection::safariCase,     InspectorSection::safariNeedle,
    InspectorSection::safariActivity, InspectorSection::artwork,        InspectorSection::color,
    InspectorSection::shaders,        InspectorSection::dressUp,        InspectorSection::nowPlaying,
    InspectorSection::pageLoading,    InspectorSection::usage,          InspectorSection::percentage,
    InspectorSection::resetCountdown, InspectorSection::emblem,         InspectorSection::thinking,
};

// The symbol before a row's title; none where no drawn symbol fits yet.
std::optional<ControlSymbol> sectionSymbol(InspectorSection section) {
  // Each section in kAllSections has a case at present. Because of the default, a new section
  // without one gets no symbol and the compiler does not warn.
  switch (section) {
    case InspectorSection::messagesBubble:
    case InspectorSection::messagesActivity:
      return ControlSymbol::bubbleFill;
    case InspectorSection::safariCompass:
      return ControlSymbol::compassFill;
    case InspectorSection::safariCase:
    case InspectorSection::safariNeedle:
      return ControlSymbol::dialMarks;
    case InspectorSection::safariActivity:
      return ControlSymbol::arrowClockwise;
    case InspectorSection::nowPlaying:
      return ControlSymbol::recordFill;
    case InspectorSection::usage:
      return ControlSymbol::digits;
    case InspectorSection::percentage:
      return ControlSymbol::pieFill;
    case InspectorSection::thinking:
      return ControlSymbol::ellipsis;
    case InspectorSection::badges:
      return ControlSymbol::appBadge;
    case InspectorSection::artwork:
      return ControlSymbol::appFill;
    case InspectorSection::color:
      return ControlSymbol::paintbrushFill;
    case InspectorSection::shaders:
      return ControlSymbol::sparkles;
    case InspectorSection::dressUp:
      return ControlSymbol::eyeglasses;
    case InspectorSection::pageLoading:
      return ControlSymbol::arrowClockwise;
    case InspectorSection::resetCountdown:
      return ControlSymbol::clockFill;
    case InspectorSection::emblem:
      return ControlSymbol::sealFill;
    case InspectorSection::mailEnvelope:
      return ControlSymbol::envelopeFill;
    case InspectorSection::mailWriting:
      return ControlSymbol::pencil;
    case InspectorSection::mailActivity:
      return ControlSymbol::trayFullFill;
    default:
      return std::nullopt;
  }
}

// A selected app decides alone; the profile counts only when there is no app.
bool restored(const std::optional<LocalApp>& app, const std::optional<LiveProfile>& profile) {
  if (app) return app->showsOriginal == true;
  return profile && profile->showsOriginal == true;
}

QLabel* headline(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(headlineFont(label->font()));
  return label;
}

}  // namespace

// The Safari panes and all rows must exist before the closing refresh(), since that call looks
// them up with at(), which throws on a missing key.
InspectorColumn::InspectorColumn(InspectorModel& model, const UsagePreviews& usage, ArtworkImport& import,
                                 InspectorPanes panes, QWidget* parent)
    : QWidget(parent), model_(model), usage_(usage), import_(import), panes_(std::move(panes)) {
  for (const InspectorSection section : kAllSections) {
    if (const std::string name = safariSectionName(section); !name.empty())
      safariPanes_[section] = panes_.safari ? panes_.safari(name) : InspectorPane();
  }
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  account_ = new QWidget(this);
  auto* accountLayout = new QVBoxLayout(account_);
  accountLayout->setContentsMargins(0, 0, 0, 0);
  accountLayout->setSpacing(8);
  auto* divider = new QFrame(account_);
  divider->setFrameShape(QFrame::HLine);
  divider->setFrameShadow(QFrame::Sunken);
  accountLayout->addWidget(divider);
  column->addWidget(account_);

  original_ = new QWidget(this);
  auto* originalLayout = new QVBoxLayout(original_);
  originalLayout->setContentsMargins(0, 0, 0, 0);
  originalLayout->addWidget(headline("Original icon", original_));
  auto* resume = new QPushButton("Continue editing saved appearance", original_);
  // Toggling is enough here, because this button can only be seen while the original icon is
  // shown.
  connect(resume, &QPushButton::clicked, this, [this] { model_.toggleOriginalIcon(); });
  originalLayout->addWidget(resume, 0, Qt::AlignLeft);
  column->addWidget(original_);

  editing_ = new QWidget(this);
  auto* editing = new QVBoxLayout(editing_);
  editing->setContentsMargins(0, 0, 0, 0);
  editing->setSpacing(8);
  title_ = headline("Appearance", editing_);
  auto* header = new QHBoxLayout;
  header->addWidget(title_);
  header->addStretch();
  if (panes_.looks) header->addWidget(panes_.looks(editing_));
  editing->addLayout(header);

  appearanceBlock_ = new QWidget(editing_);
  appearanceBlock_->setToolTip(
      "Switch automatically with the desktop while Kaleidrop is running. Turning this off uses Light in both modes and "
      "keeps "
      "your Dark appearance for later.");
  auto* block = new QVBoxLayout(appearanceBlock_);
  block->setContentsMargins(0, 0, 0, 4);
  block->setSpacing(7);
  separateDark_ = new QCheckBox("Separate Dark Appearance", appearanceBlock_);
  // Listens to clicked, not toggled, so setChecked() in refreshAppearanceBlock() does not write
  // back to the model.
  connect(separateDark_, &QCheckBox::clicked, this, [this](bool on) { model_.setSeparateDarkAppearance(on); });
  block->addWidget(separateDark_);
  const auto appearanceName = [](IconAppearance appearance) { return QString::fromUtf8(rawValue(appearance).data()); };
  // Segment 0 is light and segment 1 is dark; refreshAppearanceBlock() and appearanceButton()
  // count on the same order.
  appearancePicker_ = new SegmentedPicker(
      {appearanceName(IconAppearance::light), appearanceName(IconAppearance::dark)}, "Edit appearance",
      [this](int index) { model_.setEditingAppearance(index == 0 ? IconAppearance::light : IconAppearance::dark); },
      appearanceBlock_, SegmentedPicker::Look::toolButtons);
  block->addWidget(appearancePicker_, 0, Qt::AlignLeading);
  appearanceCaption_ = new QLabel(appearanceBlock_);
  appearanceCaption_->setFont(captionFont(appearanceCaption_->font()));
  appearanceCaption_->setForegroundRole(QPalette::PlaceholderText);
  block->addWidget(appearanceCaption_);
  editing->addWidget(appearanceBlock_);

  scroll_ = new QScrollArea(editing_);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  // The scroll bar always shows and the column never scrolls sideways.
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  guardScrollWheel(scroll_);
  // Once the user scrolls, an opened section no longer pulls the view back as it grows.
  connect(scroll_->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { opening_ = nullptr; });
  auto* stackWidget = new QWidget(scroll_);
  sections_ = stackWidget;
  // The stack is watched along with each row, as eventFilter() needs the resizes of both.
  sections_->installEventFilter(this);
  auto* stack = new QVBoxLayout(stackWidget);
  stack->setContentsMargins(0, 0, 10, 0);
  stack->setSpacing(3);
  for (InspectorSection section : kAllSections) {
    // The row receives a function that makes its body, not the body itself, so refresh() has to
    // allow for a row without one.
    auto* row = new InspectorRow(
        QString::fromStdString(sectionTitle(section)),
        [this, section](QWidget* owner) { return makeBody(section, owner); }, stackWidget);
    row->setSymbol(sectionSymbol(section));
    connect(row, &InspectorRow::headerPressed, this, [this, section] { toggleRow(section); });
    row->installEventFilter(this);
    rows_[section] = row;
    stack->addWidget(row);
  }
  // The stretch takes the spare height, which keeps the rows together at the top.
  stack->addStretch();
  scroll_->setWidget(stackWidget);
  editing->addWidget(scroll_, 1);
  column->addWidget(editing_, 1);

  connect(&model_, &InspectorModel::changed, this, &InspectorColumn::refresh);
  refresh();
}

// Null means that the section has no pane and its body is built in makeBody(). The pointer leads
// into panes_ or safariPanes_, so it stays owned by the column. A new section needs a case here or
// in makeBody(); with neither, its row could be listed but would have no body.
const InspectorPane* InspectorColumn::pane(InspectorSection section) const {
  switch (section) {
    case InspectorSection::badges:
      return &panes_.badges;
    case InspectorSection::mailEnvelope:
      return &panes_.mailEnvelope;
    case InspectorSection::mailWriting:
      return &panes_.mailWriting;
    case InspectorSection::mailActivity:
      return &panes_.mailActivity;
    case InspectorSection::messagesBubble:
      return &panes_.messagesBubble;
    case InspectorSection::messagesActivity:
      return &panes_.messagesActivity;
    case InspectorSection::shaders:
      return &panes_.shaders;
    case InspectorSection::dressUp:
      return &panes_.dressUp;
    case InspectorSection::nowPlaying:
      return &panes_.nowPlaying;
    case InspectorSection::thinking:
      return &panes_.thinking;
    case InspectorSection::safariCompass:
    case InspectorSection::safariCase:
    case InspectorSection::safariNeedle:
    case InspectorSection::safariActivity:
      return &safariPanes_.at(section);
    case InspectorSection::pageLoading:
      return &panes_.pageLoading;
    default:
      return nullptr;
  }
}

// Bodies come from two sources. The column's own sections are SectionBody objects and are filled
// by a refresh() before they are returned; the others come from the pane's make function, and the
// result is null when there is none. refresh() later tells the two kinds apart by their type.
QWidget* InspectorColumn::makeBody(InspectorSection section, QWidget* parent) {
  SectionBody* body = nullptr;
  switch (section) {
    case InspectorSection::artwork:
      body = new ArtworkSection(model_, import_, panes_.contribute, panes_.library, parent);
      break;
    case InspectorSection::color:
      body = new ColorSection(model_, parent);
      break;
    case InspectorSection::usage:
      body = new UsageSection(model_, usage_, parent);
      break;
    case InspectorSection::percentage:
      body = new PercentageSection(model_, parent);
      break;
    case InspectorSection::resetCountdown:
      body = new ResetCountdownSection(model_, usage_, parent);
      break;
    case InspectorSection::emblem:
      body = new EmblemSection(model_, import_, parent);
      break;
    default: {
      const InspectorPane* owner = pane(section);
      if (owner == nullptr || !owner->make) return nullptr;
      QWidget* widget = owner->make(parent);
      // Only the sides and the bottom get a margin, so the body starts right under the row's
      // header.
      widget->setContentsMargins(12, 0, 12, 12);
      return widget;
    }
  }
  body->refresh();
  return body;
}

// Until this is called after_ is empty and rows open without animation. An empty reduceMotion
// counts as motion being allowed.
void InspectorColumn::setMotion(InspectorRow::Wait after, std::function<bool()> reduceMotion) {
  after_ = std::move(after);
  reduceMotion_ = std::move(reduceMotion);
}

// The open state is kept by title in open_, not in the row, so it outlives a change of selection.
void InspectorColumn::toggleRow(InspectorSection section) {
  const std::string title = sectionTitle(section);
  open_.toggle(title);
  // Set before the row starts to grow, so that eventFilter() catches its first resize. Closing a
  // row clears it, and nothing is scrolled.
  opening_ = open_.isOpen(title) ? rows_.at(section) : nullptr;
  // The animation starts ahead of refresh(), which then calls setOpen() with the same state on the
  // row.
  if (after_ && !(reduceMotion_ && reduceMotion_())) rows_.at(section)->animateOpen(open_.isOpen(title), after_);
  refresh();
  emit sectionsChanged();
}

// Only looks on: the event is passed to the base class in each case. While a hosting pane is in
// place the scroll area is empty, so no scrolling is tried.
bool InspectorColumn::eventFilter(QObject* watched, QEvent* event) {
  // An opened section scrolls into view as it grows, its header first when it is
  // taller than the column. The scrolled stack grows after the row does, and only then
  // can the view reach the row's end.
  const bool grown = watched == opening_ || (opening_ != nullptr && watched == sections_);
  if (event->type() == QEvent::Resize && grown && opening_->isVisible() && hostingPane_ == nullptr) {
    // Qt centres a widget taller than the view, which hides its header.
    if (opening_->height() > scroll_->viewport()->height()) {
      // With a view of 400 and a row of 520, the row's top goes to the top of the view; a row of
      // 180 is only moved as far as needed to be seen whole. setValue() does not emit
      // actionTriggered, so this scrolling does not clear opening_ the way the user's does.
      scroll_->verticalScrollBar()->setValue(opening_->y());
    } else {
      scroll_->ensureWidgetVisible(opening_, 0, 0);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void InspectorColumn::revealSection(InspectorSection section) {
  // The revealed section decides the scroll position, not one opened before it.
  opening_ = nullptr;
  // Opening and refreshing come before the scrolling, since the row may have been closed until
  // now.
  open_.reveal(sectionTitle(section));
  refresh();
  emit sectionsChanged();
  if (hostingPane_ != nullptr) {
    // The rows are not in scroll_ at this point, so the pane that holds them has to do the
    // scrolling.
    panes_.finder.reveal(hostingPane_, rows_.at(section));
    return;
  }
  scroll_->verticalScrollBar()->setValue(rows_.at(section)->y());
}

// The pane is dropped before refresh(), because placeSections() keeps an existing pane for the
// same app and would not build another.
void InspectorColumn::closeAllSections() {
  open_.clear();
  opening_ = nullptr;
  // A fresh start builds the Finder pane anew.
  dropHostingPane();
  refresh();
  emit sectionsChanged();
}

// Does nothing without a hosting pane, so callers need not check. release() comes first, while the
// pane still exists.
void InspectorColumn::dropHostingPane() {
  if (hostingPane_ == nullptr) return;
  panes_.finder.release(hostingPane_);
  hostingPane_->hide();
  // Deletion waits for the event loop. By then setWidget() below has moved the stack back under
  // the scroll area, so the rows are not destroyed along with the pane.
  hostingPane_->deleteLater();
  hostingPane_ = nullptr;
  hostedApp_.reset();
  scroll_->setWidget(sections_);
  scroll_->show();
}

// Moves the one stack of rows between its two homes. Hosting needs both an app with finderFace and
// a finder pane; the title depends on the app alone.
void InspectorColumn::placeSections(const std::optional<LocalApp>& app) {
  const bool hosted = app && app->finderFace && panes_.finder;
  title_->setText(app && app->finderFace ? "Character" : "Appearance");
  if (!hosted) {
    dropHostingPane();
    return;
  }
  // Refreshes are frequent, so the pane stays as long as the app's id is the same; another id gets
  // a new pane.
  if (hostingPane_ != nullptr && hostedApp_ == app->id) return;
  dropHostingPane();
  // takeWidget() hands over ownership of the stack without deleting it. The drop above has put the
  // stack back into scroll_ if an earlier pane had it, so there is always something to take.
  scroll_->takeWidget();
  scroll_->hide();
  hostingPane_ = panes_.finder.make(sections_, editing_);
  hostedApp_ = app->id;
  // The pane gets the same stretch as the scroll area it stands in for, and so fills the height.
  static_cast<QVBoxLayout*>(editing_->layout())->addWidget(hostingPane_, 1);
}

std::vector<InspectorRow*> InspectorColumn::shownRows() const {
  std::vector<InspectorRow*> shown;
  for (InspectorSection section : kAllSections) {
    // isHidden() asks about the row itself, whereas isVisible() would be false for each row while
    // the window is not shown.
    if (!rows_.at(section)->isHidden()) shown.push_back(rows_.at(section));
  }
  return shown;
}

bool InspectorColumn::showsOriginalIcon() const { return !original_->isHidden(); }

QAbstractButton* InspectorColumn::appearanceButton(IconAppearance appearance) const {
  return appearancePicker_->segment(appearance == IconAppearance::light ? 0 : 1);
}

void InspectorColumn::refreshAppearanceBlock(const std::optional<LocalApp>& app) {
  // Without an app the block is hidden and its controls keep their last values, which nobody sees.
  appearanceBlock_->setVisible(app && app->supportsAppearanceVariants());
  if (!app) return;
  const bool variants = app->usesAppearanceVariants();
  separateDark_->setChecked(variants);
  // With variants off there is just one appearance to edit, so the picker goes and the caption
  // says so.
  appearancePicker_->setVisible(variants);
  const IconAppearance edited = model_.editingAppearance();
  appearancePicker_->setCurrent(edited == IconAppearance::light ? 0 : 1);
  const auto name = [](IconAppearance appearance) { return QString::fromUtf8(rawValue(appearance).data()); };
  appearanceCaption_->setText(variants ? "Editing " + name(edited) + " · Dock follows the desktop (" +
                                             name(model_.systemIconAppearance()) + ")"
                                       : "Same in Light & Dark");
}

// Makes the pane when a profile is first selected, refreshes it on later calls and deletes it once
// the area is hidden. A pane just made is not refreshed in the same call.
void InspectorColumn::refreshAccount(bool profileSelected) {
  account_->setVisible(profileSelected && panes_.account);
  if (account_->isHidden()) {
    delete accountPane_;
    accountPane_ = nullptr;
    return;
  }
  if (accountPane_ == nullptr) {
    accountPane_ = panes_.account.make(account_);
    // Index 0 puts the pane above the divider that the constructor added.
    if (accountPane_ != nullptr) static_cast<QVBoxLayout*>(account_->layout())->insertWidget(0, accountPane_);
  } else if (panes_.account.refresh) {
    panes_.account.refresh(accountPane_);
  }
}

// Runs on each change of the model and after each change of open_. It works from outside in: first
// which area shows, then where the rows live, then the rows one by one.
void InspectorColumn::refresh() {
  const std::optional<LocalApp> app = model_.localApp();
  const std::optional<LiveProfile> profile = model_.profile();
  const bool hasSelection = model_.selection().has_value();
  const bool original = restored(app, profile);
  refreshAccount(profile.has_value());
  original_->setVisible(original);
  editing_->setVisible(!original && hasSelection);
  // Leaves before shownSelection_ is touched. Going to the original icon and back with the same
  // selection therefore keeps the pane bodies.
  if (original || !hasSelection) return;

  // A new selection gets new panes: theirs may depend on the selected app.
  const bool newSelection = shownSelection_ != model_.selection();
  shownSelection_ = model_.selection();

  refreshAppearanceBlock(app);
  placeSections(app);
  const Style style = model_.style();
  const std::vector<InspectorSection> listed = inspectorSections(app, style);
  for (InspectorSection section : kAllSections) {
    InspectorRow* row = rows_.at(section);
    const InspectorPane* owner = pane(section);
    // Two conditions: the style and app must list the section, and a section with a pane needs
    // that pane to be usable. The column's own sections have no pane and depend on the list alone.
    const bool shown = std::ranges::find(listed, section) != listed.end() && (owner == nullptr || *owner);
    row->setVisible(shown);
    if (!shown) continue;
    // Comes before setOpen() and the refresh below, so that a body made for the former selection
    // is not updated for the new one.
    if (newSelection && owner != nullptr) row->dropBody();
    // A pane's own summary wins; without one the text is derived from the app and style.
    const std::string summary =
        owner != nullptr && owner->summary ? owner->summary() : sectionSummary(section, app, style);
    row->setSummary(QString::fromStdString(summary));
    row->setOpen(open_.isOpen(sectionTitle(section)));
    // Closed rows are passed over, so a body may be out of date until its row is open and this
    // loop reaches it again.
    if (!row->isOpen() || row->body() == nullptr) continue;
    if (auto* body = qobject_cast<SectionBody*>(row->body())) {
      body->refresh();
    } else if (owner != nullptr && owner->refresh) {
      owner->refresh(row->body());
    }
  }
}

}  // namespace kd
