// The card editor for one icon, as a sheet over the editor window. Closing it in any way
// stops the preview and cancels a running export.
#pragma once

#include "sharing/CreationCardEditor.h"

#include <QDialog>

#include <functional>

namespace kd::sharing {

class CreationCardView;

class CreationCardSheet : public QDialog {
  Q_OBJECT
 public:
  // `closed` runs once the sheet has gone.
  CreationCardSheet(SharedIconCreation creation, CreationCardServices services, std::function<void()> closed,
                    QWidget* parent);

  CreationCardEditor& editor() const { return *editor_; }
  CreationCardView& view() const { return *view_; }

 public slots:
  void done(int result) override;

 private:
  CreationCardEditor* editor_;
  CreationCardView* view_;
  std::function<void()> closed_;
};

// The sample badge drawn the way the editor's previews paint it.
BadgeOverlayRenderer paintedBadgeOverlay();

}  // namespace kd::sharing
