// A Finder pane's store for the pane's tests: one Finder record and a character list in
// memory, each operation logged; while `failure` is set, every operation that can fail
// throws it and changes nothing.
#pragma once

#include "live/finder/views/FinderEditorModel.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace kd {

// A still that tells faces apart: its colour follows the eye shape, its size the side.
inline QImage fakeFinderStill(const FinderFace& face, const FinderPose&, int side) {
  // Neighbouring eye values lie 40 degrees of hue apart, so value 2 gives hue 80.
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor::fromHsv(static_cast<int>(face.eyes) * 40, 200, 200));
  return image;
}

class FakeFinderEditorModel : public FinderEditorModel {
 public:
  FakeFinderEditorModel() {
    app.id = QUuid::createUuid();
    app.bundleID = "com.apple.finder";
    app.finderFace = FinderFace::original;
  }

  std::optional<LocalApp> finderApp() const override { return app; }
  const std::vector<FinderCharacter>& finderCharacters() const override { return characters; }

  // Logged without check(), so `failure` never affects it. A foreign id or an unchanged face emits
  // nothing.
  void setFinder(const std::optional<FinderFace>& face, const QUuid& id) override {
    calls.push_back("setFinder");
    if (id != app.id || face == app.finderFace) return;
    app.finderFace = face;
    emit changed();
  }
  void addCharacter(const LocalApp& from) override {
    // check() comes before any change here and in the operations below, which is what leaves the
    // store untouched on failure.
    check("addCharacter");
    characters.push_back({.id = QUuid::createUuid(),
                          .name = "Character " + std::to_string(characters.size() + 1),
                          .face = from.finderFace.value_or(FinderFace()),
                          .style = from.style});
    link(characters.back());
  }
  void applyFinderCharacter(const std::optional<FinderCharacter>& character, const QUuid& id) override {
    check("apply " + (character ? character->name : std::string("none")));
    if (id != app.id) return;
    if (character) {
      link(*character);
      return;
    }
    // Applying no character leaves the classic face, not the original one; a caller that wants the
    // original follows with setFinder().
    app.editingCharacterID = std::nullopt;
    app.finderFace = FinderFace();
    app.style = Style();
    app.badgeOptions = std::nullopt;
    emit changed();
  }
  // Only the name is stored and the look is ignored. Without a `replacing` id no character
  // matches, yet changed() is still emitted.
  void saveCharacter(const std::string& name, const LocalApp&, const std::optional<QUuid>& replacing) override {
    check("save " + name);
    for (FinderCharacter& each : characters) {
      if (each.id == replacing) each.name = name;
    }
    emit changed();
  }
  void deleteCharacter(const QUuid& id) override {
    check("delete");
    std::erase_if(characters, [&](const FinderCharacter& each) { return each.id == id; });
    // Deleting the linked character drops the link but keeps its face and style on the app.
    if (app.editingCharacterID == id) app.editingCharacterID = std::nullopt;
    emit changed();
  }
  void useFinderArtwork() override {
    app.style.artworkSource = ArtworkSource::original;
    emit changed();
  }

  // Tests write these two directly, which emits nothing, so a shelf already built won't notice
  // until the next changed().
  LocalApp app;
  std::vector<FinderCharacter> characters;
  std::string failure;
  std::vector<std::string> calls;

 private:
  void check(const std::string& call) {
    // Logged before the throw, so a failed call still appears in `calls`.
    calls.push_back(call);
    if (!failure.empty()) throw std::runtime_error(failure);
  }
  void link(const FinderCharacter& character) {
    app.editingCharacterID = character.id;
    app.finderFace = character.face;
    app.style = character.style;
    emit changed();
  }
};

}  // namespace kd
