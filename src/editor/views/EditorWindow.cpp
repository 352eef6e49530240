/*
 * Builds the main window's children, wires their signals to the model and places the columns by
 * hand. Changes in selection, lists, note, add flow step, divider or size all end in one layout
 * pass, which reads the model and the stored sidebar width afresh instead of keeping a layout
 * state. Beside that run two timed tasks: a repeating read of the accessibility trust and a
 * one-off that ends the mark on a newly arrived item. Both go through the window's timers, whose
 * unset entries are filled in before anything uses them.
 */
#include "editor/views/EditorWindow.h"

#include "editor/EditorDefaults.h"
#include "editor/EditorGeometry.h"
#include "editor/SidebarList.h"
#include "editor/views/AddFlow.h"
#include "editor/views/InspectorColumn.h"
#include "editor/views/PreviewStage.h"
#include "editor/views/SelectionColumn.h"
#include "editor/views/Sidebar.h"
#include "editor/views/SidebarDivider.h"
#include "platform/MediaTime.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace kd {

EditorWindow::EditorWindow(EditorModel& model, UserDefaults& defaults, QWidget* parent, EditorTimers timers)
    : QMainWindow(parent), model_(model), defaults_(defaults), timers_(std::move(timers)) {
  if (!timers_.after) {
    timers_.after = [this](double seconds, std::function<void()> run) {
      // The window is the timer's context, so Qt drops a waiting task when the window is
      // destroyed. Seconds are rounded to whole milliseconds: 0.65 becomes 650.
      QTimer::singleShot(static_cast<int>(std::lround(seconds * 1000)), Qt::PreciseTimer, this, std::move(run));
    };
  }
  if (!timers_.now) {
    timers_.now = [] {
      static const platform::SystemClock clock;
      return clock.continuous();
    };
  }
  if (!timers_.whenActive) {
    timers_.whenActive = [](QObject* context, std::function<void()> run) {
      QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, context,
                       [run = std::move(run)](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) run();
                       });
    };
  }
  setWindowTitle("Kaleidrop");
  resize(1060, 700);
  content_ = new QWidget(this);
  content_->setMinimumSize(kEditorMinimumContent);
  // Nothing but layoutColumns places the columns inside content_, so its own resizes are watched
  // besides the window's.
  content_->installEventFilter(this);
  setCentralWidget(content_);

  sidebar_ = new Sidebar(model_, content_);
  sidebar_->setBackgroundRole(QPalette::AlternateBase);
  divider_ = new SidebarDivider(content_);
  addFlow_ = new AddFlow(model_, content_, timers_.reduceMotion, timers_.now, timers_.onboarding);
  selection_ = new SelectionColumn(model_, defaults_, content_, timers_.reduceMotion, timers_.now);
  // Starts from the present selection, so that an item already selected when the window opens does
  // not count as an arrival.
  lastSelection_ = model_.selectedProfile();

  // The step is set here because selectionChanged resets it only when an item becomes selected;
  // clearing the selection would leave the flow on its old step.
  connect(sidebar_, &Sidebar::addAppRequested, this, [this] {
    sidebar_->setSearch({});
    model_.newProfile();
    addFlow_->setStep(AddStep::choice);
  });
  connect(sidebar_, &Sidebar::settingsRequested, this, &EditorWindow::settingsRequested);
  connect(sidebar_, &Sidebar::removeLiveRequested, this, &EditorWindow::confirmRemoval);
  connect(sidebar_, &Sidebar::profileClicked, this, [this] { emit selectionReplayChanged(++selectionReplay_); });
  connect(addFlow_, &AddFlow::galleryRequested, this, &EditorWindow::galleryRequested);
  connect(addFlow_, &AddFlow::stepChanged, this, &EditorWindow::layoutColumns);
  connect(divider_, &SidebarDivider::dragged, this, [this](double startWidth, double startX, double x) {
    defaults_.set(kEditorSidebarWidth, draggedSidebarWidth(content_->width(), startWidth, startX, x));
    layoutColumns();
  });
  // Steps from the stored width, which may lie outside the range that is shown.
  connect(divider_, &SidebarDivider::stepped, this, [this](bool increment) {
    defaults_.set(kEditorSidebarWidth,
                  steppedSidebarWidth(content_->width(), defaults_.get(kEditorSidebarWidth), increment));
    layoutColumns();
  });
  connect(&model_, &EditorModel::selectionChanged, this, &EditorWindow::selectionChanged);
  connect(&model_, &EditorModel::listsChanged, this, [this] {
    selection_->refresh();
    layoutColumns();
  });
  connect(&model_, &EditorModel::noteChanged, this, &EditorWindow::layoutColumns);
  layoutColumns();
  // The baseline for the first poll, which then refreshes the inspector only if the trust has
  // changed since.
  accessibilityGranted_ = model_.renderingAccessFacts().accessibilityGranted;
  timers_.after(kAccessPollSeconds, [this] { pollAccess(); });
  timers_.whenActive(this, [this] { becameActive(); });
}

