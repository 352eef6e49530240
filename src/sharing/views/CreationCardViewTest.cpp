#include "sharing/views/CreationCardView.h"

#include "artwork/controls/PaintPicker.h"
#include "sharing/views/BackdropSwatch.h"
#include "sharing/views/CardViewFixture.h"
#include "sharing/views/GallerySubmissionSheet.h"
#include "sharing/views/ShareCardView.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace kd::sharing {
namespace {

// Matches the visible text or the accessible name and returns the first hit, or null. Hidden
// buttons are found too, which lets a test check that one is hidden.
QAbstractButton* buttonTitled(const QWidget& root, const QString& text) {
  for (QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
    if (button->text() == text || button->accessibleName() == text) return button;
  }
  return nullptr;
}

QStringList items(const QComboBox& box) {
  QStringList texts;
  for (int i = 0; i < box.count(); ++i) texts << box.itemText(i);
  return texts;
}

// Finds a box by the accessible name the view gives it, so renaming a control there makes this
// return null.
QComboBox* picker(const QWidget& root, const QString& name) {
  for (QComboBox* box : root.findChildren<QComboBox*>()) {
    if (box->accessibleName() == name) return box;
  }
  return nullptr;
}

class CreationCardViewTest : public ::testing::Test {
 protected:
  CardViewFixture fixture;
  bool dismissed = false;

  std::unique_ptr<CreationCardEditor> editorFor(SharedIconCreation creation) {
    return std::make_unique<CreationCardEditor>(std::move(creation), fixture.services());
  }
};

// The view is never shown here, so the checks ask isVisibleTo(&view), which tells whether a widget
// would appear with its parent; isVisible() would be false throughout.
TEST_F(CreationCardViewTest, RowsFollowTheSnapshotAndTheChoices) {
  struct Case {
    const char* name;
    bool moves;
    bool original;
    CardBackdrop backdrop;
    bool layoutRow, videoChoice, fillRow;
  };
  // The three expected flags follow from the inputs: an original brings the layout row, moving
  // artwork the video choice, and the custom backdrop the gradient row. The last case has an
  // original but no motion, hence true, false, true.
  const Case cases[] = {
      {"a still icon", false, false, CardBackdrop::dark, false, false, false},
      {"a moving icon with its original", true, true, CardBackdrop::fern, true, true, false},
      {"a custom backdrop", false, true, CardBackdrop::custom, true, false, true},
  };
  for (const Case& c : cases) {
    SharedIconCreation creation = plainCreation("Notes");
    creation.artworkMoves = c.moves;
    if (c.original) creation.original = plainIcon(Qt::white);
    auto editor = editorFor(creation);
    CreationCardView view(*editor, [] {});
    for (BackdropSwatch* swatch : view.findChildren<BackdropSwatch*>()) {
      // A real click, so the choice passes through the swatch's connection to the editor before
      // the rows are checked.
      if (swatch->backdrop() == c.backdrop) swatch->click();
    }
    EXPECT_EQ(editor->backdrop(), c.backdrop) << c.name;
    EXPECT_EQ(buttonTitled(view, "Before & After")->isVisibleTo(&view), c.layoutRow) << c.name;
    EXPECT_EQ(buttonTitled(view, "Video (3 sec)")->isVisibleTo(&view), c.videoChoice) << c.name;
    EXPECT_EQ(view.findChild<PaintPicker*>()->isVisibleTo(&view), c.fillRow) << c.name;
  }
}

TEST_F(CreationCardViewTest, SizesFollowTheShapeAndTheSaveButtonTheFormat) {
  SharedIconCreation creation = plainCreation("Notes");
  creation.artworkMoves = true;
  auto editor = editorFor(creation);
  CreationCardView view(*editor, [] {});
  QComboBox* shape = picker(view, "Aspect ratio");
  QComboBox* size = picker(view, "Output size");
  ASSERT_TRUE(shape && size);
  EXPECT_EQ(items(*shape), (QStringList{"Square (1:1)", "Portrait (4:5)", "Story (9:16)", "Wide (16:9)"}));
  EXPECT_EQ(items(*size), (QStringList{"720 × 720 px", "1080 × 1080 px"}));
  // Setting the index from outside fires the box's signal like a user's choice. Portrait is 4:5,
  // so the edges 720 and 1080 give heights of 900 and 1350.
  shape->setCurrentIndex(1);
  EXPECT_EQ(editor->aspect(), CreationAspect::portrait);
  EXPECT_EQ(items(*size), (QStringList{"720 × 900 px", "1080 × 1350 px"}));
  size->setCurrentIndex(0);
  EXPECT_EQ(editor->edge(), 720);

  buttonTitled(view, "Video (3 sec)")->click();
  EXPECT_TRUE(editor->video());
  EXPECT_EQ(view.saveButton()->text(), "Save MP4…");
  buttonTitled(view, "PNG")->click();
  EXPECT_EQ(view.saveButton()->text(), QString::fromStdString(editor->saveTitle()));

  QComboBox* branding = picker(view, "Branding");
  branding->setCurrentIndex(branding->findText("Glyph + wordmark"));
  // The brand is stored in the defaults as its text, so rewording that label would change what is
  // saved.
  EXPECT_EQ(fixture.defaults.get(kCreationShareBrand), "Glyph + wordmark");
}

// The form opens with the creation's name as its title and no consent. The link field follows the
// public name, while the upload button needs both consent and a title; text made of spaces counts
// as blank in either field.
TEST_F(CreationCardViewTest, SubmissionFormShowsTheLinkForANameAndUploadsOnlyWithConsentAndTitle) {
  auto editor = editorFor(plainCreation("Notes"));
  CreationCardView view(*editor, [] {});
  view.show();
  view.submitButton()->click();
  GallerySubmissionSheet* sheet = view.submissionSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->titleField()->text(), "Notes");
  EXPECT_FALSE(sheet->uploadButton()->isEnabled()) << "no consent yet";

