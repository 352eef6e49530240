// The inspector's looks controls over a store on real files: which entries the menu
// holds in each state, and what they open or copy.
#include "looks/views/LooksMenu.h"

#include "looks/store/LooksFixture.h"

#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace kd {
namespace {

// Each test writes the store's files first, then builds a model and a menu over them, and compares
// titles or the routes the menu hands out.
class LooksMenuTest : public LooksFixture {
 protected:
  // Flattens one level of a menu to text. Separators become a dash so that their place is compared
  // too; a submenu appears by its title alone.
  static QStringList entries(const QMenu& menu) {
    QStringList titles;
    for (const QAction* action : menu.actions()) titles << (action->isSeparator() ? "—" : action->text());
    return titles;
  }

  // Matches the exact title and gives null when there is none, which is how the table test tells
  // that the copy submenu is absent.
  static QAction* entry(const QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions()) {
      if (action->text() == title) return action;
    }
    return nullptr;
  }

  // A configured app whose style has a finish of `strength`.
  LocalApp finished(const std::string& name, double strength) const {
    LocalApp record = app(name);
    // Clears whatever style the fixture gave, so the shader is the only edit and two apps differ
    // by its strength alone.
    record.style = {};
    record.style.iconShader = IconShader{.effect = ShaderEffect::chrome, .strength = strength};
    return record;
  }

  // Routes in the order the menu asked for them.
  std::vector<LookSheetRoute> opened;
};

TEST_F(LooksMenuTest, TheMenuHoldsWhatThereIsToOffer) {
  // Still on its product's initial style, so refresh() must leave it out of the copy sources.
  const LiveProfile plain{.id = QUuid::createUuid(),
                          .product = Product::claude,
                          .name = "Claude",
                          .style = Style::initial(Product::claude)};
  LiveProfile edited{.id = QUuid::createUuid(), .product = Product::cursor, .name = "Cursor"};
  edited.style.iconShader = IconShader{.effect = ShaderEffect::chrome, .strength = 0.4};
  // An app with an empty style has no edits and must be left out as well.
  LocalApp bare = app("Bare");
  bare.style = {};
  // The first four fields after the name are what the store holds; the last two are the titles
  // expected in the menu and in its copy submenu.
  struct Case {
    const char* name;
    std::vector<SavedLook> looks;
    bool lastBatch;
    std::vector<LiveProfile> profiles;
    std::vector<LocalApp> others;
    QStringList menu;
    QStringList copies;
  };
  for (const Case& c : {
           // The plain profile and the bare app are both filtered out, so refresh() stops before
           // it reaches the last batch and the menu stays empty.
           Case{"nothing to offer, even with a last batch", {}, true, {plain}, {bare}, {}, {}},
           Case{"looks only", {dusk("Dusk"), dusk("Ocean")}, false, {}, {}, {"Dusk", "Ocean"}, {}},
           Case{"looks and a last batch", {dusk("Dusk")}, true, {}, {}, {"Last Apply · Dusk", "—", "Dusk"}, {}},
           Case{"copy sources only",
                {},
                false,
                {plain, edited},
                {bare, finished("Paint", 0.3)},
                {"Copy appearance from…"},
                {"Cursor", "Paint"}},
           Case{"looks and copy sources",
                {dusk("Dusk")},
                false,
                {edited},
                {finished("Paint", 0.3)},
                {"Dusk", "—", "Copy appearance from…"},
                {"Cursor", "Paint"}},
       }) {
    SCOPED_TRACE(c.name);
    const LocalApp selected = finished("Editor", 0.9);
    // The selected app goes first because the test selects the front one. It has a finish, so it
    // would show up among the copies if the selection were not excluded.
    std::vector<LocalApp> apps{selected};
    apps.insert(apps.end(), c.others.begin(), c.others.end());
    configure(apps);
    write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(c.profiles)));
    write("Metrigon/looks.json", QByteArray::fromStdString(encodeJsonText(c.looks)));
    // The cases share one data folder; without this the batch written by the first case would add
    // a "Last Apply" entry to the second.
    QFile::remove(QString::fromStdString(data("overlay-look-batch.json")));
    if (c.lastBatch) {
      write("Metrigon/overlay-look-batch.json", QByteArray::fromStdString(encodeJsonText(batchOf(dusk(), {}))));
    }
    // Made anew for each case, after the files are written, so that it reads this case's state.
    const auto model = makeModel();
    model->selectLocal(model->localApps().front());
    LooksMenu menu(*model, [this](const LookSheetRoute& route) { opened.push_back(route); });

    // The menu widget is never shown, so isVisible() would be false throughout; isVisibleTo() asks
    // whether the button would show along with its parent.
    EXPECT_TRUE(menu.saveButton()->isVisibleTo(&menu));
    EXPECT_EQ(menu.menuButton()->isVisibleTo(&menu), !c.menu.isEmpty());
    EXPECT_EQ(entries(*menu.menu()), c.menu);
    QAction* copy = entry(*menu.menu(), "Copy appearance from…");
    EXPECT_EQ(copy ? entries(*copy->menu()) : QStringList(), c.copies);
  }
}

TEST_F(LooksMenuTest, EntriesOpenTheirRouteOrCopyTheStyleOfTheEditedAppearance) {
  LocalApp selected = finished("Editor", 0.9);
  selected.separateDarkAppearance = true;
  selected.darkStyle = selected.style;
  // Light is chrome at 0.3 and dark is gloss at 0.7, so copying the wrong appearance's style
  // cannot pass unnoticed.
  LocalApp paint = finished("Paint", 0.3);
  paint.separateDarkAppearance = true;
  paint.darkStyle = Style{};
  paint.darkStyle->iconShader = IconShader{.effect = ShaderEffect::gloss, .strength = 0.7};
  configure({selected, paint});
  const SavedLook ocean = dusk("Ocean");
  write("Metrigon/looks.json", QByteArray::fromStdString(encodeJsonText(std::vector{ocean})));
  // A batch without applications is enough here: the entry takes its title from the look's name.
  const LookBatch batch = batchOf(ocean, {});
  write("Metrigon/overlay-look-batch.json", QByteArray::fromStdString(encodeJsonText(batch)));
  const auto model = makeModel();
  model->selectLocal(model->localApps().front());
  LooksMenu menu(*model, [this](const LookSheetRoute& route) { opened.push_back(route); });

  menu.saveButton()->click();
  entry(*menu.menu(), "Ocean")->trigger();
  entry(*menu.menu(), "Last Apply · Ocean")->trigger();
  // An assertion, since the lines below index into the list.
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0].id(), "save");
  EXPECT_EQ(std::get<SavedLook>(opened[1].payload), ocean);
  EXPECT_EQ(std::get<LookBatch>(opened[2].payload).id, batch.id);

  // The change of appearance rebuilds the menu, so the entry is looked up afterwards; one found
  // earlier would be deleted or carry the light style.
  model->setEditingAppearance(IconAppearance::dark);
  entry(*entry(*menu.menu(), "Copy appearance from…")->menu(), "Paint")->trigger();
  EXPECT_EQ(model->style(), *paint.darkStyle);
  // Read from the app's record, since style() now answers for the dark appearance.
  EXPECT_EQ(model->localApps().front().style, selected.style) << "the light style stays";
}

}  // namespace
}  // namespace kd
