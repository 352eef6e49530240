// The program's one store as the editor's preview stage sees it: the selection, its
// style and composed preview icon and the neighbour apps' icons (StageModel); the
// selected profile's and Chrome's readings and the badge effect (StageReadings); the
// artwork import a drop starts (StageImport).
#pragma once

#include "artwork/compositor/Renderers.h"
#include "editor/StageImport.h"
#include "editor/StageModel.h"
#include "editor/StageReadings.h"
#include "sharing/SharedIconCreation.h"

#include <QUuid>

namespace kd {

class ArtworkImport;
class Model;
class ProductOriginals;

class ModelStage : public StageModel, public StageReadings, public StageImport {
  Q_OBJECT
 public:
  // All three must outlive the object.
  ModelStage(Model& model, const Renderers& renderers, const ProductOriginals& originals, ArtworkImport& import,
             QObject* parent = nullptr);

  std::optional<QUuid> selection() const override;
  std::optional<LocalApp> localApp() const override;
  std::optional<LocalApp> effectApp() const override;
  bool profileSelected() const override;
  Style style() const override;
  bool restored() const override;
  std::optional<std::string> appPath() const override;
  QImage appIcon(int side) const override;
  QImage appBase() const override;
  bool hasBase() const override;
  QImage previewIcon(int side, std::optional<double> used, const std::optional<WeeklyCountdown>& countdown,
                     PreviewTargets* targets) const override;
  void setStyle(const Style& style) override;
  std::optional<UsageTransition> usageTransition(double from, double to, bool live,
                                                 const std::optional<WeeklyCountdown>& countdown) const override;
  std::array<QImage, 4> neighborIcons() const override;
  bool sample() const override;
  void setSample(bool on) override;
  double example() const override;
  void setExample(double percent) override;
  void setNote(const std::string& text) override;

  std::string profileName() const override;
  Product product() const override;
  std::string productName() const override;
  std::optional<Reading> reading() const override;
  void playThinkingOnDock(double until) override;
  BadgeOptions badgeOptions() const override;

  // The inspector's import: one at a time, whether chosen there or dropped here.
  bool importing() const override;
  void importBaseIcon(const QUrl& file) override;

  // What sharing the selection snapshots: the app or profile, its base artwork, the
  // usage and countdown the previews show, on the stage's backdrop with its badge.
  sharing::SnapshotSubject shareSubject(bool dark, const EditorBadgeState& badge) const;

 private:
  QImage baseImage() const;

  Model& model_;
  const Renderers& renderers_;
  const ProductOriginals& originals_;
  ArtworkImport& import_;
};

}  // namespace kd