// Hands over the current count before connecting, so the stage starts level with clicks made
// earlier.
void EditorWindow::setStage(PreviewStage* stage) {
  selection_->setStage(stage);
  stage->setSelectionReplay(selectionReplay_);
  connect(this, &EditorWindow::selectionReplayChanged, stage, &PreviewStage::setSelectionReplay);
}

void EditorWindow::becameActive() {
  // A sign-in finished in the browser meanwhile is picked up by reading the usage again.
  if (!model_.needsNativeSignIn().empty()) model_.refresh();
}

void EditorWindow::pollAccess() {
  const RenderingAccessFacts facts = model_.renderingAccessFacts();
  selection_->refreshAccessCard(facts);
  // The inspector's cards read the trust when they refresh, which a store change alone
  // would not bring about.
  if (facts.accessibilityGranted != accessibilityGranted_) {
    accessibilityGranted_ = facts.accessibilityGranted;
    if (inspector_ != nullptr) inspector_->refresh();
  }
  // Each run books the next one, so a poll never overlaps another and the interval counts from the
  // end of the last read.
  timers_.after(kAccessPollSeconds, [this] { pollAccess(); });
}

void EditorWindow::setInspector(InspectorColumn* inspector, QWidget* actionBar) {
  inspector_ = inspector;
  inspector->setMotion(timers_.after, timers_.reduceMotion);
  selection_->setInspector(inspector, actionBar);
}

void EditorWindow::selectionChanged() {
  const auto now = model_.selectedProfile();
  if (now) addFlow_->setStep(AddStep::choice);
  // Something added or picked while nothing was selected: its row pulses.
  if (!lastSelection_ && now) {
    arrivalID_ = now;
    // Reduced motion only keeps the row still: arrivalID_ is set and announced either way.
    if (!timers_.reduceMotion()) sidebar_->setArrival(now);
    emit arrivalChanged();
    // Waits are not cancelled, so each checks that its own item is still marked. If A arrives at 0
    // s and, after the selection was cleared, B at 0.4 s, A's wait ends at 0.65 s and leaves B
    // alone; B's clears it at 1.05 s.
    timers_.after(kArrivalSeconds, [this, id = *now] {
      if (arrivalID_ != id) return;
      arrivalID_.reset();
      sidebar_->setArrival(std::nullopt);
      emit arrivalChanged();
    });
  }
  // The exchange yields the previous selection while storing the new one, so selecting the same
  // item again is no move. The signal waits until the columns are refreshed and laid out, so its
  // listeners find them up to date.
  const bool moved = std::exchange(lastSelection_, now) != now;
  selection_->refresh();
  layoutColumns();
  if (moved) emit selectedItemChanged();
}

// Asks for the hidden flag rather than isVisible, which would be false until the window itself is
// shown.
bool EditorWindow::showsSidebar() const { return !sidebar_->isHidden(); }

