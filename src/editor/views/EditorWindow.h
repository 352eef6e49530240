// The window "editor": the program's main window, titled "Kaleidrop". A sidebar of
// the configured apps and live profiles (while there is any), then the main column:
// the add flow while nothing is selected, else the selected item's header and
// editor. Everything it changes goes through the store or its own user defaults.
#pragma once

#include "editor/EditorModel.h"
#include "platform/UserDefaults.h"

#include <QMainWindow>

namespace kd {

class AddFlow;
class SelectionColumn;
class Sidebar;
class SidebarDivider;

class EditorWindow : public QMainWindow {
  Q_OBJECT
 public:
  EditorWindow(EditorModel& model, UserDefaults& defaults, QWidget* parent = nullptr);

  // The status line of the column on show.
  QString statusLine() const;
  Sidebar& sidebar() const { return *sidebar_; }
  AddFlow& addFlow() const { return *addFlow_; }
  SelectionColumn& selectionColumn() const { return *selection_; }
  bool showsSidebar() const;
  // The sidebar width as drawn.
  double shownSidebarWidth() const;
  // The live profile waiting for the "Remove Live Icon?" answer, if any.
  std::optional<LiveProfile> pendingDeletion() const { return pendingDeletion_; }
  // Asks "Remove Live Icon?" and removes the profile when the user confirms.
  void confirmRemoval(const LiveProfile& profile);
  // Answers the open "Remove Live Icon?" alert.
  void answerRemoval(bool remove);

 signals:
  void galleryRequested();
  void settingsRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layoutColumns();
  void selectionChanged();

  EditorModel& model_;
  UserDefaults& defaults_;
  QWidget* content_;
  Sidebar* sidebar_;
  SidebarDivider* divider_;
  AddFlow* addFlow_;
  SelectionColumn* selection_;
  std::optional<QUuid> lastSelection_;
  std::optional<LiveProfile> pendingDeletion_;
};

}  // namespace kd