  struct Case {
    const char* name;
    QString title, publicName;
    bool consent;
    bool link, upload;
  };
  const Case cases[] = {
      {"consent and a title", "Blue", "", true, false, true},
      {"a blank title", "   ", "Ana", true, true, false},
      {"no consent", "Blue", "Ana", false, true, false},
      {"a blank name hides the link", "Blue", "  ", true, false, true},
  };
  for (const Case& c : cases) {
    // Every case reuses the same form, so both fields are emptied before typing. Key clicks go
    // through the line edits' own input handling, as typed text would.
    sheet->titleField()->clear();
    QTest::keyClicks(sheet->titleField(), c.title);
    sheet->nameField()->clear();
    QTest::keyClicks(sheet->nameField(), c.publicName);
    sheet->consent()->setChecked(c.consent);
    EXPECT_EQ(sheet->linkField()->isVisibleTo(sheet), c.link) << c.name;
    EXPECT_EQ(sheet->uploadButton()->isEnabled(), c.upload) << c.name;
  }

  sheet->cancelButton()->click();
  EXPECT_FALSE(editor->submitting());
  // Gives deferred work a turn before checking that the view has let go of the form.
  QCoreApplication::processEvents();
  EXPECT_EQ(view.submissionSheet(), nullptr);
}

TEST_F(CreationCardViewTest, ShareOffersTheDesktopsThreeWays) {
  auto editor = editorFor(plainCreation("Notes"));
  CreationCardView view(*editor, [] {});
  view.show();
  view.shareButton()->click();
  // The click starts an export, and the menu opens when the editor asks for it, so the test waits
  // up to five seconds instead of looking at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.shareMenu() != nullptr; }, 5000));
  QStringList offered;
  for (QAction* action : view.shareMenu()->actions()) offered << action->text();
  EXPECT_EQ(offered, (QStringList{"Open with Default Application", "Copy", "Show in Files"}));
  // Index 1 is Copy in the list checked above; triggering it must record exactly one share, with
  // that service.
  view.shareMenu()->actions().at(1)->trigger();
  ASSERT_EQ(fixture.sharing.shared.size(), 1U);
  EXPECT_EQ(fixture.sharing.shared.front().first, platform::FileShareService::copy);
}

// A store of two apps and an AI profile, the apps' ids in `ids`.
struct Store {
  std::vector<CollectionSubject> subjects;
  // Both functions capture this store and read subjects at the time of the call, so the store must
  // stay in place and outlive any card built on it.
  CollectionSource source() {
    return {.ids =
                [this] {
                  std::vector<QUuid> ids;
                  for (const CollectionSubject& each : subjects) ids.push_back(each.id);
                  return ids;
                },
            .subjects = [this] { return subjects; }};
  }
};

