// The window "editor": the program's main window, titled "Kaleidrop". A sidebar of
// the configured apps and live profiles (while there is any), then the main column:
// the add flow while nothing is selected, else the selected item's header and
// editor. Everything it changes goes through the store or its own user defaults.
#pragma once

#include "editor/EditorModel.h"
#include "editor/views/OnboardingCard.h"
#include "platform/UserDefaults.h"

#include <QMainWindow>

#include <functional>

namespace kd {

// How the window waits and what it hears of the system; a test hands in its own.
struct EditorTimers {
  // Runs a task on the main thread once `seconds` have passed on the continuous clock;
  // unset, a precise Qt timer does.
  std::function<void(double seconds, std::function<void()> run)> after;
  // Seconds on the continuous clock, which the window's animations follow; unset, the
  // machine's.
  std::function<double()> now;
  // Whether the system asks for reduced motion: the arrival pulse and the cards' lift
  // stay still.
  std::function<bool()> reduceMotion = [] { return false; };
  // The program's identifier and the clock and motion settings the add flow's samples run on.
  OnboardingSamples onboarding;
  // Calls `run` on the main thread each time the program becomes the active one, while
  // `context` lives; unset, Qt's application state tells.
  std::function<void(QObject* context, std::function<void()> run)> whenActive;
};

// How long a row that has just arrived is marked, and how often trust is read again.
inline constexpr double kArrivalSeconds = 0.65;
inline constexpr double kAccessPollSeconds = 1;

class AddFlow;
class InspectorColumn;
class PreviewStage;
class SelectionColumn;
class Sidebar;
class SidebarDivider;

class EditorWindow : public QMainWindow {
  Q_OBJECT
 public:
  EditorWindow(EditorModel& model, UserDefaults& defaults, QWidget* parent = nullptr, EditorTimers timers = {});

  // The status line of the column on show.
  QString statusLine() const;
  Sidebar& sidebar() const { return *sidebar_; }
  AddFlow& addFlow() const { return *addFlow_; }
  SelectionColumn& selectionColumn() const { return *selection_; }
  bool showsSidebar() const;
  // The sidebar width as drawn.
  double shownSidebarWidth() const;
  // The item whose row pulses: set when the selection goes from nothing to an item,
  // cleared after kArrivalSeconds unless another arrival replaced it.
  const std::optional<QUuid>& arrivalID() const { return arrivalID_; }
  // The live profile waiting for the "Remove Live Icon?" answer, if any.
  std::optional<LiveProfile> pendingDeletion() const { return pendingDeletion_; }
  // Asks "Remove Live Icon?" and removes the profile when the user confirms.
  void confirmRemoval(const LiveProfile& profile);
  // Answers the open "Remove Live Icon?" alert.
  void answerRemoval(bool remove);
  // Puts the inspector and its action bar in the selection column: its rows unfold on the
  // window's clock, and a change of trust shows its cards again.
  void setInspector(InspectorColumn* inspector, QWidget* actionBar);
  // Raised by one at every click on a live profile's row, even the selected one's: the
  // stage replays the usage preview from 0 when it changes.
  int selectionReplay() const { return selectionReplay_; }
  // Puts the preview stage in the main column; it follows the replays from now on.
  void setStage(PreviewStage* stage);

 signals:
  void galleryRequested();
  void settingsRequested();
  void selectionReplayChanged(int replay);
  // The selection moved to another item, or to nothing: what was open for the last one
  // (inspector sections, a Mail scene, an example, a badge replay) starts over.
  void selectedItemChanged();
  // arrivalID() was set or cleared.
  void arrivalChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layoutColumns();
  void selectionChanged();
  // Reads the trust again, every kAccessPollSeconds while the window lives.
  void pollAccess();
  // The program became the active one.
  void becameActive();

  EditorModel& model_;
  UserDefaults& defaults_;
  QWidget* content_;
  Sidebar* sidebar_;
  SidebarDivider* divider_;
  AddFlow* addFlow_;
  SelectionColumn* selection_;
  EditorTimers timers_;
  std::optional<QUuid> lastSelection_;
  std::optional<QUuid> arrivalID_;
  std::optional<LiveProfile> pendingDeletion_;
  InspectorColumn* inspector_ = nullptr;
  // The trust as the last poll read it.
  bool accessibilityGranted_ = false;
  int selectionReplay_ = 0;
};

}  // namespace kd
