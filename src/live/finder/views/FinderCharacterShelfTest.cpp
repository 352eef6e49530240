/*
 * Tests the shelf against the in-memory store, whose log shows which operations a click led to and
 * whose `failure` makes them throw. A test fills the model first and then calls shelf(), which
 * builds the widget on first use. After that it clicks tiles, buttons or menu entries and reads
 * back titles, selection, caption and messages, which the shelf updates when the store emits
 * changed().
 */
#include "live/finder/views/FinderCharacterShelf.h"

#include "artwork/controls/TreatmentChoice.h"
#include "live/finder/views/FakeFinderEditorModel.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace kd {
namespace {

// Each call makes a new id, so two characters with the same name and face still count as
// different.
FinderCharacter named(const std::string& name, FinderFace::Eyes eyes = FinderFace::Eyes::bold) {
  FinderFace face;
  face.eyes = eyes;
  return {.id = QUuid::createUuid(), .name = name, .face = face, .style = Style{}};
}

// Takes the shelf as an argument, as does selectedOf(), because the table test builds a separate
// shelf for each case.
std::vector<std::string> titlesOf(const FinderCharacterShelf& shelf) {
  std::vector<std::string> out;
  for (const TreatmentChoice* tile : shelf.tiles()) out.push_back(tile->text().toStdString());
  return out;
}

std::vector<bool> selectedOf(const FinderCharacterShelf& shelf) {
  std::vector<bool> out;
  for (const TreatmentChoice* tile : shelf.tiles()) out.push_back(tile->isSelected());
  return out;
}

class ShelfTest : public ::testing::Test {
 protected:
  std::vector<std::string> titles() const { return titlesOf(shelf()); }
  std::vector<bool> selected() const { return selectedOf(shelf()); }
  FinderCharacterShelf& shelf() const {
    // Built late on purpose: writing to the model's fields emits no signal, so a shelf made
    // earlier would miss what a test sets up.
    if (!shelf_) shelf_ = std::make_unique<FinderCharacterShelf>(model, still);
    return *shelf_;
  }
  // Runs the entry titled `title` of the manage menu of tile `index`.
  void manage(std::size_t index, const QString& title) const {
    // Triggers the action without opening the menu. Deleting rebuilds the tiles in the middle of
    // this loop, but their deletion is deferred, so the remaining actions are still valid.
    for (QAction* action : shelf().manageButton(index)->menu()->actions()) {
      if (action->text() == title) action->trigger();
    }
  }

