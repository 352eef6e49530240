// One row of the sidebar: a 40-point thumbnail (a still, or a live tile), the item's name and, for a live
// profile, its product and account lines. The whole row takes clicks; a selected row
// sits on a faint rounded plate.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

class QLabel;

namespace kd {

class PlatformLabel;

class SidebarRow : public QAbstractButton {
  Q_OBJECT
 public:
  // `lines`: the name, then the caption lines under it (none for a local app). A live
  // profile's product line, `platform`, comes first among the captions; the row takes it.
  SidebarRow(const QPixmap& thumbnail, const QStringList& lines, QWidget* parent = nullptr,
             PlatformLabel* platform = nullptr);

  // Shows `live` (any widget, made for this row) in place of the still thumbnail; null
  // keeps the still.
  void setThumbnail(QWidget* live);
  // The live thumbnail; null while the still shows.
  QWidget* liveThumbnail() const { return live_; }

  void setSelected(bool selected);
  bool selected() const { return selected_; }
  QString name() const;
  PlatformLabel* platform() const { return platform_; }
  // Drops the row as something that has just arrived, then eases it back into place.
  void pulse();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool selected_ = false;
  QLabel* icon_;
  QWidget* live_ = nullptr;
  QLabel* name_;
  PlatformLabel* platform_;
};

}  // namespace kd
