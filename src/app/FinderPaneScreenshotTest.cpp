// The Finder pane end to end: the editor's inspector column over the real store on a
// temporary data folder, driven through its shown widgets, with what each step leaves in
// "local-apps.json" and "finder-characters.json". A picture of each tab is kept.
#include "app/ModelFinderEditor.h"
#include "app/ModelInspector.h"
#include "artwork/controls/TreatmentChoice.h"
#include "editor/ArtworkImport.h"
#include "editor/views/InspectorColumn.h"
#include "live/finder/render/FinderFaceArtwork.h"
#include "live/finder/store/FinderStore.h"
#include "live/finder/views/FinderCharacterShelf.h"
#include "live/finder/views/FinderGallery.h"
#include "live/finder/views/FinderInspector.h"
#include "model/ModelHarness.h"
#include "testing/JsonPath.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QToolButton>
#include <boost/json.hpp>

namespace kd {
namespace {

class FinderPaneScreenshot : public ModelHarness {
 protected:
  FinderPaneScreenshot() {
    renderers.live.finderStill = [this](const FinderFace& face, const FinderPose& pose, int side,
                                        const QImage& background) {
      return artwork.still(face, side, pose, background);
    };
    bundle("System/Library/CoreServices/Finder.app", "com.apple.finder");
  }

  // The one record of a list file as JSON; null when the list is empty or absent.
  boost::json::object first(const std::string& file) const {
    if (!QFile::exists(QString::fromStdString(data(file)))) return {};
    const boost::json::array list = boost::json::parse(read(data(file))).as_array();
    return list.empty() ? boost::json::object() : list.at(0).as_object();
  }
  std::size_t count(const std::string& file) const { return boost::json::parse(read(data(file))).as_array().size(); }
  static std::string at(const boost::json::object& record, std::initializer_list<const char*> path) {
    return testing::jsonAt(record, path);
  }
  void waitForSaves(const Model& model) const {
    ASSERT_TRUE(waitFor([&] { return !model.savePending(model.localApps().at(0).id); }));
  }
  static void manage(FinderCharacterShelf& shelf, std::size_t tile, const QString& entry) {
    for (QAction* action : shelf.manageButton(tile)->menu()->actions()) {
      if (action->text() == entry) action->trigger();
    }
  }
  static void keep(QWidget& window, const QString& name) {
    QApplication::processEvents();
    QDir().mkpath(KD_TEST_ARTIFACTS);
    window.grab().save(QStringLiteral(KD_TEST_ARTIFACTS "/finder-pane-") + name + ".png");
  }

  FinderFaceArtwork artwork;
};

TEST_F(FinderPaneScreenshot, ShapingAndKeepingACharacterThroughThePane) {
  const auto model = makeModel();
  ModelInspector inspector(*model, renderers, originals, launcher);
  ModelFinderEditor editor(*model);
  FinderAudition audition;
  const FinderStill still = [this](const FinderFace& face, const FinderPose& pose, int side) {
    return artwork.still(face, side, pose);
  };
  ArtworkImport import(inspector, standIn.filePanels);
  InspectorPanes panes;
  panes.finder = {
      .make = [&](QWidget* sections,
                  QWidget* parent) { return new FinderInspector(editor, still, audition, sections, parent); },
      .release = [](QWidget* pane) { return static_cast<FinderInspector*>(pane)->takeFooter(); },
      .reveal = [](QWidget* pane, QWidget* row) { static_cast<FinderInspector*>(pane)->showStyle(row); }};
  InspectorColumn column(inspector, inspector, import, panes);
  column.resize(340, 760);
  column.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));

