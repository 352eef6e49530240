/*
 * Turns a press of the stage's share button into a snapshot and shows it in a card sheet over the
 * window, keeping at most one snapshot current.
 */
#include "app/EditorShare.h"

#include "app/ModelStage.h"
#include "editor/views/PreviewStage.h"
#include "live/badges/views/BadgeStage.h"
#include "sharing/views/CreationCardSheet.h"

namespace kd {

EditorShare::EditorShare(QWidget& window, sharing::SnapshotRenderers renderers, sharing::CreationCardServices services)
    : QObject(&window), window_(window), renderers_(std::move(renderers)), services_(std::move(services)) {}

void EditorShare::setSharedCreation(std::optional<sharing::SharedIconCreation> creation) {
  if (sheet_) {
    // Forgotten first, so its closing does not clear the new snapshot.
    sharing::CreationCardSheet* old = sheet_;
    sheet_ = nullptr;
    old->reject();
  }
  sharedCreation_ = std::move(creation);
  // With no new snapshot, closing the old sheet above was all there was to do.
  if (!sharedCreation_) return;
  auto* sheet = new sharing::CreationCardSheet(*sharedCreation_, services_, {}, &window_);
  sheet_ = sheet;
  connect(sheet, &QDialog::finished, this, [this, sheet] {
    if (sheet_ == sheet) sharedCreation_.reset();
  });
  // Returns at once without waiting for the user, so the snapshot is cleared from the finished
  // signal.
  sheet->open();
}

void EditorShare::follow(PreviewStage& stage, const ModelStage& model, const BadgeStage& badge) {
  // Captured by reference: the model and badge must last as long as the stage can emit this.
  connect(&stage, &PreviewStage::shareRequested, this, [this, &stage, &model, &badge] {
    sharing::SnapshotSubject subject = model.shareSubject(stage.darkPreview(), badge.badge());
    // Needs the profile that shareSubject has just filled in.
    subject.preferences = sharing::snapshotPreferences(renderers_, subject.profile);
    setSharedCreation(sharing::SharedIconCreation(renderers_, subject));
  });
}

}  // namespace kd
