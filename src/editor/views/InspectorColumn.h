// The editor's right column: for the selected app or AI profile, the header, the Light
// and Dark block and the stack of collapsible section rows; while the selection shows
// its original icon, only the way back to its saved appearance. A store change refreshes
// the rows in place and never writes; which rows are open survives selection changes.
#pragma once

#include "editor/InspectorModel.h"
#include "editor/InspectorSections.h"
#include "editor/OpenSections.h"
#include "editor/views/InspectorPanes.h"
#include "editor/views/InspectorRow.h"

#include <QWidget>

#include <map>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QScrollArea;

namespace kd {

class ArtworkImport;
class SegmentedPicker;
class UsagePreviews;

class InspectorColumn : public QWidget {
  Q_OBJECT
 public:
  // The model, the usage previews and the import must outlive the column.
  InspectorColumn(InspectorModel& model, const UsagePreviews& usage, ArtworkImport& import, InspectorPanes panes = {},
                  QWidget* parent = nullptr);

  // Shows the store's state again.
  void refresh();
  // The editor's clock and the system's wish for less motion: a tapped row unfolds on a
  // spring that waits on `after` between frames, and at once while `reduceMotion` holds.
  // Unset, every row opens at once.
  void setMotion(InspectorRow::Wait after, std::function<bool()> reduceMotion);
  // Opens a row as the most recent one and scrolls it to the top.
  void revealSection(InspectorSection section);
  // Forgets the open rows (a fresh start of the selection).
  void closeAllSections();

  InspectorRow* row(InspectorSection section) const { return rows_.at(section); }
  const OpenSections& openSections() const { return open_; }
  // The rows shown now, top to bottom.
  std::vector<InspectorRow*> shownRows() const;
  bool showsOriginalIcon() const;
  QCheckBox* separateDark() const { return separateDark_; }
  QAbstractButton* appearanceButton(IconAppearance appearance) const;
  // The pane shown instead of the sections (the Finder face editor); null when none.
  QWidget* hostingPane() const { return hostingPane_; }
  QLabel* title() const { return title_; }
  QLabel* appearanceCaption() const { return appearanceCaption_; }

 signals:
  // A row was opened or closed; the most recently opened one may have changed.
  void sectionsChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Shows the account pane while a live profile is selected.
  void refreshAccount(bool profileSelected);
  QWidget* makeBody(InspectorSection section, QWidget* parent);
  const InspectorPane* pane(InspectorSection section) const;
  void toggleRow(InspectorSection section);
  void refreshAppearanceBlock(const std::optional<LocalApp>& app);
  // Shows the Finder pane for `app`, or the sections in the column's own scroll view.
  void placeSections(const std::optional<LocalApp>& app);
  void dropHostingPane();

  InspectorModel& model_;
  const UsagePreviews& usage_;
  ArtworkImport& import_;
  InspectorPanes panes_;
  // The Safari pane's rows, made from `panes_.safari`.
  std::map<InspectorSection, InspectorPane> safariPanes_;
  OpenSections open_;
  std::map<InspectorSection, InspectorRow*> rows_;
  // The row opened last, kept in view while it grows open.
  InspectorRow* opening_ = nullptr;
  std::optional<std::optional<QUuid>> shownSelection_;

  QWidget* account_;  // the account pane and its divider
  QWidget* accountPane_ = nullptr;
  QWidget* original_;
  QWidget* editing_;
  QWidget* appearanceBlock_;
  QCheckBox* separateDark_;
  SegmentedPicker* appearancePicker_;
  QLabel* appearanceCaption_;
  QScrollArea* scroll_;
  QLabel* title_;
  // The section rows' stack: in scroll_, or in the hosting pane.
  QWidget* sections_;
  QWidget* hostingPane_ = nullptr;
  std::optional<QUuid> hostedApp_;
  InspectorRow::Wait after_;
  std::function<bool()> reduceMotion_;
};

}  // namespace kd
