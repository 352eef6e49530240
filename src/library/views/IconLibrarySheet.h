// The icon library sheet: a window-modal dialog with the tabs "Icons" (built-in,
// community and online icons with their detail bars, the user's submissions and the
// message line), "Discover Sets" and "My Icons". A pick from any tab hands the icon and
// its artwork to the caller and closes the sheet.
#pragma once

#include "library/FeaturedIconSet.h"
#include "library/IconLibraryBrowser.h"

#include <QDialog>
#include <QHash>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <vector>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QListView;
class QNetworkAccessManager;
class QPushButton;
class QScreen;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace kd {

namespace platform {
class FilePanels;
}

class LibraryIconModel;
class MacIconPreview;
class PersonalIconsView;
class SegmentedPicker;
class DiscoverIconSets;

class IconLibrarySheet : public QDialog {
  Q_OBJECT
 public:
  struct Parts {
    IconLibraryBrowser::Services services;
    platform::FilePanels& panels;
    // The online previews' and the sets' pictures' network manager.
    QNetworkAccessManager& pictures;
    std::vector<FeaturedIconSet> sets;
  };

  IconLibrarySheet(const QString& appName, std::vector<std::string> appTags, Parts parts,
                   const IconLibraryBrowser::Use& use, QWidget* parent = nullptr);
  ~IconLibrarySheet() override;

  // 760 wide, and as high as 630 or the screen's visible height less 90, whichever is less.
  static QSize sheetSize(const QScreen* screen);
  static QSize sheetSize(int visibleHeight);

  IconLibraryBrowser& state() { return *state_; }
  QAbstractButton* tabButton(const QString& tab) const;
  QPushButton* doneButton() const { return done_; }
  QLineEdit* searchField() const { return search_; }
  QToolButton* clearButton() const { return clear_; }
  QListView* libraryGrid() const { return libraryGrid_; }
  // The icons tab's scrolling view over both grids.
  QScrollArea* resultsView() const { return scroll_; }
  QLabel* emptyTitle() const { return emptyTitle_; }
  QLabel* messageLine() const { return message_; }
  QWidget* libraryBar() const { return libraryBar_; }
  QWidget* onlineBar() const { return onlineBar_; }
  QPushButton* libraryUseButton() const { return libraryUse_; }
  QPushButton* onlineUseButton() const { return onlineUse_; }
  QPushButton* saveButton() const { return save_; }
  PersonalIconsView* myIcons() const { return myIcons_; }
  DiscoverIconSets* discoverSets() const { return discover_; }

 protected:
  // Escape leaves the sheet open while a pick downloads or a result is saved; "Done"
  // still closes it.
  void reject() override;
  void showEvent(QShowEvent* event) override;
  // The online grid's place and size decide which cells are in view.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* makeHeader();
  QWidget* makeIconsTab();
  QWidget* makeSearchControl(QVBoxLayout* into);
  void showState();
  void rebuildOnline();
  // Makes and places the online cells that are in view; the others wait until scrolled to.
  void placeOnlineCells();
  QWidget* onlineCell(const MacIconResult& result);
  void fitGrid();

  Parts parts_;
  std::unique_ptr<IconLibraryBrowser> state_;
  bool opened_ = false;
  SegmentedPicker* tabs_;
  QStackedWidget* pages_;
  QPushButton* done_;
  SegmentedPicker* filter_;
  QLineEdit* search_;
  QToolButton* clear_;
  QStackedWidget* content_;
  QScrollArea* scroll_;
  QListView* libraryGrid_;
  LibraryIconModel* libraryModel_;
  QLabel* onlineHeader_;
  QWidget* onlineGrid_;
  std::vector<MacIconResult> onlineShown_;
  // The cells placed most recently (a few hundred), by their result's artwork, so a filter
  // or a scroll that shows a result again shows its preview already loaded.
  struct OnlineCell {
    QWidget* widget = nullptr;
    std::uint64_t placed = 0;  // the placing that last showed it
  };
  QHash<QUrl, OnlineCell> onlineCells_;
  std::uint64_t placings_ = 0;
  std::vector<std::pair<QPushButton*, QLabel*>> searchControls_;
  QLabel* emptyTitle_;
  QWidget* onlineBar_;
  MacIconPreview* onlineBarPreview_ = nullptr;
  QLabel* onlineName_;
  QLabel* onlineByline_;
  QLabel* onlineUploader_;
  QPushButton* save_;
  QPushButton* onlineUse_;
  QWidget* libraryBar_;
  QLabel* libraryTitle_;
  QLabel* libraryDesigner_;
  QPushButton* libraryUse_;
  QToolButton* receiptsToggle_;
  QWidget* receiptsBox_;
  QLabel* receiptLines_;
  QLabel* message_;
  PersonalIconsView* myIcons_;
  DiscoverIconSets* discover_;
};

}  // namespace kd
