/*
 * Puts a collection editor's state on screen and passes the user's choices back to it. The
 * collection editor, cards_, starts work when the view is first shown and reports through its
 * changed signal, on which render() updates the menu, the hint, the progress bar and the card. The
 * first card creates a second editor with its own view; later cards are handed to that same
 * editor. Whatever render() sets on a checkable control is done with its signals blocked, so it
 * does not return as a user's choice.
 */
#include "sharing/views/ShareCardView.h"

#include "artwork/controls/LabelText.h"
#include "sharing/views/CreationCardView.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace kd::sharing {

namespace {
// The room a title bar takes beside its title: the window's icon, its buttons and margins.
constexpr int kTitleBarControls = 160;
}  // namespace

ShareCardView::ShareCardView(CollectionSource source, SnapshotRenderers renderers, CreationCardServices services,
                             std::function<void()> dismiss, ShareCardEditor::UnitDraw draw, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      dismiss_(std::move(dismiss)),
      cards_(new ShareCardEditor(std::move(source), std::move(renderers), std::move(draw), this)) {
  // window() is looked up when the function is called, not now, so it finds the window the view
  // sits in by then.
  if (!dismiss_) dismiss_ = [this] { window()->close(); };
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  // Holds the view at its layout's size hint, so rows shown or hidden by render() change its size.
  layout_->setSizeConstraint(QLayout::SetFixedSize);

  bar_ = new QWidget;
  auto* bar = new QHBoxLayout(bar_);
  bar->setContentsMargins(18, 8, 18, 8);
  // A push button leaves room for its menu's arrow beside the text.
  icons_ = new QPushButton;
  icons_->setMenu(new QMenu(icons_));
  examples_ = new QCheckBox("Example usage");
  shuffle_ = new QPushButton("Shuffle");
  bar->addWidget(icons_);
  bar->addStretch();
  bar->addWidget(examples_);
  bar->addWidget(shuffle_);
  layout_->addWidget(bar_);
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  barDivider_ = line;
  layout_->addWidget(line);
  hint_ = new QLabel;
  hint_->setContentsMargins(36, 36, 36, 36);
  hint_->setAlignment(Qt::AlignCenter);
  layout_->addWidget(hint_, 0, Qt::AlignCenter);
  progress_ = new QProgressBar;
  progress_->setTextVisible(false);
  progress_->setFixedWidth(200);
  progress_->setAccessibleName("Preparing icons");
  layout_->addWidget(progress_, 0, Qt::AlignCenter);
  // Has no height and, for now, no width; changeEvent() gives it the width once the title or the
  // font is known.
  titleRoom_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
  layout_->addItem(titleRoom_);

  connect(examples_, &QCheckBox::toggled, cards_, &ShareCardEditor::setExamples);
  connect(shuffle_, &QPushButton::clicked, cards_, &ShareCardEditor::snapshot);
  // The constructor does not render: the widgets keep their initial state until the first changed
  // signal.
  connect(cards_, &ShareCardEditor::changed, this, &ShareCardView::render);
}

// Left to QWidget's destructor, the child view would be deleted after the members, when
// cardEditor_, to which it was given a reference, is already gone. Deleting it first keeps that
// order right, and a null pointer is harmless if there never was a card.
ShareCardView::~ShareCardView() {
  // The card's view goes before the state it shows.
  delete cardView_;
}

// A widget gets a show event each time it is shown again; the flag lets appear() run for the first
// one only. It is set before the call, so a show event during appear() cannot start it twice.
void ShareCardView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (appeared_) return;
  appeared_ = true;
  cards_->appear();
}

void ShareCardView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowTitleChange && event->type() != QEvent::FontChange) return;
  // The title's width in the current font plus the fixed allowance: a title 110 pixels wide asks
  // for 270.
  titleRoom_->changeSize(fontMetrics().horizontalAdvance(windowTitle()) + kTitleBarControls, 0, QSizePolicy::Fixed,
                         QSizePolicy::Fixed);
  // Changing a spacer's size does not tell the layout, which would go on using its cached size
  // hint.
  layout_->invalidate();
}

void ShareCardView::render() {
  const bool hasIcons = !cards_->icons().empty();
  bar_->setVisible(hasIcons);
  barDivider_->setVisible(hasIcons);
  icons_->setText(cards_->iconsTitle());
  QMenu* menu = icons_->menu();
  std::vector<QUuid> listed;
  for (const CollectionEntry& entry : cards_->icons()) listed.push_back(entry.id);
  // The comparison covers order too, so a mere reordering of the same icons also rebuilds the
  // menu.
  if (listed != menuIds_) {
    // Rebuilt only when the icons change: a toggle must not delete the action it came from.
    menuIds_ = listed;
    menu->clear();
    for (const CollectionEntry& entry : cards_->icons()) {
      QAction* toggle = menu->addAction(labelText(entry.creation.name));
      toggle->setCheckable(true);
      // The id lets the loop below find each action's selection without relying on its position.
      // The lambda copies the id as well, because the entry may be gone when the action is
      // toggled.
      toggle->setData(entry.id);
      connect(toggle, &QAction::toggled, cards_, [this, id = entry.id](bool on) { cards_->toggle(id, on); });
    }
  }
  for (QAction* toggle : menu->actions()) {
    // setChecked() emits toggled, which would call toggle() on the editor while its state is being
    // displayed.
    const QSignalBlocker quiet(toggle);
    toggle->setChecked(cards_->isSelected(toggle->data().toUuid()));
  }
  examples_->setVisible(cards_->offersExamples());
  {
    const QSignalBlocker quiet(examples_);
    examples_->setChecked(cards_->examples());
  }
  shuffle_->setVisible(cards_->offersExamples() && cards_->examples());

  const std::optional<SharedIconCreation>& card = cards_->card();
  hint_->setText(cards_->hint());
  hint_->setVisible(!card);
  progress_->setVisible(cards_->preparing());
  // A range of 0 to 0 would show a busy indicator, so the maximum is at least 1. With 5 to prepare
  // and 2 prepared the bar stands at two fifths.
  progress_->setRange(0, std::max(1, cards_->toPrepare()));
  progress_->setValue(cards_->prepared());
  // The editor and its view are made once, for the first card. When a later selection gives no
  // card, both are kept and the view is only hidden, ready for the next card to be set on them.
  if (card && !cardEditor_) {
    cardEditor_ = std::make_unique<CreationCardEditor>(*card, services_);
    cardView_ = new CreationCardView(*cardEditor_, dismiss_);
    layout_->addWidget(cardView_);
  } else if (card) {
    cardEditor_->setCreation(*card);
  }
  if (cardView_ != nullptr) cardView_->setVisible(card.has_value());
}

}  // namespace kd::sharing
