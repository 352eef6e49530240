/*
 * Lays out the editor's column for the selected app: title, optional cards, stage beside
 * inspector, and a status line. refresh() pulls the name, the suggestion and the access state from
 * the model, while button presses go back to the model or the defaults. Only the note and the
 * introduction's setting are followed by signal, so whoever changes the selection must have
 * refresh() called. The stage and inspector begin as placeholders that setStage() and
 * setInspector() replace.
 */
#include "editor/views/SelectionColumn.h"

#include "artwork/controls/AccessNeededCard.h"
#include "artwork/controls/CardIntroduction.h"
#include "artwork/controls/ElidedText.h"
#include "artwork/controls/LabelText.h"
#include "artwork/controls/PermissionCard.h"
#include "editor/EditorDefaults.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace kd {

namespace {

// The name serves as both object name and style selector, which confines the background to this
// frame; a bare rule would also reach the labels and buttons inside it.
QFrame* plate(QWidget* parent, const char* name, double alpha) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  frame->setStyleSheet(
      QString("#%1 { background: rgba(127, 127, 127, %2); border-radius: 10px; }").arg(name).arg(alpha));
  return frame;
}

// A column part that a later piece of the editor fills.
QFrame* placeholder(QWidget* parent, const char* name, const QString& text) {
  QFrame* frame = plate(parent, name, 0.08);
  frame->setAccessibleName(text);
  auto* layout = new QVBoxLayout(frame);
  auto* label = new QLabel(text, frame);
  label->setAlignment(Qt::AlignCenter);
  label->setForegroundRole(QPalette::PlaceholderText);
  layout->addWidget(label);
  return frame;
}

// The borderless "xmark" button that closes a card.
QToolButton* dismissButton(QWidget* parent, const QString& accessibleName) {
  auto* button = new QToolButton(parent);
  button->setText(QString::fromUtf8("\u2715"));
  button->setAutoRaise(true);
  button->setAccessibleName(accessibleName);
  return button;
}

// Gives a copy of the selected app, or nullopt when nothing is selected or the selected id belongs
// to no local app, as with a profile found only in profiles().
std::optional<LocalApp> selectedApp(const EditorModel& model) {
  const auto id = model.selectedProfile();
  if (!id) return std::nullopt;
  for (const LocalApp& app : model.localApps()) {
    if (app.id == *id) return app;
  }
  return std::nullopt;
}

}  // namespace

