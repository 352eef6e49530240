// The editor window's left column: the search field, the live and custom icons with
// their thumbnails, "Add App" and the settings button. Selecting and removing go
// straight to the store; what belongs to the window (the confirmation of a live
// profile's removal, the add flow's step) is asked for by signal.
#pragma once

#include "editor/EditorModel.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

#include <map>

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace kd {

class SidebarRow;

class Sidebar : public QWidget {
  Q_OBJECT
 public:
  // A widget drawn live in place of an app's still thumbnail (a music app's playing
  // tile), made from the app and its still; null keeps the still.
  using LiveThumbnail = std::function<QWidget*(const LocalApp& app, const QImage& still, QWidget* parent)>;

  explicit Sidebar(EditorModel& model, QWidget* parent = nullptr);

  // Hands in the live thumbnails and shows them at once.
  void setLiveThumbnail(LiveThumbnail make);

  QString search() const;
  void setSearch(const QString& text);
  // The rows shown, top to bottom, by name.
  QStringList rowNames() const;
  // The rows shown, top to bottom.
  QList<SidebarRow*> rows() const;
  // The first row of that name.
  SidebarRow* row(const QString& name) const;
  // The titles of a row's context menu, which acts on the row's own profile or app.
  QStringList menuTitles(const SidebarRow& row);
  // Runs the context-menu item of the row.
  void triggerMenu(const SidebarRow& row, const QString& title);
  bool showsNoMatches() const;

  // Rebuilds the rows from the store and the search.
  void rebuild();
  // The item that has just arrived: its row pulses once, now or when it is first shown.
  void setArrival(const std::optional<QUuid>& id);
  const std::optional<QUuid>& arrival() const { return arrival_; }

 signals:
  void addAppRequested();
  void settingsRequested();
  void profileClicked(const LiveProfile& profile);
  void removeLiveRequested(const LiveProfile& profile);

 private:
  struct Item;
  void addHeader(bool live);
  void addRow(const Item& item);
  void showMenu(const SidebarRow& row, const QPoint& at);
  QPixmap thumbnail(const LocalApp& app);
  QPixmap thumbnail(const LiveProfile& profile);
  std::vector<std::pair<QString, std::function<void()>>> menu(const SidebarRow& row);

  EditorModel& model_;
  QLineEdit* searchField_;
  QToolButton* clearSearch_;
  QWidget* list_;
  QVBoxLayout* listLayout_;
  QLabel* noMatches_;
  std::optional<QUuid> arrival_;
  bool pulsed_ = false;
  LiveThumbnail liveThumbnail_;
  std::vector<LiveProfile> profiles_;
  std::vector<LocalApp> apps_;
  // Thumbnails are costly; each is redrawn only when what it shows changes.
  std::map<QUuid, std::pair<LocalApp, QPixmap>> appThumbnails_;
  std::map<QUuid, std::pair<LiveProfile, QPixmap>> profileThumbnails_;
};

}  // namespace kd
