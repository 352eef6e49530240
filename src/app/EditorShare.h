// The editor window's share card: the snapshot being shared (`sharedCreation`), shown in
// a sheet over the window while it is set. The stage's share button sets it; closing the
// sheet clears it.
#pragma once

#include "sharing/CreationCardEditor.h"
#include "sharing/SharedIconCreation.h"
#include "sharing/views/CreationCardSheet.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;

namespace kd {

class BadgeStage;
class ModelStage;
class PreviewStage;

class EditorShare : public QObject {
  Q_OBJECT
 public:
  // The services are copied into each sheet; what they refer to must outlive this object.
  EditorShare(QWidget& window, sharing::SnapshotRenderers renderers, sharing::CreationCardServices services);

  const std::optional<sharing::SharedIconCreation>& sharedCreation() const { return sharedCreation_; }
  // Setting a snapshot presents the card sheet for it (in place of one already shown);
  // none closes the sheet.
  void setSharedCreation(std::optional<sharing::SharedIconCreation> creation);
  sharing::CreationCardSheet* sheet() const { return sheet_; }

  // Shares what `stage` shows of `model`'s selection, with the sample badge of `badge`,
  // when its share button is pressed.
  void follow(PreviewStage& stage, const ModelStage& model, const BadgeStage& badge);

 private:
  QWidget& window_;
  sharing::SnapshotRenderers renderers_;
  sharing::CreationCardServices services_;
  std::optional<sharing::SharedIconCreation> sharedCreation_;
  QPointer<sharing::CreationCardSheet> sheet_;
};

}  // namespace kd