  // Adding the Finder shows its installed artwork under a face, and the pane.
  model->finder().addFinder();
  ASSERT_EQ(model->note(), "");
  ASSERT_EQ(model->localApps().size(), 1u);
  ASSERT_TRUE(model->localApp().has_value());
  ASSERT_TRUE(model->localApp()->finderFace.has_value());
  auto* pane = dynamic_cast<FinderInspector*>(column.hostingPane());
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(at(first("local-apps.json"), {"finderFace", "usesInstalledArtwork"}), "true");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(data("finder-characters.json"))));

  // "+" keeps the face as "Character 1", without the installed artwork, and edits it.
  QTest::mouseClick(pane->shelf()->addButton(), Qt::LeftButton);
  EXPECT_TRUE(pane->shelf()->errorLine()->isHidden());
  boost::json::object character = first("finder-characters.json");
  const std::string id = at(character, {"id"});
  EXPECT_EQ(at(character, {"name"}), "\"Character 1\"");
  EXPECT_EQ(at(character, {"face", "usesInstalledArtwork"}), "");
  EXPECT_NE(at(character, {"thumbnail"}), "");
  EXPECT_EQ(at(first("local-apps.json"), {"editingCharacterID"}), id);
  EXPECT_EQ(at(first("local-apps.json"), {"finderFace", "usesInstalledArtwork"}), "");
  keep(column, "face");

  // Googly eyes, then a drag of "Eye size": each reaches both files after the pause.
  QTest::mouseClick(pane->tab(FinderSection::eyes), Qt::LeftButton);
  FinderChoiceTile* googly = pane->gallery()->tiles().at(4);
  ASSERT_EQ(googly->text(), "Googly");
  QTest::mouseClick(googly, Qt::LeftButton);
  waitForSaves(*model);
  EXPECT_EQ(at(first("local-apps.json"), {"finderFace", "eyes"}), "\"Googly\"");
  EXPECT_EQ(at(first("finder-characters.json"), {"face", "eyes"}), "\"Googly\"");
  keep(column, "eyes");

  QSlider* size = pane->slider("Eye size");
  // From the handle, in the middle for the default size, to the right.
  const int middle = size->width() * 4 / 10;
  QTest::mousePress(size, Qt::LeftButton, {}, QPoint(middle, size->height() / 2));
  for (int x = middle; x < size->width() - 10; x += 20) QTest::mouseMove(size, QPoint(x, size->height() / 2));
  QTest::mouseRelease(size, Qt::LeftButton, {}, QPoint(size->width() - 10, size->height() / 2));
  const double dragged = model->localApps().at(0).finderFace->eyeSize;
  EXPECT_GT(dragged, 1.1);
  waitForSaves(*model);
  EXPECT_EQ(at(first("local-apps.json"), {"finderFace", "eyeSize"}),
            boost::json::serialize(boost::json::value(dragged)));
  EXPECT_EQ(at(first("finder-characters.json"), {"face", "eyeSize"}),
            boost::json::serialize(boost::json::value(dragged)));

  for (const FinderSection section :
       {FinderSection::nose, FinderSection::mouth, FinderSection::motion, FinderSection::style}) {
    QTest::mouseClick(pane->tab(section), Qt::LeftButton);
    keep(column, sectionLabel(section).toLower());
  }

  // Renaming keeps the id and the place.
  QTest::mouseClick(pane->tab(FinderSection::face), Qt::LeftButton);
  manage(*pane->shelf(), 1, "Rename…");
  ASSERT_NE(pane->shelf()->renamePopover(), nullptr);
  pane->shelf()->renameField()->selectAll();
  QTest::keyClicks(pane->shelf()->renameField(), "  Goggles ");
  QTest::keyClick(pane->shelf()->renameField(), Qt::Key_Return);
  EXPECT_EQ(pane->shelf()->renamePopover(), nullptr);
  character = first("finder-characters.json");
  EXPECT_EQ(at(character, {"name"}), "\"Goggles\"");
  EXPECT_EQ(at(character, {"id"}), id);
  EXPECT_EQ(pane->shelf()->caption()->text(), "Editing Goggles. Changes are saved automatically.");

  // "Classic Finder" unlinks the character and gives the classic face and style.
  QTest::mouseClick(pane->shelf()->tiles().back(), Qt::LeftButton);
  const boost::json::object finder = first("local-apps.json");
  EXPECT_EQ(at(finder, {"editingCharacterID"}), "");
  EXPECT_EQ(at(finder, {"finderFace", "eyes"}), "\"Classic\"");
  EXPECT_EQ(finder.at("style"), boost::json::parse(encodeJsonText(Style())));
  EXPECT_EQ(at(first("finder-characters.json"), {"face", "eyes"}), "\"Googly\"") << "the character keeps its look";
  EXPECT_TRUE(pane->shelf()->tiles().back()->isSelected());

  // Deleting empties the library and leaves the Finder as it is.
  manage(*pane->shelf(), 1, "Delete character");
  EXPECT_EQ(count("finder-characters.json"), 0u);
  EXPECT_EQ(first("local-apps.json"), finder);
  EXPECT_EQ(pane->shelf()->tiles().size(), 2u);
}

}  // namespace
}  // namespace kd
