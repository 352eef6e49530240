/*
 * Wraps the card view in a window-modal dialog that owns the editor. Done in the view calls
 * reject(), which ends in done(), where the editor is closed and the owner told.
 */
#include "sharing/views/CreationCardSheet.h"

#include "live/badges/views/BadgeView.h"
#include "sharing/views/CreationCardView.h"

#include <QVBoxLayout>

#include <utility>

namespace kd::sharing {

CreationCardSheet::CreationCardSheet(SharedIconCreation creation, CreationCardServices services,
                                     std::function<void()> closed, QWidget* parent)
    : QDialog(parent),
      editor_(new CreationCardEditor(std::move(creation), std::move(services), this)),
      closed_(std::move(closed)) {
  setWindowModality(Qt::WindowModal);
  setWindowTitle("Share " + QString::fromStdString(editor_->creation().name));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  view_ = new CreationCardView(*editor_, [this] { reject(); });
  layout->addWidget(view_);
}

void CreationCardSheet::done(int result) {
  // The editor stops before the dialog hides. Deletion is deferred because this can run inside a
  // click handler of the view, and emptying closed_ first lets the callback run once at most.
  editor_->close();
  QDialog::done(result);
  deleteLater();
  if (closed_) std::exchange(closed_, nullptr)();
}

BadgeOverlayRenderer paintedBadgeOverlay() {
  return [](const EditorBadgeState& badge, double time, int side) {
    BadgeView view;
    view.state = badge;
    view.time = time;
    return view.render(side);
  };
}

}  // namespace kd::sharing