SelectionColumn::SelectionColumn(EditorModel& model, UserDefaults& defaults, QWidget* parent,
                                 std::function<bool()> reduceMotion, std::function<double()> now)
    : QWidget(parent), model_(model), defaults_(defaults) {
  // Above the status line and the action bar, the column scrolls when the window is too
  // short for the stage: squeezed, its parts would lie over one another.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(20);
  auto* scroller = new QScrollArea(this);
  scroller->setFrameShape(QFrame::NoFrame);
  // The body follows the viewport's width, so with the horizontal bar off its contents wrap or
  // shorten to fit.
  scroller->setWidgetResizable(true);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget(scroller);
  auto* column = new QVBoxLayout(body);
  // Kept because refreshAccessCard() inserts into this layout, already during the refresh() that
  // ends the constructor.
  column_ = column;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(20);

  // A long name ends in an ellipsis rather than widening the column past the window.
  title_ = new ElidedLabel(QString(), this);
  QFont large = title_->font();
  large.setPointSizeF(large.pointSizeF() * 2.1);
  large.setBold(true);
  title_->setFont(large);
  column->addWidget(title_);

  suggestion_ = plate(this, "suggestion", 0.10);
  auto* offer = new QHBoxLayout(suggestion_);
  offer->setContentsMargins(12, 12, 12, 12);
  offer->setSpacing(12);
  offer->addWidget(new QLabel(QString::fromUtf8("\u2726"), suggestion_));
  auto* offerText = new QVBoxLayout;
  offerText->setSpacing(3);
  suggestionTitle_ = new QLabel(suggestion_);
  QFont headline = suggestionTitle_->font();
  headline.setBold(true);
  suggestionTitle_->setFont(headline);
  suggestionDetail_ = new QLabel(suggestion_);
  suggestionDetail_->setWordWrap(true);
  suggestionDetail_->setForegroundRole(QPalette::PlaceholderText);
  offerText->addWidget(suggestionTitle_);
  offerText->addWidget(suggestionDetail_);
  offer->addLayout(offerText, 1);
  suggestionAction_ = new QPushButton(suggestion_);
  offer->addWidget(suggestionAction_);
  auto* keep = dismissButton(suggestion_, "Dismiss Live Icon suggestion");
  keep->setObjectName("dismissSuggestion");
  keep->setToolTip("Keep using a Custom Icon");
  offer->addWidget(keep);
  column->addWidget(suggestion_);
  // The app is looked up at the click, so the action applies to the selection of that moment; if
  // it is no longer a local app, nothing happens.
  connect(suggestionAction_, &QPushButton::clicked, this, [this] {
    if (const auto app = selectedApp(model_)) model_.enableSuggestion(*app);
  });
  connect(keep, &QToolButton::clicked, this, [this] {
    if (const auto app = selectedApp(model_)) model_.dismissLiveSuggestion(*app);
  });

  introduction_ = plate(this, "introduction", 0.12);
  auto* intro = new QHBoxLayout(introduction_);
  intro->setContentsMargins(10, 10, 10, 10);
  intro->setSpacing(10);
  auto* sparkles = new QLabel(QString::fromUtf8("\u2726"), introduction_);
  intro->addWidget(sparkles, 0, Qt::AlignTop);
  auto* introText = new QLabel(
      "Make this icon your own. Changes appear in your Dock while Kaleidrop is running. You can "
      "restore the original anytime.",
      introduction_);
  introText->setWordWrap(true);
  introText->setForegroundRole(QPalette::PlaceholderText);
  intro->addWidget(introText, 1);
  auto* dismiss = dismissButton(introduction_, "Dismiss editor introduction");
  intro->addWidget(dismiss, 0, Qt::AlignTop);
  column->addWidget(introduction_);
  new CardIntroduction(introduction_, std::move(reduceMotion), std::move(now));
  // The button only stores the flag. Hiding is left to the changed handler below, so a change of
  // the setting made elsewhere through defaults_ takes the same path.
  connect(dismiss, &QToolButton::clicked, this, [this] { defaults_.set(kEditorIntroductionDismissed, true); });
  connect(&defaults_, &UserDefaults::changed, this, [this](const QString& name) {
    if (name == QString::fromUtf8(kEditorIntroductionDismissed.name)) {
      introduction_->setVisible(!defaults_.get(kEditorIntroductionDismissed));
    }
  });
  // The handler sees only later changes, so the stored setting is applied once here.
  introduction_->setVisible(!defaults_.get(kEditorIntroductionDismissed));

  auto* working = new QHBoxLayout;
  working_ = working;
  working->setSpacing(24);
  stage_ = placeholder(this, "stage", "Preview");
  stage_->setFixedWidth(288);
  stage_->setMinimumHeight(288);
  working->addWidget(stage_, 0, Qt::AlignTop);
  inspector_ = placeholder(this, "inspector", "Inspector");
  inspector_->setMinimumHeight(288);
  working->addWidget(inspector_, 1, Qt::AlignTop);
  column->addLayout(working);
  // Takes up the spare height, keeping the parts at the top, until setInspector() gives the stage
  // and inspector row a stretch factor.
  column->addStretch();
  scroller->setWidget(body);
  outer->addWidget(scroller, 1);

  // The status line keeps its one line whether or not it has a note, and a long note is
  // shortened, so that a note coming or going never moves the column above it.
  status_ = new QLabel(this);
  status_->setForegroundRole(QPalette::PlaceholderText);
  status_->setTextFormat(Qt::PlainText);
  // With the width ignored, the length of a note cannot widen the column; the label takes the
  // width it is given and fitNote() cuts the text to it.
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  status_->setFixedHeight(status_->fontMetrics().height());
  outer->addWidget(status_);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setForegroundRole(QPalette::Mid);
  outer->addWidget(line);

  // note_ keeps the full text for the tooltip and for later fitting, while the label holds only
  // the shortened form.
  const auto showNote = [this] {
    note_ = QString::fromStdString(model_.note());
    status_->setToolTip(note_);
    fitNote();
  };
  connect(&model_, &EditorModel::noteChanged, this, showNote);
  // The signal reports later changes only, so the note already in the model is shown by hand.
  // refresh() follows last because it touches widgets created throughout the constructor.
  showNote();
  refresh();
}

// Always cuts from the full note_: starting from the label's own text, a note once shortened could
// not grow back when the window widens. Eliding in the middle keeps both ends readable.
void SelectionColumn::fitNote() {
  status_->setText(status_->fontMetrics().elidedText(note_, Qt::ElideMiddle, status_->width()));
}

void SelectionColumn::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitNote();
}