// Fits the stored width to the content without writing it back: a stored 100 can show as 180 and
// stay 100.
double EditorWindow::shownSidebarWidth() const {
  return kd::shownSidebarWidth(content_->width(), defaults_.get(kEditorSidebarWidth));
}

QString EditorWindow::statusLine() const {
  return model_.selectedProfile() ? selection_->statusLine() : addFlow_->statusLine();
}

void EditorWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  layoutColumns();
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == content_ && event->type() == QEvent::Resize) layoutColumns();
  return QMainWindow::eventFilter(watched, event);
}

// Exactly one of the add flow and the selection column is visible afterwards. With a sidebar shown
// 200 wide in a content width of 1060, the main column is cut from the remaining 860, starting at
// 200.
void EditorWindow::layoutColumns() {
  const QRectF all(content_->rect());
  double left = 0;
  const bool sidebar = kd::showsSidebar(model_);
  sidebar_->setVisible(sidebar);
  divider_->setVisible(sidebar);
  if (sidebar) {
    const double width = kd::shownSidebarWidth(all.width(), defaults_.get(kEditorSidebarWidth));
    sidebar_->setGeometry(QRectF(0, 0, width, all.height()).toRect());
    // The handle reaches about four points into each column, above both.
    divider_->setGeometry(QRectF(width - 4.5, 0, 9, all.height()).toRect());
    divider_->setShownWidth(width);
    divider_->raise();
    left = width;
  }
  const QRectF column = mainColumnContent(QRectF(left, 0, all.width() - left, all.height()));
  const bool selected = model_.selectedProfile().has_value();
  addFlow_->setVisible(!selected);
  selection_->setVisible(selected);
  if (selected) {
    selection_->setGeometry(column.toRect());
    return;
  }
  const double width = std::min(column.width(), addFlow_->step() == AddStep::choice ? 580.0 : 440.0);
  // The choice step is as tall as its content needs at the given width: a column 700 wide asks for
  // the height at 580, one 500 wide for the height at 500. Other steps take the column's full
  // height, and neither may exceed it.
  const double height = addFlow_->step() == AddStep::choice ? addFlow_->flowHeight(int(width)) : column.height();
  addFlow_->setGeometry(addFlowFrame(column, addFlow_->step(), std::min(height, column.height())).toRect());
}

// Returns at once; the answer arrives through the finished signal. The profile is kept as a copy,
// so the question does not depend on the model's list while it is open.
void EditorWindow::confirmRemoval(const LiveProfile& profile) {
  pendingDeletion_ = profile;
  auto* alert = new QMessageBox(this);
  alert->setObjectName("removeLiveAlert");
  alert->setWindowTitle("Remove Live Icon?");
  alert->setText("Remove Live Icon?");
  QPushButton* remove = alert->addButton("Remove", QMessageBox::DestructiveRole);
  alert->addButton("Cancel", QMessageBox::RejectRole);
  alert->setAttribute(Qt::WA_DeleteOnClose);
  connect(alert, &QMessageBox::finished, this, [this, alert, remove] {
    // Emptied before the removal, so whatever the model signals meanwhile finds no question
    // pending. Any answer but Remove just drops the profile.
    const std::optional<LiveProfile> presented = std::exchange(pendingDeletion_, std::nullopt);
    if (alert->clickedButton() == remove && presented) model_.removeLive(*presented);
  });
  alert->open();
}

// Clicks the real button, so the answer takes the same path as a user's. Buttons are matched by
// their text, which must stay equal to the labels given in confirmRemoval; without an open alert
// nothing happens.
void EditorWindow::answerRemoval(bool remove) {
  auto* alert = findChild<QMessageBox*>("removeLiveAlert");
  if (alert == nullptr) return;
  for (QAbstractButton* button : alert->buttons()) {
    if (button->text() == (remove ? "Remove" : "Cancel")) button->click();
  }
}

}  // namespace kd