// Makes either a profile or an app, never both, under the same id as the subject itself. An app
// gets no name field; its name appears in the path, as in /A/Mail.app.
CollectionSubject subject(const std::string& name, bool profile) {
  CollectionSubject made{.id = QUuid::createUuid(), .base = plainIcon(Qt::darkCyan)};
  if (profile) {
    made.profile = LiveProfile{.id = made.id, .name = name};
  } else {
    made.app = LocalApp{.id = made.id, .url = QUrl::fromLocalFile(QString::fromStdString("/A/" + name + ".app"))};
  }
  return made;
}

// While the icons are prepared the window may hold a progress bar alone; it stays wide
// enough for a title bar to show its title whole beside its icon and buttons, here one
// longer than anything the window shows.
TEST_F(CreationCardViewTest, TheCollectionWindowFitsItsTitle) {
  Store store;
  store.subjects = {subject("Chat", true)};
  ShareCardView card(store.source(), {}, fixture.services(), [] {});
  // Six repeats of 16 characters make a title of 96. The 150 added below leaves room for the title
  // bar's icon and buttons.
  const QString title = QString("Share Icon Card ").repeated(6);
  card.setWindowTitle(title);
  card.show();
  const int titleWidth = QFontMetrics(QApplication::font()).horizontalAdvance(title);
  EXPECT_GE(card.width(), titleWidth + 150);
  EXPECT_GE(card.minimumWidth(), titleWidth + 150) << "and is never made narrower";
}

TEST_F(CreationCardViewTest, CollectionCardKeepsItsChoicesAcrossSelections) {
  Store store;
  store.subjects = {subject("Chat", true), subject("Mail", false)};
  ShareCardView card(
      store.source(), {}, fixture.services(), [] {}, [] { return 0.5; });
  // Waits until preparing and composing have both ended, since either may still change what the
  // window shows, and then expects the progress bar to be gone.
  const auto prepared = [](ShareCardView& view) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.cards().preparing() && !view.cards().composing(); }, 20000));
    EXPECT_FALSE(view.progress()->isVisibleTo(&view));
  };
  card.show();
  // The window shows at once, and its icons as they are snapshotted.
  EXPECT_TRUE(card.progress()->isVisibleTo(&card));
  EXPECT_EQ(card.hint()->text(), "Preparing icons…");
  prepared(card);
  EXPECT_EQ(card.iconsMenu()->text(), "Icons (2)");
  EXPECT_TRUE(card.examples()->isVisibleTo(&card));
  EXPECT_FALSE(card.shuffle()->isVisibleTo(&card));
  card.examples()->click();
  prepared(card);
  EXPECT_TRUE(card.shuffle()->isVisibleTo(&card));
  ASSERT_NE(card.cardView(), nullptr);
  EXPECT_EQ(card.cardView()->editor().creation().name, "Icon Card");
  // Set before the selection is emptied, so the check for wide further down shows that the choice
  // outlives a spell without icons.
  card.cardView()->editor().setAspect(CreationAspect::wide);

  // Both icons start selected, so triggering each entry once switches them all off and the count
  // falls from 2 to 0.
  for (QAction* toggle : card.iconsMenu()->menu()->actions()) toggle->trigger();
  EXPECT_EQ(card.iconsMenu()->text(), "Icons (0)");
  EXPECT_EQ(card.hint()->text(), "Choose an icon to include.");
  EXPECT_FALSE(card.cardView()->isVisibleTo(&card));
  // One icon is enough to bring the card back; the entry at index 1 is switched on again.
  card.iconsMenu()->menu()->actions().at(1)->trigger();
  prepared(card);
  EXPECT_TRUE(card.cardView()->isVisibleTo(&card));
  EXPECT_EQ(card.cardView()->editor().aspect(), CreationAspect::wide);

  Store apps;
  apps.subjects = {subject("Mail", false)};
  ShareCardView appsOnly(apps.source(), {}, fixture.services(), [] {});
  appsOnly.show();
  prepared(appsOnly);
  // The examples button appeared above with a profile in the store; with apps alone it stays
  // hidden.
  EXPECT_FALSE(appsOnly.examples()->isVisibleTo(&appsOnly));

  Store none;
  ShareCardView empty(none.source(), {}, fixture.services(), [] {});
  empty.show();
  prepared(empty);
  // An empty store gets a different hint from an empty selection, and no icons menu, as there is
  // nothing to pick from.
  EXPECT_EQ(empty.hint()->text(), "Add an icon to create a share card.");
  EXPECT_FALSE(empty.iconsMenu()->isVisibleTo(&empty));
}

}  // namespace
}  // namespace kd::sharing
