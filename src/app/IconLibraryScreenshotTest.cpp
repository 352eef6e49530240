// The icon library sheet opened from the inspector over the real store, on a virtual
// display: its size, a built-in pick written to "local-apps.json", and a screenshot of
// each tab kept in the build tree.
#include "app/IconLibraryOpener.h"
#include "app/ModelInspector.h"
#include "artwork/controls/ArtworkChoiceButton.h"
#include "editor/ArtworkImport.h"
#include "editor/views/InspectorColumn.h"
#include "editor/views/InspectorRow.h"
#include "editor/views/StyleSections.h"
#include "json/Base64.h"
#include "library/views/IconLibrarySheet.h"
#include "model/ModelHarness.h"
#include "testing/LoopbackServer.h"

#include <QAbstractButton>
#include <QDir>
#include <QListView>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QScreen>
#include <boost/json.hpp>

namespace kd {
namespace {

// Adds a loopback server and a network manager to the model fixture. The manager is declared last
// and so destroyed first, while the server still exists.
class IconLibraryScreenshot : public ModelHarness {
 protected:
  // Pending events are processed first so that the grab shows the finished layout. The folder is
  // made when it does not exist yet.
  static void keep(QWidget& window, const QString& name) {
    QApplication::processEvents();
    QDir().mkpath(KD_TEST_ARTIFACTS);
    window.grab().save(QStringLiteral(KD_TEST_ARTIFACTS "/icon-library-") + name + ".png");
  }

  testing::LoopbackServer server;
  QNetworkAccessManager network;
};

TEST_F(IconLibraryScreenshot, TheTileOpensTheSheetAndABuiltInPickBecomesTheAppsArtwork) {
  if (!server.listening()) GTEST_SKIP() << "no loopback https server";
  // Both online sources answer with empty lists, so the icons under test are the built-in ones and
  // do not depend on a real service.
  server.route("/catalog", {.body = "[]"});
  server.route("/macosicons/search", {.body = "[]"});
  // The cards' pictures come from loopback.
  std::vector<FeaturedIconSet> sets = featuredIconSets(archiveSets());
  for (FeaturedIconSet& set : sets) {
    set.shareImage = QUrl(server.origin() + "/set.png");
    // Only a set that already has a pair image gets a replacement; the others keep their single
    // picture.
    if (set.pairImage) set.pairImage = set.shareImage;
  }
  const auto model = makeModel();
  model->addLocalApp(url(bundle("Applications/Mail.app", "com.apple.mail")), false);
  ModelInspector inspector(*model, renderers, originals, launcher);
  ArtworkImport import(inspector, standIn.filePanels);
  InspectorPanes panes;
  // The callback does nothing but is present, so the last check, that the contribute button is
  // hidden, does not rest on a missing callback.
  panes.contribute = [](QWidget*, const ArtworkContribution&) {};
  panes.library = iconLibraryOpener({.network = network,
                                     .host = QUrl(server.origin()),
                                     .defaults = defaults,
                                     .dataFolder = folder.file("Metrigon"),
                                     .panels = standIn.filePanels,
                                     .removalAddress = "icon-removal@pellwick.example",
                                     .timeScale = 0.05,
                                     .sets = sets});
  InspectorColumn column(inspector, inspector, import, panes);
  column.resize(340, 760);
  column.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
  // A click on the header toggles the row, so it is sent only when the row is closed.
  if (!column.row(InspectorSection::artwork)->isOpen()) column.row(InspectorSection::artwork)->header()->click();
  auto* artwork = dynamic_cast<ArtworkSection*>(column.row(InspectorSection::artwork)->body());
  ASSERT_NE(artwork, nullptr);
  ASSERT_NE(artwork->libraryTile(), nullptr);
  // The tile starts inactive; the same check turns true at the end, which ties the change to the
  // pick.
  EXPECT_FALSE(artwork->libraryTile()->isActive());

  artwork->libraryTile()->click();
  auto* sheet = column.findChild<IconLibrarySheet*>();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
  EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
  const int visible = column.screen()->availableGeometry().height();
  // The height is 630 unless the screen is too low: with 1080 available it stays 630, with 700 it
  // becomes 610.
  EXPECT_EQ(sheet->size(), QSize(760, std::min(630, visible - 90)));
  // Both conditions are needed: before the catalog request goes out the sheet may also report that
  // it is not busy.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requested("/catalog") && !sheet->state().online().busy(); }, 20000));

  // Emits the view's signal directly, which selects the first icon without depending on mouse
  // positions.
  sheet->libraryGrid()->clicked(sheet->libraryGrid()->model()->index(0, 0));
  keep(*sheet, "icons");
  // Looks the buttons up by their text on each call. A title that matches none clicks nothing and
  // reports nothing.
  const auto filter = [&](const QString& title) {
    for (QPushButton* button : sheet->findChildren<QPushButton*>()) {
      if (button->text() == title) button->click();
    }
  };
  filter("All icons");
  keep(*sheet, "all-icons");
  // Each name wraps at its cell's width and fits under its icon.
  QListView* grid = sheet->libraryGrid();
  for (int row = 0; row < grid->model()->rowCount(); ++row) {
    const QModelIndex index = grid->model()->index(row, 0);
    const QRect cell = grid->visualRect(index);
    const QString name = index.data().toString();
    // The 1000-pixel height leaves room for any number of wrapped lines, so the result is the
    // height the name really needs. In a cell 120 high with an 80-pixel icon, for example, the
    // name may take up to 32.
    const QRect text = grid->fontMetrics().boundingRect(QRect(0, 0, cell.width() - 8, 1000), Qt::TextWordWrap, name);
    EXPECT_LE(text.height(), cell.height() - grid->iconSize().height() - 8) << name.toStdString();
  }
  // Returns to the app's own filter before the tabs are visited, undoing "All icons".
  filter("For Mail");
  sheet->tabButton("Discover Sets")->click();
  keep(*sheet, "discover-sets");
  sheet->tabButton("My Icons")->click();
  keep(*sheet, "my-icons");
  sheet->tabButton("Icons")->click();

  // The icon picked at the start must still be selected after the filter and tab changes; the
  // button below uses this selection.
  ASSERT_EQ(sheet->state().shownSelection()->id, "juice-mail");
  sheet->libraryUseButton()->click();
  // The store writes later than the click, so the file is read only once no save is pending for
  // the app.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model->savePending(model->localApps().at(0).id); }, 20000));
  QFile resource(":/IconLibrary/juice-mail.png");
  ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
  const boost::json::object style =
      boost::json::parse(read(data("local-apps.json"))).as_array().at(0).as_object().at("style").as_object();
  // Compares with the resource's exact bytes in Base64, so the picture must reach the file without
  // being encoded again.
  EXPECT_EQ(style.at("customIcon").as_string(), resource.readAll().toBase64().toStdString());
  EXPECT_EQ(style.at("customIconName").as_string(), "Juice Mail");
  EXPECT_EQ(style.at("libraryID").as_string(), "juice-mail");
  EXPECT_EQ(style.at("artworkSource").as_string(), "Custom Artwork");
  EXPECT_TRUE(artwork->libraryTile()->isActive());
  EXPECT_EQ(column.row(InspectorSection::artwork)->summary(), "Icon Library");
  EXPECT_TRUE(artwork->contributeButton()->isHidden()) << "a library icon is not offered back";
}

}  // namespace
}  // namespace kd
