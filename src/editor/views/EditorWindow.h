// The window "editor": the program's main window, titled "Kaleidrop". A sidebar of
// the configured apps and live profiles (while there is any), then the main column:
// the add flow while nothing is selected, else the selected item's header and
// editor. Everything it changes goes through the store or its own user defaults.
#pragma once

#include "editor/EditorModel.h"
#include "platform/UserDefaults.h"

#include <QMainWindow>

#include <functional>

namespace kd {

// How the window waits. `after` runs a task on the main thread once `seconds` have
// passed on the continuous clock; unset, a precise Qt timer does. A test hands in its own.
struct EditorTimers {
  std::function<void(double seconds, std::function<void()> run)> after;
  // Whether the system asks for reduced motion: the arrival pulse stays still.
  std::function<bool()> reduceMotion = [] { return false; };
};

// How long a row that has just arrived is marked, and how often trust is read again.
inline constexpr double kArrivalSeconds = 0.65;
inline constexpr double kAccessPollSeconds = 1;

class AddFlow;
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

 signals:
  void galleryRequested();
  void settingsRequested();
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
};

}  // namespace kd
