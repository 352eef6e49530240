// The program's one store as the Finder pane sees it.
#pragma once

#include "live/finder/views/FinderEditorModel.h"

namespace kd {

class Model;

class ModelFinderEditor : public FinderEditorModel {
  Q_OBJECT
 public:
  // The model must outlive the object.
  explicit ModelFinderEditor(Model& model, QObject* parent = nullptr);

  std::optional<LocalApp> finderApp() const override;
  const std::vector<FinderCharacter>& finderCharacters() const override;
  void setFinder(const std::optional<FinderFace>& face, const QUuid& app) override;
  void addCharacter(const LocalApp& app) override;
  void applyFinderCharacter(const std::optional<FinderCharacter>& character, const QUuid& app) override;
  void saveCharacter(const std::string& name, const LocalApp& app, const std::optional<QUuid>& replacing) override;
  void deleteCharacter(const QUuid& id) override;
  void useFinderArtwork() override;

 private:
  Model& model_;
};

}  // namespace kd
