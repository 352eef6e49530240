// The "My Icons" page of the library sheet: the user's own icons in a grid with a search
// field, imports from an open panel or a drop, removal from a cell's menu, and "Use icon"
// handing the chosen icon's artwork to the sheet.
#pragma once

#include "library/PersonalIconStore.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QMimeData;
class QPushButton;
class QStackedLayout;

namespace kd {

namespace platform {
class FilePanels;
}

class PersonalIconModel;

class PersonalIconsView : public QWidget {
  Q_OBJECT
 public:
  using Use = std::function<void(const LibraryIcon&, const QByteArray&)>;

  PersonalIconsView(PersonalIconStore store, platform::FilePanels& panels, Use use, QWidget* parent = nullptr);
  ~PersonalIconsView() override;

  const std::vector<PersonalIcon>& items() const { return items_; }
  // The items the search keeps, in store order.
  std::vector<PersonalIcon> visible() const;
  const QString& message() const { return message_; }
  bool busy() const { return busy_; }
  const std::optional<PersonalIcon>& selected() const { return selected_; }

  // Reads the store again (each time the page is shown).
  void reload();
  // Imports `paths` off the main thread; refused while an import runs.
  void startImport(const std::vector<std::filesystem::path>& paths);
  // A drop of `data`: refused (false) while busy or when nothing was dropped.
  bool acceptDrop(const QMimeData& dropped);
  void select(const PersonalIcon& icon);
  void useSelected();
  void remove(const PersonalIcon& icon);

  QLineEdit* searchField() const { return search_; }
  QPushButton* importButton() const { return import_; }
  QPushButton* useButton() const { return useButton_; }
  QWidget* footer() const { return footer_; }
  QLabel* statusLine() const { return status_; }
  QListView* grid() const { return grid_; }

 signals:
  // An import ended and its summary shows.
  void imported();

 protected:
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void chooseFiles();
  void readEntries();
  void setBusy(bool busy);
  void setTargeted(bool targeted);
  void showState();

  PersonalIconStore store_;
  platform::FilePanels& panels_;
  Use use_;
  std::vector<PersonalIcon> items_;
  QString message_;
  std::optional<PersonalIcon> selected_;
  bool busy_ = false;
  bool targeted_ = false;

  QLineEdit* search_;
  QPushButton* import_;
  QStackedLayout* pages_;
  QWidget* prompt_;
  QLabel* noResults_;
  QListView* grid_;
  PersonalIconModel* model_;
  QWidget* footer_;
  QLabel* footerName_;
  QLabel* footerByline_;
  QPushButton* useButton_;
  QLabel* status_;
};

}  // namespace kd