  mutable FakeFinderEditorModel model;
  FinderStill still = fakeFinderStill;
  // Declared after the model and the still because the shelf keeps references to both and must be
  // destroyed before them.
  mutable std::unique_ptr<FinderCharacterShelf> shelf_;
};

TEST_F(ShelfTest, TilesShowTheFreshStartsAroundTheCharactersAndMarkTheOneInUse) {
  const FinderCharacter ocean = named("Ocean");
  const std::string choose = "Choose a starting face, then click + to keep your own character.";
  const struct {
    const char* what;
    std::function<void(FakeFinderEditorModel&)> setUp;
    std::vector<std::string> titles;
    std::vector<bool> selected;
    std::string caption;
  } cases[] = {
      {"an empty library over the installed artwork",
       [](auto&) {},
       {"Original", "Classic Finder"},
       {true, false},
       choose},
      {"the classic state",
       [](auto& m) { m.app.finderFace = FinderFace(); },
       {"Original", "Classic Finder"},
       {false, true},
       choose},
      {"the classic face with a style of its own",
       [](auto& m) {
         m.app.finderFace = FinderFace();
         // One changed style value is enough for the face to stop counting as classic.
         m.app.style.hue = 20;
       },
       {"Original", "Classic Finder"},
       {false, false},
       choose},
      {"a character edited",
       [&](auto& m) {
         m.characters = {ocean, named("Sky")};
         m.app.editingCharacterID = ocean.id;
         // The face alone would mark "Classic Finder" as well; the link has to win so that only
         // Ocean is selected.
         m.app.finderFace = FinderFace();
       },
       {"Original", "Ocean", "Sky", "Classic Finder"},
       {false, true, false, false},
       "Editing Ocean. Changes are saved automatically."},
      {"a link to a character no longer there",
       [](auto& m) {
         m.characters = {named("Sky")};
         // The store starts with the original face, yet the stale link keeps "Original" unmarked.
         m.app.editingCharacterID = QUuid::createUuid();
       },
       {"Original", "Sky", "Classic Finder"},
       {false, false, false},
       choose},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFinderEditorModel store;
    // Has to run before the shelf is built, since the shelf reads the store in its constructor.
    c.setUp(store);
    const FinderCharacterShelf shown(store, still);
    EXPECT_EQ(titlesOf(shown), c.titles);
    EXPECT_EQ(selectedOf(shown), c.selected);
    EXPECT_EQ(shown.caption()->text().toStdString(), c.caption);
  }
  EXPECT_EQ(shelf().addButton()->accessibleName(), "Add character");
  EXPECT_EQ(shelf().addButton()->toolTip(), "Add a character using this face");
  EXPECT_EQ(shelf().tiles().back()->toolTip(), "Start editing from the classic Finder face");
}

TEST_F(ShelfTest, AddingPutsTheNewCharacterBetweenTheFreshStartsSelected) {
  // One click runs the whole round: the store adds and links the character, emits changed(), and
  // the shelf rebuilds its tiles and marks the new one.
  shelf().addButton()->click();
  EXPECT_EQ(titles(), (std::vector<std::string>{"Original", "Character 1", "Classic Finder"}));
  EXPECT_EQ(selected(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(shelf().caption()->text(), "Editing Character 1. Changes are saved automatically.");
}

TEST_F(ShelfTest, ACharacterWithoutAPictureShowsItsFace) {
  QByteArray tiff;
  QBuffer buffer(&tiff);
  buffer.open(QIODevice::WriteOnly);
  QImage stored(128, 128, QImage::Format_ARGB32);
  stored.fill(Qt::red);
  stored.save(&buffer, "tiff");
  // Different eye shapes give the fake stills different colours, so the comparisons below tell
  // whose face was drawn.
  FinderCharacter pictured = named("Pictured"), bare = named("Bare", FinderFace::Eyes::googly),
                  broken = named("Broken", FinderFace::Eyes::velvet);
  pictured.thumbnail = tiff;
  // Present but not decodable, which must lead to the same fallback as having no thumbnail.
  broken.thumbnail = QByteArray("not a picture");
  model.characters = {pictured, bare, broken};
  const auto& tiles = shelf().tiles();
  EXPECT_EQ(tiles[1]->preview().pixelColor(5, 5), QColor(Qt::red));
  EXPECT_EQ(tiles[2]->preview(), fakeFinderStill(bare.face, {}, 512));
  EXPECT_EQ(tiles[3]->preview(), fakeFinderStill(broken.face, {}, 512));
  EXPECT_EQ(tiles[0]->preview(), fakeFinderStill(FinderFace::original, {}, 512));
  // The classic tile asks for a side of 160, the others for 512.
  EXPECT_EQ(tiles[4]->preview(), fakeFinderStill(FinderFace(), {}, 160));
}

TEST_F(ShelfTest, TileClicksApplyAndOriginalThenShowsTheInstalledArtwork) {
  model.characters = {named("Ocean")};
  model.app.finderFace = FinderFace();
  shelf().tiles()[1]->click();
  // With one character the tiles are "Original", "Ocean" and "Classic Finder", so index 2 is the
  // classic start.
  shelf().tiles()[2]->click();
  shelf().tiles()[0]->click();
  // The second "apply none" and the "setFinder" both come from the single click on "Original".
  EXPECT_EQ(model.calls, (std::vector<std::string>{"apply Ocean", "apply none", "apply none", "setFinder"}));
  EXPECT_EQ(model.app.finderFace, FinderFace::original);

  // A failed apply leaves the face alone and says why.
  model.calls.clear();
  model.failure = "The disk is full.";
  shelf().tiles()[0]->click();
  // No "setFinder" follows, because the second step runs only when the first succeeded.
  EXPECT_EQ(model.calls, std::vector<std::string>{"apply none"});
  EXPECT_EQ(shelf().errorLine()->text(), "The disk is full.");
  // isHidden() rather than isVisible(): this shelf is never shown, so none of its children would
  // count as visible.
  EXPECT_FALSE(shelf().errorLine()->isHidden());
}

TEST_F(ShelfTest, RenamingKeepsThePopoverOpenUntilItSucceeds) {
  model.characters = {named("Ocean"), named("Sky")};
  shelf().show();
  EXPECT_EQ(shelf().manageButton(1)->accessibleName(), "Manage Ocean");
  QStringList entries;
  for (QAction* action : shelf().manageButton(1)->menu()->actions()) entries << action->text();
  EXPECT_EQ(entries, (QStringList{"Rename…", "Delete character"}));

  manage(1, "Rename…");
  ASSERT_NE(shelf().renamePopover(), nullptr);
  EXPECT_EQ(shelf().renamePopover()->width(), 230);
  EXPECT_EQ(shelf().renameField()->text(), "Ocean");
  EXPECT_EQ(shelf().renameField()->placeholderText(), "Character name");

  // The store doesn't compare names itself; this text is thrown whatever name is entered.
  model.failure = "A character already has that name.";
  shelf().renameField()->setText("sky");
  shelf().renameButton()->click();
  ASSERT_NE(shelf().renamePopover(), nullptr);
  EXPECT_EQ(shelf().renameError()->text(), "A character already has that name.");
  EXPECT_FALSE(shelf().renameError()->isHidden());
  // The message goes to both places, under the grid and in the popover.
  EXPECT_EQ(shelf().errorLine()->text(), "A character already has that name.");

  model.failure.clear();
  shelf().renameField()->setText("Deep Ocean");
  // The second attempt works without reopening the popover, since the failed one kept its target.
  shelf().renameButton()->click();
  EXPECT_EQ(shelf().renamePopover(), nullptr);
  EXPECT_TRUE(shelf().errorLine()->isHidden());
  EXPECT_EQ(model.calls.back(), "save Deep Ocean");
  // The changed name makes the shelf rebuild its tiles, so the title is read from a new one.
  EXPECT_EQ(titles()[1], "Deep Ocean");
}

TEST_F(ShelfTest, DeletingAsksNothingAndUnlinks) {
  model.characters = {named("Ocean")};
  // Linked before the shelf exists, so it starts out with Ocean selected and named in the caption.
  model.app.editingCharacterID = model.characters[0].id;
  manage(1, "Delete character");
  // A single logged call shows that the menu entry deletes straight away, with no question in
  // between.
  EXPECT_EQ(model.calls, std::vector<std::string>{"delete"});
  EXPECT_EQ(titles(), (std::vector<std::string>{"Original", "Classic Finder"}));
  EXPECT_EQ(shelf().caption()->text(), "Choose a starting face, then click + to keep your own character.");
}

}  // namespace
}  // namespace kd