// The title comes from the local app if there is one, otherwise from the live profile with the
// selected id, and falls back to "App" when neither matches.
void SelectionColumn::refresh() {
  const auto id = model_.selectedProfile();
  QString name = "App";
  const std::optional<LocalApp> app = selectedApp(model_);
  if (app) {
    name = QString::fromStdString(app->name());
  } else if (id) {
    for (const LiveProfile& each : model_.profiles()) {
      if (each.id == *id) name = QString::fromStdString(each.name);
    }
  }
  title_->setText(name);
  // A suggestion is asked for only when a local app is selected and its dismissal flag is not
  // true. Without an offer the card is hidden and its old texts stay in place unseen.
  const auto offer = app && app->liveSuggestionDismissed != true ? model_.suggestion(*app) : std::nullopt;
  suggestion_->setVisible(offer.has_value());
  if (offer) {
    suggestionTitle_->setText(QString::fromStdString(offer->title));
    suggestionDetail_->setText(QString::fromStdString(offer->detail));
    suggestionAction_->setText(labelText(offer->actionTitle));
  }
  refreshAccessCard();
}

void SelectionColumn::refreshAccessCard() {
  // With no selection the model is not asked for facts; empty ones stand in.
  refreshAccessCard(model_.selectedProfile() ? model_.renderingAccessFacts() : RenderingAccessFacts{});
}

// Brings the card in line with the given facts. Without a selection the detail is nullopt whatever
// the facts say, so an existing card is removed.
void SelectionColumn::refreshAccessCard(const RenderingAccessFacts& facts) {
  const std::optional<QString> detail = model_.selectedProfile() ? renderingAccessDetail(facts) : std::nullopt;
  // The detail text decides whether the card is rebuilt. Equal text, or no card wanted and none
  // present, leaves the layout untouched.
  if (accessDetail() == detail) return;
  delete accessCard_;
  // Cleared at once because the return below may leave no new card, and accessDetail() would then
  // read a deleted one.
  accessCard_ = nullptr;
  if (!detail) return;
  accessCard_ = accessNeededCard(
      *detail, facts.missing, QString("Enable Access…"), [this] { model_.requestAccessibility(); },
      [this](const std::string& url) { model_.openSystemURL(url); }, this);
  // The introduction keeps its place in the layout even while hidden, so its index still marks
  // where the card belongs.
  column_->insertWidget(column_->indexOf(introduction_) + 1, accessCard_);
}

std::optional<QString> SelectionColumn::accessDetail() const {
  return accessCard_ ? std::optional(accessCard_->detail()) : std::nullopt;
}

QString SelectionColumn::title() const { return title_->text(); }

// The full note, not the shortened text on screen.
QString SelectionColumn::statusLine() const { return note_; }

// isHidden() tells whether the card itself was hidden; isVisible() would also be false while the
// window is not yet shown.
bool SelectionColumn::showsIntroduction() const { return !introduction_->isHidden(); }

bool SelectionColumn::showsSuggestion() const { return !suggestion_->isHidden(); }

// Replaces the current inspector and deletes it, so the argument must be a different widget. Each
// call also inserts its action bar and does not remove an earlier one.
void SelectionColumn::setInspector(QWidget* inspector, QWidget* actionBar) {
  // replaceWidget() searches nested layouts too, so it finds the inspector inside working_. It
  // hands back the old layout item, which the caller must delete, and leaves the old widget alive
  // for the next line.
  delete column_->replaceWidget(inspector_, inspector);
  delete inspector_;
  inspector_ = inspector;
  // The inspector scrolls within the height the window gives the column, at least as
  // tall as the stage beside it.
  inspector->setMinimumHeight(360);
  // The replacement inherits the placeholder's top alignment, which would hold it at its preferred
  // height; clearing it lets the inspector fill the row.
  working_->setAlignment(inspector, Qt::Alignment());
  column_->setStretchFactor(working_, 1);
  // The cast holds because the constructor installs a QVBoxLayout on this widget. The bar goes
  // directly below the status line, before the horizontal rule.
  auto* outer = static_cast<QVBoxLayout*>(layout());
  outer->insertWidget(outer->indexOf(status_) + 1, actionBar);
}

// Deletes the current stage, so the argument must be another widget and pointers to the old one
// end here. The new stage keeps the placeholder's top alignment and is fixed to the same width of
// 288.
void SelectionColumn::setStage(QWidget* stage) {
  stage->setFixedWidth(288);
  delete column_->replaceWidget(stage_, stage);
  delete stage_;
  stage_ = stage;
}

}  // namespace kd
