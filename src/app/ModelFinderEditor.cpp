/*
 * Forwards the Finder pane's reads and edits to the model and its Finder store, keeping nothing
 * but the model reference. News travels back as one signal: selection, app list, appearance and
 * character changes all come out as changed().
 */
#include "app/ModelFinderEditor.h"

#include "live/finder/store/FinderStore.h"
#include "model/Model.h"

namespace kd {

ModelFinderEditor::ModelFinderEditor(Model& model, QObject* parent) : FinderEditorModel(parent), model_(model) {
  // The braced list deduces its type only if the pointers share one signature, so a signal added
  // here must match the others.
  for (const auto signal :
       {&Model::selectedProfileChanged, &Model::localAppsChanged, &Model::editingAppearanceChanged}) {
    connect(&model_, signal, this, &FinderEditorModel::changed);
  }
  connect(&model_.finder(), &FinderStore::charactersChanged, this, &FinderEditorModel::changed);
}

std::optional<LocalApp> ModelFinderEditor::finderApp() const { return model_.localApp(); }

const std::vector<FinderCharacter>& ModelFinderEditor::finderCharacters() const { return model_.finder().characters(); }

void ModelFinderEditor::setFinder(const std::optional<FinderFace>& face, const QUuid& app) {
  model_.finder().setFinder(face, app);
}

void ModelFinderEditor::addCharacter(const LocalApp& app) { model_.finder().addCharacter(app); }

void ModelFinderEditor::applyFinderCharacter(const std::optional<FinderCharacter>& character, const QUuid& app) {
  model_.finder().applyFinderCharacter(character, app);
}

void ModelFinderEditor::saveCharacter(const std::string& name, const LocalApp& app,
                                      const std::optional<QUuid>& replacing) {
  model_.finder().saveCharacter(name, app, replacing);
}

void ModelFinderEditor::deleteCharacter(const QUuid& id) { model_.finder().deleteCharacter(id); }

void ModelFinderEditor::useFinderArtwork() {
  // Changes one field of a copy and passes the whole style back, so an imported picture stays in
  // it.
  Style style = model_.style();
  style.artworkSource = ArtworkSource::original;
  model_.setStyle(style);
}

}  // namespace kd
