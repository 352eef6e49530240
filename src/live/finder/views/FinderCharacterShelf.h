// The character library at the top of the Finder pane's Face tab: the two fresh starts
// ("Original" and "Classic Finder") around the saved characters, the one in use marked,
// with adding, applying, renaming and deleting. Every action calls the store and shows
// its failure in a line under the grid; a success clears the line.
#pragma once

#include "live/finder/views/FinderEditorModel.h"

#include <QWidget>

#include <map>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kd {

class TreatmentChoice;

class FinderCharacterShelf : public QWidget {
 public:
  // Both must outlive the shelf.
  FinderCharacterShelf(FinderEditorModel& model, const FinderStill& still, QWidget* parent = nullptr);

  // Shows the store's characters and the Finder record again.
  void refresh();

  QToolButton* addButton() const { return add_; }
  QLabel* caption() const { return caption_; }
  QLabel* errorLine() const { return errorLine_; }
  // "Original", the characters in library order, "Classic Finder".
  const std::vector<TreatmentChoice*>& tiles() const { return tiles_; }
  // The menu button of the character tile at `index` among tiles().
  QToolButton* manageButton(std::size_t index) const;
  // The rename popover while it is open, else null; its field, button and message.
  QFrame* renamePopover() const;
  QLineEdit* renameField() const { return renameField_; }
  QPushButton* renameButton() const { return renameButton_; }
  QLabel* renameError() const { return renameError_; }

  // Opens the rename popover for the character with `id`.
  void startRenaming(const QUuid& id);

 protected:
  // Keeps each menu button at its tile's top-trailing corner.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuildTiles(const std::vector<FinderCharacter>& characters);
  // Runs a store operation, showing its failure; true when it succeeded.
  template <class F>
  bool run(F operation);
  void showError(const std::string& message);
  void rename();
  QImage still(const FinderFace& face, int side);
  QImage picture(const FinderCharacter& character);

  FinderEditorModel& model_;
  const FinderStill& still_;
  QToolButton* add_;
  QLabel* caption_;
  QWidget* grid_;
  QLabel* errorLine_;
  QFrame* popover_;
  QLineEdit* renameField_;
  QPushButton* renameButton_;
  QLabel* renameError_;
  std::vector<TreatmentChoice*> tiles_;
  std::vector<QToolButton*> manage_;
  // What the tiles were built for: the characters as last shown.
  std::vector<FinderCharacter> shown_;
  std::optional<FinderCharacter> renaming_;
  std::string errorText_;
  // Stills by face key and side: the fresh starts and characters without a picture.
  std::map<std::pair<QByteArray, int>, QImage> stills_;
};

}  // namespace kd
