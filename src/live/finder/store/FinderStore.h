// The Finder room's part of the store: the saved Finder characters, the Finder
// record's live face, and the write-back of an edited character whenever the app
// list is saved.
#pragma once

#include "live/finder/characters/FinderCharacter.h"
#include "live/finder/records/FinderFace.h"
#include "records/LocalApp.h"

#include <QObject>
#include <QUuid>

#include <optional>
#include <string>
#include <vector>

namespace kd {

class FinderTiles;
class StoreCore;

class FinderStore : public QObject {
  Q_OBJECT
 public:
  // Reads the characters at start-up, moves the older Finder finish of every app read
  // into its face, and saves the edited character before every save of the app list; a
  // failure there is shown in the note and the list is written all the same.
  FinderStore(StoreCore& core, FinderTiles& tiles);

  const std::vector<FinderCharacter>& characters() const { return characters_; }
  // Reads "finder-characters.json" at start-up; an unreadable file leaves none.
  void read();
  // "finder-characters.json"; none when absent. Throws.
  std::vector<FinderCharacter> readCharacters() const;
  // Stores `app`'s face, style and badges under `name` (trimmed) with a fresh
  // thumbnail, in place of the character `replacing` when the file holds it, else at
  // the end. Reads the file first, so an unreadable one stops the save. Throws
  // LocalAppError for a blank name, a faceless app or a name another character has.
  void saveCharacter(const std::string& name, const LocalApp& app, const std::optional<QUuid>& replacing);
  // Writes the Finder record's face, style and badges into the character it edits,
  // when they differ. Throws.
  void saveEditedCharacter();
  // Saves the edited character, keeps `app`'s look as a new "Character N" and applies
  // it. Throws.
  void addCharacter(const LocalApp& app);
  // Gives the Finder record `app` the character's look (none: the default face and
  // style, no badges) and links it to the character; a failed save puts the record
  // back. Any other app is left alone. Throws.
  void applyFinderCharacter(const std::optional<FinderCharacter>& character, const QUuid& app);
  // Removes the character from the file and unlinks the app that edits it. Throws.
  void deleteCharacter(const QUuid& id);

  void setFinder(const std::optional<FinderFace>& face, const QUuid& app);
  void addFinder();

 signals:
  void charactersChanged();

 private:
  std::string path() const;
  void writeCharacters(std::vector<FinderCharacter> characters);
  // The first "Character N" that no character's name matches as saveCharacter compares.
  std::string freeCharacterName() const;

  StoreCore& core_;
  FinderTiles& tiles_;
  std::vector<FinderCharacter> characters_;
};

// Whether two character names are the same to the user: equal in the user's locale,
// ignoring letter case but not accents.
bool sameCharacterName(const std::string& a, const std::string& b);

}  // namespace kd
