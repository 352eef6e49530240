// The Finder room's part of the store: the saved Finder characters, the Finder
// record's live face, and the write-back of an edited character whenever the app
// list is saved.
#pragma once

#include "live/finder/FinderCharacter.h"
#include "live/finder/FinderFace.h"

#include <QUuid>

#include <optional>
#include <vector>

namespace kd {

class FinderTiles;
class StoreCore;

class FinderStore {
 public:
  // Saves the edited character before every save of the app list.
  FinderStore(StoreCore& core, FinderTiles& tiles);

  const std::vector<FinderCharacter>& characters() const { return characters_; }
  // Reads "finder-characters.json" at start-up; an unreadable file leaves none.
  void read();
  // "finder-characters.json"; none when absent. Throws.
  std::vector<FinderCharacter> readCharacters() const;
  // Writes the Finder record's face, style and badges into the character it edits.
  // Throws.
  void saveEditedCharacter();
  void setFinder(const std::optional<FinderFace>& face, const QUuid& app);
  void addFinder();

 private:
  StoreCore& core_;
  FinderTiles& tiles_;
  std::vector<FinderCharacter> characters_;
};

}  // namespace kd
