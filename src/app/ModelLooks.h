// The program's one store as the looks sheet and the looks controls see it.
#pragma once

#include "looks/views/LooksModel.h"

namespace kd {

class Model;

// Stands between the views and Model, so that they depend on LooksModel alone and can be given
// another source of looks.
class ModelLooks : public LooksModel {
  Q_OBJECT
 public:
  // The store must outlive the object.
  explicit ModelLooks(Model& model, QObject* parent = nullptr);

  Style style() const override;
  void setStyle(const Style& style) override;
  std::optional<QUuid> selectedProfile() const override;
  std::optional<LocalApp> localApp() const override;
  std::vector<LocalApp> localApps() const override;
  std::vector<LiveProfile> profiles() const override;
  IconAppearance editingAppearance() const override;

  std::vector<SavedLook> savedLooks() const override;
  std::optional<LookBatch> lastLookBatch() const override;
  bool lookBatchBusy() const override;
  std::vector<QUrl> lookTargets() const override;
  void saveLook(const SavedLook& look) override;
  void recordBatch(const LookBatch& batch) override;
  // Takes the id of a batch and not the batch itself, so recordBatch comes first for a new one.
  // With undo false the look is applied.
  void runLookBatch(const QUuid& batch, bool undo) override;

  QImage stillIcon(const LocalApp& app) const override;
  QImage appIcon(const QUrl& url, int side) const override;
  LocalApp captureApp(const QUrl& url) const override;
  bool belongsToProfile(const QUrl& url) const override;
  // Where a file panel for choosing apps starts; empty when the system names no folder.
  std::string applicationsFolder() const override;

 private:
  // Not owned. The connections made in the constructor also have this model and its looks store as
  // senders.
  Model& model_;
};

}  // namespace kd
