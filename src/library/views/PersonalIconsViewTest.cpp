/*
 * Drives the page through its public methods and buttons, with a real store in a temporary folder
 * and scripted file panels. Each test starts with two images in the folder "Set" and an empty icon
 * list. The view itself is never shown, so tests call reload() where they need it and ask
 * isHidden() instead of isVisible(). Imports end only while events are handled, so the tests wait
 * on busy().
 */
#include "library/views/PersonalIconsView.h"

#include "artwork/import/ImportTestFiles.h"
#include "json/FileIO.h"
#include "platform/desktop/ScriptedFilePanels.h"
#include "testing/TestFolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kd {
namespace {

QByteArray pngOf(QRgb colour) { return testing::encoded(testing::filledImage(20, 20, colour), "png"); }

class PersonalIconsViewTest : public ::testing::Test {
 protected:
  PersonalIconsViewTest() {
    folder_.write("Set/a.png", pngOf(0xffff0000));
    folder_.write("Set/b.png", pngOf(0xff0000ff));
  }

  // Imports the folder "Set" and waits for the summary.
  void importSet() {
    view_.startImport({folder_.file("Set")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view_.busy(); }, 20000));
  }

  testing::TestFolder folder_;
  platform::ScriptedFilePanels panels_;
  std::vector<std::pair<LibraryIcon, QByteArray>> used_;
  // Declared last because its initialiser uses the folder, the panels and the list above; it is
  // also destroyed before them.
  PersonalIconsView view_{PersonalIconStore(folder_.file("My Icons")), panels_,
                          [this](const LibraryIcon& icon, const QByteArray& data) { used_.emplace_back(icon, data); }};
};

TEST_F(PersonalIconsViewTest, AnImportShowsItsProgressThenItsSummaryAndRefusesDropsMeanwhile) {
  view_.reload();
  EXPECT_TRUE(view_.items().empty());
  panels_.answer({folder_.file("Set")});
  view_.importButton()->click();
  EXPECT_EQ(panels_.openRequests.at(0).prompt, "Import");
  EXPECT_TRUE(panels_.openRequests.at(0).canChooseFolders);
  EXPECT_TRUE(panels_.openRequests.at(0).allowsMultipleSelection);
  // No events are handled between the click and the wait below, so the import still counts as
  // running for these checks.
  EXPECT_TRUE(view_.busy());
  EXPECT_EQ(view_.statusLine()->text(), "Importing icons…");
  EXPECT_FALSE(view_.importButton()->isEnabled());
  QMimeData drop;
  drop.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder_.file("Set/a.png")))});
  EXPECT_FALSE(view_.acceptDrop(drop)) << "a drop while busy is refused";

  ASSERT_TRUE(QTest::qWaitFor([&] { return !view_.busy(); }, 20000));
  EXPECT_EQ(view_.statusLine()->text(), "Imported 2");
  EXPECT_EQ(view_.items().size(), 2u);
  EXPECT_TRUE(view_.importButton()->isEnabled());
}

TEST_F(PersonalIconsViewTest, DropsWithoutFilesSayTheyCouldNotBeOpened) {
  QMimeData empty;
  // Without any format the drop is refused; the web address below is taken, though it names no
  // local file and starts no import.
  EXPECT_FALSE(view_.acceptDrop(empty)) << "nothing dropped";
  QMimeData web;
  web.setUrls({QUrl("https://example.com/a.png")});
  EXPECT_TRUE(view_.acceptDrop(web));
  EXPECT_EQ(view_.message(), "The dropped files could not be opened.");
  EXPECT_FALSE(view_.busy());
}

TEST_F(PersonalIconsViewTest, UseHandsTheStoredArtworkAndRemovalClearsTheSelection) {
  importSet();
  // A copy, because removing the icon reads the items again and would leave a reference dangling.
  const PersonalIcon first = view_.items().at(0);
  view_.select(first);
  EXPECT_FALSE(view_.footer()->isHidden());
  view_.useButton()->click();
  ASSERT_EQ(used_.size(), 1u);
  EXPECT_EQ(used_[0].first.id, "personal-" + first.id);
  EXPECT_EQ(used_[0].first.name, "a");
  const std::string stored = (folder_.file("My Icons") + "/" + first.id + "/icon.png");
  EXPECT_EQ(used_[0].second, QByteArray::fromStdString(readFileBytes(stored)));

  // The search hides the footer with its icon and brings it back.
  view_.searchField()->setText("b.png");
  EXPECT_TRUE(view_.footer()->isHidden());
  view_.searchField()->setText("zzz");
  EXPECT_TRUE(view_.visible().empty());
  view_.searchField()->clear();
  EXPECT_FALSE(view_.footer()->isHidden());

  view_.remove(first);
  EXPECT_FALSE(view_.selected());
  EXPECT_TRUE(view_.footer()->isHidden());
  EXPECT_EQ(view_.items().size(), 1u);
}

}  // namespace
}  // namespace kd
