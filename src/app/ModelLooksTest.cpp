// The looks sheet and the inspector's looks controls over a store on real files: the
// save form, the preview with its choices, the results of a batch and what each leaves
// in the user defaults; the results that come back after a restart; which entries the
// menu holds in each state, and what they open or copy.
#include "app/ModelLooks.h"

#include "app/App.h"
#include "app/BundleInfo.h"
#include "app/LookSheetProbe.h"
#include "app/ModelEditor.h"
#include "app/ModelShell.h"
#include "app/TerminationSignals.h"
#include "finish/LocalAppArtwork.h"
#include "looks/store/LooksFixture.h"
#include "looks/store/LooksStore.h"
#include "looks/views/LookSheets.h"
#include "looks/views/LooksMenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <csignal>

namespace kd {
namespace {

// Works on real files, so the order in a test matters: configure and write put the files in place,
// makeModel then reads them, and sheet needs the model to be set.
class LookSheetTest : public LooksFixture, public LookSheetProbe {
 protected:
  // A configured app with readable artwork of `color`.
  LocalApp painted(const std::string& name, Qt::GlobalColor color) const {
    // The artwork is a plain square of one colour stored in the record itself, so icons of two
    // apps differ by colour and can be drawn without reading the bundle.
    LocalApp record = app(name);
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(color);
    record.style.customIcon = pngData(image);
    return record;
  }

  // An installed application that is not configured, with an icon.
  std::string installed(const std::string& name) const {
    return bundle("Applications/" + name + ".app", "com.example." + name);
  }

  // Opens a sheet on the current model and shows it, since sizes and visible texts are what the
  // tests look at. An empty route gives the save form; a look gives the preview and a batch its
  // results.
  std::unique_ptr<LookSheet> sheet(const LookSheetRoute& route = {}, QWidget* window = nullptr) {
    // Each sheet has its adapter, kept until the test ends: sheets may outlive their turn.
    ModelLooks& looks = *adapters.emplace_back(std::make_unique<ModelLooks>(*model));
    // The callback stands for the owner's closing of the sheet: it only counts, so the sheet stays
    // alive for further checks.
    auto made = std::make_unique<LookSheet>(
        looks, defaults, standIn.filePanels, route, [this] { ++dismissals; }, window);
    made->show();
    return made;
  }

  // Declared before the adapters, which refer to it: members go in reverse order, so at the end of
  // a test the adapters are destroyed first.
  std::unique_ptr<Model> model;
  std::vector<std::unique_ptr<ModelLooks>> adapters;
  int dismissals = 0;
};

TEST_F(LookSheetTest, TheSaveFormSaysWhatTheLookWillCarry) {
  // Each case edits the style of the same painted app before it is saved to disk; the form is then
  // searched for every text in shown.
  struct Case {
    const char* name;
    std::function<void(Style&)> edit;
    std::vector<QString> shown;
  };
  for (const Case& c : {
           Case{"plain",
                [](Style& style) { style.setCurrentTreatment({}); },
                {"Save Look", "Save this appearance for use on other apps."}},
           Case{"a finish",
                [](Style& style) {
                  // The treatment the fixture gives its apps is cleared first, so the finish is
                  // the one thing the form has to report. The last case leaves that treatment in
                  // place, and it is what brings up the sentence on colours.
                  style.setCurrentTreatment({});
                  style.iconShader = IconShader{.effect = ShaderEffect::chrome, .strength = 0.5};
                },
                {"Chrome will use Automatic motion on the selected apps."}},
           Case{"replaced colours",
                [](Style&) {},
                {"Color replacements belong to this icon. Each app keeps its own colors."}},
       }) {
    SCOPED_TRACE(c.name);
    LocalApp record = painted("Editor", Qt::blue);
    c.edit(record.style);
    configure({record});
    model = makeModel();
    const auto form = sheet();
    for (const QString& text : c.shown) EXPECT_TRUE(shows(*form, text)) << text.toStdString();
    // Checked in both directions: the sentence on motion appears with a finish and is absent
    // without one, whatever the case itself lists.
    EXPECT_EQ(shows(*form, "Chrome will use Automatic motion on the selected apps."),
              record.style.iconShader.has_value());
    EXPECT_EQ(form->width(), 380);
    EXPECT_EQ(form->findChild<QLineEdit*>()->placeholderText(), "Look name");
    EXPECT_TRUE(button(*form, "Cancel")->isEnabled());
  }
}

TEST_F(LookSheetTest, SavingTurnsTheFormIntoThePreviewOnceTheNameIsFree) {
  configure({painted("Editor", Qt::blue)});
  model = makeModel();
  // A window of known place and size, so that the centre of the sheet can be compared with it once
  // the sheet has grown from 380 to 570 wide.
  QWidget window;
  window.setGeometry(100, 100, 1000, 700);
  window.show();
  const auto form = sheet({}, &window);
  auto* name = form->findChild<QLineEdit*>();
  // Spaces and a line break alone count as no name, so the button stays off.
  name->setText(" \n ");
  EXPECT_FALSE(button(*form, "Save & Preview…")->isEnabled());
  name->setText("  Dusk ");
  click(*form, "Save & Preview…");

  ASSERT_TRUE(form->look());
  // The blanks around the typed name are gone both in the sheet and in the store.
  EXPECT_EQ(form->look()->name, "Dusk");
  EXPECT_EQ(model->looks().savedLooks().back().name, "Dusk");
  EXPECT_EQ(form->width(), 570);
  EXPECT_EQ(form->frameGeometry().center(), window.frameGeometry().center()) << "stays centred on its window";
  for (const QString& text :
       {QString("Dusk"), QString("Choose apps to preview together. Each keeps its own artwork and emblem."),
        QString("For icons with separate appearances, this applies to Light only."), QString("Select apps below")}) {
    EXPECT_TRUE(shows(*form, text)) << text.toStdString();
  }
  EXPECT_TRUE(button(*form, "Select All"));
  EXPECT_FALSE(button(*form, "Apply to 0 Apps")->isEnabled());
  // With no app chosen, the icon the look was taken from is the only one in the preview.
  EXPECT_EQ(accessibleNames(*form), QStringList{"Source icon"});

  // A second sheet on the same model, where Dusk is already saved. The name dusk differs only in
  // case and is refused, so the form keeps its width of 380 and has no look.
  const auto again = sheet();
  again->findChild<QLineEdit*>()->setText("dusk");
  click(*again, "Save & Preview…");
  EXPECT_FALSE(again->look());
  EXPECT_TRUE(shows(*again, "A look with that name already exists."));
  EXPECT_EQ(again->width(), 380);
}

// Return in the name field both asks for a save and clicks the default button; the
// preview then lists every configured app by the name its user knows, a desktop entry's
// Name with its ampersand shown.
TEST_F(LookSheetTest, ReturnSavesOnceAndThePreviewListsTheConfiguredApps) {
  // A desktop entry in place of a bundle. Qt takes a single ampersand in a checkbox text for a
  // shortcut mark, so the raw text of the box is not what the user reads and shownLabel is used
  // for the comparison.
  const std::string entry =
      write("Applications/quill.desktop", "[Desktop Entry]\nType=Application\nName=Quill & Ink\nExec=sh\n");
  configure({painted("Editor", Qt::blue),
             LocalApp{.id = QUuid::createUuid(), .url = url(entry), .bundleID = "quill", .original = "png"}});
  model = makeModel();
  const auto form = sheet();
  auto* name = form->findChild<QLineEdit*>();
  name->setText("Dusk");
  QTest::keyClick(name, Qt::Key_Return);
  // Lets anything the key press has queued run before the looks are counted; a second save still
  // waiting would otherwise go unnoticed.
  QCoreApplication::processEvents();

  ASSERT_TRUE(form->look());
  // A second save under the same name would show here as two looks, or below as the message about
  // a name already taken.
  EXPECT_EQ(model->looks().savedLooks().size(), 1u);
  EXPECT_FALSE(shows(*form, "A look with that name already exists."));
  QStringList listed;
  for (const QCheckBox* box : form->findChildren<QCheckBox*>()) listed << shownLabel(box->text());
  EXPECT_EQ(listed, (QStringList{"Editor", "Quill & Ink"}));
}

TEST_F(LookSheetTest, ChosenAppsArePreviewedAndADeselectedOneKeepsItsPreview) {
  const LocalApp editor = painted("Editor", Qt::blue);
  configure({editor});
  // Installed but not configured, so the list does not offer it by itself; toggling its address
  // still adds it to the choice.
  const QUrl paint = url(installed("Paint"));
  model = makeModel();
  const SavedLook look = dusk();
  const auto preview = sheet({look});
  // A toggle chooses an app and the next one drops it. Here Editor makes one, Paint makes two, and
  // Editor again leaves Paint alone, while the preview already drawn for Editor is kept.
  preview->toggle(editor.url, look);
  EXPECT_TRUE(button(*preview, "Apply to 1 App")->isEnabled());
  EXPECT_TRUE(button(*preview, "Clear Selection"));
  preview->toggle(paint, look);
  EXPECT_TRUE(button(*preview, "Apply to 2 Apps"));
  EXPECT_EQ(accessibleNames(*preview), (QStringList{"Editor", "Paint"}));

  preview->toggle(editor.url, look);
  EXPECT_EQ(preview->selected(), std::vector{paint});
  EXPECT_TRUE(preview->previews().contains(editor.url));
  EXPECT_TRUE(button(*preview, "Apply to 1 App"));

  // Artwork that no longer decodes cannot be previewed; nothing is chosen then.
  LocalApp broken = app("Broken");
  configure({editor, broken});
  model = makeModel();
  const auto other = sheet({look});
  other->toggle(editor.url, look);
  other->toggle(broken.url, look);
  EXPECT_EQ(other->selected(), std::vector{editor.url});
  EXPECT_EQ(other->message(), "Couldn’t preview this icon.");

  // The motion chosen here is what the batch applies; applying keeps the message.
  other->findChild<QComboBox*>()->setCurrentText("Still");
  click(*other, "Apply to 1 App");
  ASSERT_TRUE(model->looks().lastLookBatch());
  // The batch carries its own copy of the look with the motion from the combo box, so the choice
  // is read from the recorded batch.
  EXPECT_EQ(model->looks().lastLookBatch()->look.shader->motion, ShaderMotion::still);
  EXPECT_EQ(other->message(), "Couldn’t preview this icon.");
}

TEST_F(LookSheetTest, ChoosingAppsRefusesLiveProfilesAndResolvesLinks) {
  configure({painted("Editor", Qt::blue)});
  const std::string claude = bundle("Applications/Claude.app", "com.anthropic.claudefordesktop");
  // Written before makeModel, which reads the profiles from this file. The profile is what turns
  // the Claude bundle from an ordinary app into one the sheet must refuse.
  write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(std::vector{LiveProfile{
                                        .id = QUuid::createUuid(), .product = Product::claude, .name = "Claude"}})));
  const std::string paint = installed("Paint");
  const std::string link = folder.file("Links/Paint.app");
  QDir().mkpath(QString::fromStdString(folder.file("Links")));
  ASSERT_TRUE(QFile::link(QString::fromStdString(paint), QString::fromStdString(link)));
  model = makeModel();
  const SavedLook look = dusk();
  const auto preview = sheet({look});

  standIn.filePanels.answer({claude});
  preview->browse(look);
  EXPECT_EQ(preview->message(), "Choose a custom app icon. Live profiles have their own editor.");
  EXPECT_TRUE(preview->selected().empty());
  EXPECT_EQ(standIn.filePanels.openRequests.back().directory, folder.file("Applications"));
  EXPECT_TRUE(standIn.filePanels.openRequests.back().allowsMultipleSelection);

  // The order matters: the refusal of the first app sets the message, and the preview of the
  // second clears it. With the two swapped, the refusal would be the last word.
  standIn.filePanels.answer({claude, link});
  preview->browse(look);
  // The link in Links leads to the bundle in Applications, and the sheet keeps the resolved
  // address. Otherwise one app could be listed twice, once by its link and once by its own path.
  const QUrl resolved = url(QFileInfo(QString::fromStdString(paint)).canonicalFilePath().toStdString());
  EXPECT_EQ(preview->selected(), std::vector{resolved});
  EXPECT_EQ(preview->message(), "") << "the later preview clears the refusal";
  EXPECT_EQ(std::ranges::count(preview->urls(), resolved), 1);

  // The same app again, now by its own path. Browsing adds to the choice and does not toggle, so
  // the app stays chosen and is still listed once.
  standIn.filePanels.answer({paint});
  preview->browse(look);
  EXPECT_EQ(preview->selected(), std::vector{resolved});
  EXPECT_EQ(std::ranges::count(preview->urls(), resolved), 1);
}

TEST_F(LookSheetTest, ResultsShowEachOutcomeAndOfferWhatItAllows) {
  const LocalApp editor = painted("Editor", Qt::blue);
  const LocalApp paint = painted("Paint", Qt::green);
  const LocalApp gone = painted("Gone", Qt::red);
  configure({editor, paint, gone});
  // Removed after it was configured, so the record and its artwork remain and the app can be
  // chosen, but the batch finds no application to write to.
  QDir(QString::fromStdString(folder.file("Applications/Gone.app"))).removeRecursively();
  model = makeModel();
  const SavedLook look = dusk();
  const auto preview = sheet({look});
  for (const LocalApp& each : {editor, gone, paint}) preview->toggle(each.url, look);

  // Filled at each batch change that arrives while the store is busy, as the sheet is enabled
  // again by the time the click returns.
  std::vector<bool> enabledWhileBusy;
  QObject::connect(&model->looks(), &LooksStore::lookBatchChanged, preview.get(), [&] {
    if (model->looks().lookBatchBusy()) enabledWhileBusy.push_back(preview->isEnabled());
  });
  preview->toggle(gone.url, look);  // unticked: not in the batch
  preview->toggle(gone.url, look);  // ticked again, now last
  click(*preview, "Apply to 3 Apps");

  ASSERT_TRUE(preview->result());
  // The id of the results on show is kept in the user defaults, where a later start looks for
  // results to bring back.
  EXPECT_EQ(defaults.get(kOpenLookResultID), lookResultID(preview->result()->id));
  // Without this the next check would also pass if no busy change had been seen at all.
  EXPECT_FALSE(enabledWhileBusy.empty());
  EXPECT_EQ(std::ranges::count(enabledWhileBusy, true), 0) << "the sheet is disabled while the batch runs";
  for (const QString& text : {QString("Applied"), QString("Failed"), QString("Gone · The app has moved.")}) {
    EXPECT_TRUE(shows(*preview, text)) << text.toStdString();
  }
  // Two apps have the look and one failed, so undo and a retry for one app are on offer together.
  EXPECT_TRUE(button(*preview, "Undo Look"));
  EXPECT_TRUE(button(*preview, "Retry 1 App"));
  EXPECT_FALSE(button(*preview, "Retry Undo"));
  EXPECT_EQ(preview->width(), 570);

  click(*preview, "Undo Look");
  EXPECT_TRUE(shows(*preview, "Restored"));
  EXPECT_FALSE(button(*preview, "Undo Look")) << "nothing is left to undo";
  EXPECT_FALSE(button(*preview, "Retry 1 App")) << "no retry once undo has started";
  // The records on disk equal the three from the start, in the same order: undo gives back the
  // whole record of an app, not only the visible finish.
  EXPECT_EQ(saved(), (std::vector{editor, paint, gone}));

  click(*preview, "Close");
  EXPECT_EQ(dismissals, 1);
}

// A long name or outcome wraps inside its tile, and the strip is tall enough for it.
TEST_F(LookSheetTest, TheResultStripShowsLongNamesAndOutcomesWhole) {
  const LocalApp editor = painted("Editor With A Rather Long Application Name", Qt::blue);
  configure({editor});
  LookBatch batch = batchOf(dusk(), {editor});
  // The batch goes to disk with its item still being written, so the tile shows whatever outcome
  // the store makes of such an item when it loads the file.
  batch.items[0].outcome = LookOutcome::writing;
  write("Metrigon/overlay-look-batch.json", QByteArray::fromStdString(encodeJsonText(batch)));
  model = makeModel();
  const auto results = sheet({*model->looks().lastLookBatch()});
  // The labels have their final sizes only after the window has been laid out and shown; measured
  // earlier, the numbers below would mean nothing.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(results.get()));
  auto* strip = results->findChild<QScrollArea*>("strip");
  ASSERT_NE(strip, nullptr);
  int labels = 0;
  for (const QLabel* label : strip->widget()->findChildren<QLabel*>()) {
    // Labels without text are skipped, which leaves the name and the outcome of the one app.
    if (label->text().isEmpty()) continue;
    ++labels;
    SCOPED_TRACE(label->text().toStdString());
    // The label's rectangle in the coordinates of the visible part of the strip, so being inside
    // it means that nothing is cut off or reached only by scrolling.
    const QRect shown(label->mapTo(strip->viewport(), QPoint()), label->size());
    EXPECT_TRUE(strip->viewport()->rect().contains(shown));
    // The height must hold the text as wrapped at the label's real width, and the width must hold
    // its widest piece that cannot be broken.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_LE(label->minimumSizeHint().width(), label->width());
  }
  // Also makes sure that the loop above has measured something.
  EXPECT_EQ(labels, 2);
}

TEST_F(LookSheetTest, TheProblemListSkipsItemsThatNeedPermissionAndTilesShowTheirOutcome) {
  const LocalApp editor = painted("Editor", Qt::blue);
  const LocalApp paint = painted("Paint", Qt::green);
  configure({editor, paint});
  LookBatch batch = batchOf(dusk(), {editor, paint});
  // The batch is written in a state that is hard to reach by clicking: undo has begun, one item
  // could not be undone and the other was blocked for want of permission.
  batch.undoStarted = true;
  batch.items[0].outcome = LookOutcome::undoFailed;
  batch.items[0].detail = "The appearance was edited after applying the look.";
  batch.items[1].outcome = LookOutcome::blocked;
  batch.items[1].detail = "Kaleidrop needs permission.";
  // This flag keeps the item out of the list of problems; its tile still says that it is blocked.
  batch.items[1].needsPermission = true;
  write("Metrigon/overlay-look-batch.json", QByteArray::fromStdString(encodeJsonText(batch)));
  model = makeModel();
  const auto results = sheet({*model->looks().lastLookBatch()});

  EXPECT_TRUE(shows(*results, "Editor · The appearance was edited after applying the look."));
  EXPECT_FALSE(shows(*results, "Paint · Kaleidrop needs permission."));
  EXPECT_TRUE(shows(*results, "Undo failed"));
  EXPECT_TRUE(shows(*results, "Blocked"));
  // Once undo has started, what can be tried again is the undo and not the apply.
  EXPECT_TRUE(button(*results, "Retry Undo"));
  EXPECT_FALSE(button(*results, "Retry 1 App"));

  // A blocked item shows the app's own icon, an undo-failed one the look on it.
  const SavedLook& look = batch.look;
  // The expected icon of an app the look never reached, drawn from its record as it stands.
  const QImage own = LocalAppArtwork(paint).icon();
  EXPECT_EQ(results->resultIcon(batch.items[1], look), own);
  LocalApp dressed = editor;
  dressed.style = look.applying(dressed.style);
  EXPECT_EQ(results->resultIcon(batch.items[0], look), LocalAppArtwork(dressed).icon());
  // Proves that the look changes this icon; if both were alike, the comparison before it could not
  // tell which one the tile shows.
  EXPECT_NE(results->resultIcon(batch.items[0], look), LocalAppArtwork(editor).icon());
  EXPECT_EQ(defaults.get(kOpenLookResultID), lookResultID(batch.id));
}

TEST_F(LookSheetTest, AResultsRouteOfAnotherBatchShowsThePreview) {
  configure({painted("Editor", Qt::blue)});
  model = makeModel();
  // No batch was written for this model, so the one in the route is not the store's last. The
  // sheet then has no result to show and falls back to the preview of the look.
  const auto sheetOfOld = sheet({batchOf(dusk(), {})});
  EXPECT_FALSE(sheetOfOld->result());
  EXPECT_TRUE(shows(*sheetOfOld, "Select apps below"));
}

class LookSheetsTest : public LooksFixture, public LookSheetProbe {
 protected:
  // A batch applied to one app, recorded by a store that is then gone.
  LookBatch appliedBatch() {
    // The store must hold the batch before it can run it, as the run is asked for by id. The batch
    // returned is the copy from before the run, so callers use its id and read the outcomes from a
    // new model.
    const LocalApp editor = app("Editor");
    configure({editor});
    LookBatch batch = batchOf(dusk(), {editor});
    const auto model = makeModel();
    model->looks().recordBatch(batch);
    model->looks().runLookBatch(batch.id, false);
    return batch;
  }

  QWidget window;
};

// Each block is one run of the program: a new model reads the files the last one left, while the
// user defaults carry the id of the open results across.
TEST_F(LookSheetsTest, ResultsOpenWhenTheProgramStoppedComeBackAndClosedOnesDoNot) {
  const LookBatch batch = appliedBatch();
  {
    const auto model = makeModel();
    ModelLooks looks(*model);
    LookSheets sheets(looks, defaults, standIn.filePanels);
    // The block ends without a click on Close, so the id stays in the defaults as it would when
    // the program stops.
    sheets.open({*model->looks().lastLookBatch()}, &window);
    ASSERT_TRUE(sheets.shown());
    EXPECT_EQ(defaults.get(kOpenLookResultID), lookResultID(batch.id));
  }
  {
    const auto model = makeModel();
    ModelLooks looks(*model);
    LookSheets sheets(looks, defaults, standIn.filePanels);
    sheets.reopen(&window);
    ASSERT_TRUE(sheets.shown()) << "the results were open as the program stopped";
    EXPECT_TRUE(shows(*sheets.shown(), "Applied"));
    // Closing by hand is what clears the id; going down with the program does not. The third run
    // therefore finds nothing to reopen.
    click(*sheets.shown(), "Close");
    EXPECT_FALSE(sheets.shown());
    EXPECT_EQ(defaults.get(kOpenLookResultID), "");
  }
  const auto model = makeModel();
  ModelLooks looks(*model);
  LookSheets sheets(looks, defaults, standIn.filePanels);
  sheets.reopen(&window);
  EXPECT_FALSE(sheets.shown()) << "closed results stay closed";
}

// A termination signal takes the program's one quit path, which closes every window:
// results on show then come back at the next start, read again from the file.
TEST_F(LookSheetsTest, ResultsOnShowAtATerminationSignalComeBackAfterTheRestart) {
  const LookBatch batch = appliedBatch();
  {
    const auto model = makeModel();
    ModelShell shell(*model);
    ModelEditor editorModel(*model, noRenderers(), dockRendering);
    const platform::AutostartEntry login(folder.file("autostart/kaleidrop.desktop"), folder.file("kaleidrop"));
    App app(shell, editorModel, defaults, readBundleInfo(), login, standIn.system.desktop, false);
    // Has to exist before the signal is raised, since SIGTERM by default ends the process and the
    // test with it.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &app, &App::quit);
    ModelLooks looks(*model);
    LookSheets sheets(looks, defaults, standIn.filePanels);
    app.launch();
    // The sheet belongs to the editor's window, so it is open over a window that the quit path
    // closes.
    sheets.open({*model->looks().lastLookBatch()}, app.scenes().window("editor"));
    ASSERT_TRUE(sheets.shown());

    // Ends the event loop with 1 after ten seconds, so a signal that is not handled fails the test
    // and does not hang it.
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    bound.start(10000);
    // Raised from inside the event loop: a quit before exec has started would have no loop to end.
    QTimer::singleShot(0, &app, [] { std::raise(SIGTERM); });
    ASSERT_EQ(QApplication::exec(), 0) << "the signal did not quit";
  }
  // A second reader of the same file, which shows that the id reached the disk and is not just
  // held in memory by the first one.
  UserDefaults restarted(folder.file("defaults.json"));
  EXPECT_EQ(restarted.get(kOpenLookResultID), lookResultID(batch.id));
  const auto model = makeModel();
  ModelLooks looks(*model);
  LookSheets sheets(looks, restarted, standIn.filePanels);
  sheets.reopen(&window);
  EXPECT_TRUE(sheets.shown());
}

TEST_F(LookSheetsTest, OnlyTheLastBatchsResultsComeBack) {
  const LookBatch batch = appliedBatch();
  // An id that matches no recorded batch. The store does have results to show, but they are not
  // the ones that were open, so nothing appears.
  defaults.set(kOpenLookResultID, lookResultID(QUuid::createUuid()));
  const auto model = makeModel();
  ModelLooks looks(*model);
  LookSheets sheets(looks, defaults, standIn.filePanels);
  sheets.reopen(&window);
  EXPECT_FALSE(sheets.shown());

  // A sheet on show is left alone.
  defaults.set(kOpenLookResultID, lookResultID(batch.id));
  sheets.open({}, &window);
  LookSheet* form = sheets.shown();
  sheets.reopen(&window);
  EXPECT_EQ(sheets.shown(), form);
}

class LooksMenuTest : public LooksFixture {
 protected:
  // The entries in order, with a dash for each separator, so one comparison covers the titles,
  // their order and the groups.
  static QStringList entries(const QMenu& menu) {
    QStringList titles;
    for (const QAction* action : menu.actions()) titles << (action->isSeparator() ? "—" : action->text());
    return titles;
  }

  // The first entry with this title, or null; the menu has no copy entry when there is no source
  // to copy from.
  static QAction* entry(const QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions()) {
      if (action->text() == title) return action;
    }
    return nullptr;
  }

  // A configured app whose style has a finish of `strength`.
  LocalApp finished(const std::string& name, double strength) const {
    LocalApp record = app(name);
    // Drops the style the fixture gives its apps, so the finish is the only thing that makes this
    // app worth copying from.
    record.style = {};
    record.style.iconShader = IconShader{.effect = ShaderEffect::chrome, .strength = strength};
    return record;
  }

  std::vector<LookSheetRoute> opened;
};

TEST_F(LooksMenuTest, TheMenuHoldsWhatThereIsToOffer) {
  // Has the style its product starts with, so there is nothing of the user's to copy. The bare app
  // below is its counterpart among the local apps.
  const LiveProfile plain{.id = QUuid::createUuid(),
                          .product = Product::claude,
                          .name = "Claude",
                          .style = Style::initial(Product::claude)};
  LiveProfile edited{.id = QUuid::createUuid(), .product = Product::cursor, .name = "Cursor"};
  edited.style.iconShader = IconShader{.effect = ShaderEffect::chrome, .strength = 0.4};
  LocalApp bare = app("Bare");
  bare.style = {};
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
           // A last batch is offered only next to saved looks; alone it leaves the menu empty and
           // its button hidden.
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
    // The selected app has a finish too, yet no case lists it among the copy sources: an app is
    // not offered to itself. Of the others, profiles come before local apps.
    const LocalApp selected = finished("Editor", 0.9);
    std::vector<LocalApp> apps{selected};
    apps.insert(apps.end(), c.others.begin(), c.others.end());
    configure(apps);
    write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(c.profiles)));
    write("Metrigon/looks.json", QByteArray::fromStdString(encodeJsonText(c.looks)));
    // The cases share one folder, so the batch written for one would otherwise still be there for
    // the next and add a Last Apply entry.
    QFile::remove(QString::fromStdString(data("overlay-look-batch.json")));
    if (c.lastBatch) {
      write("Metrigon/overlay-look-batch.json", QByteArray::fromStdString(encodeJsonText(batchOf(dusk(), {}))));
    }
    const auto model = makeModel();
    model->selectLocal(model->localApps().front());
    ModelLooks looks(*model);
    LooksMenu menu(looks, [this](const LookSheetRoute& route) { opened.push_back(route); });

    // The menu widget is never shown, so plain visibility would be false for both buttons; this
    // asks whether they would appear along with it.
    EXPECT_TRUE(menu.saveButton()->isVisibleTo(&menu));
    EXPECT_EQ(menu.menuButton()->isVisibleTo(&menu), !c.menu.isEmpty());
    EXPECT_EQ(entries(*menu.menu()), c.menu);
    QAction* copy = entry(*menu.menu(), "Copy appearance from…");
    EXPECT_EQ(copy ? entries(*copy->menu()) : QStringList(), c.copies);
  }
}

TEST_F(LooksMenuTest, EntriesOpenTheirRouteOrCopyTheStyleOfTheEditedAppearance) {
  // The two apps have four finishes to tell apart: Editor has chrome at 0.9 in light and dark,
  // Paint has chrome at 0.3 in light and gloss at 0.7 in dark.
  LocalApp selected = finished("Editor", 0.9);
  selected.separateDarkAppearance = true;
  selected.darkStyle = selected.style;
  LocalApp paint = finished("Paint", 0.3);
  paint.separateDarkAppearance = true;
  paint.darkStyle = Style{};
  paint.darkStyle->iconShader = IconShader{.effect = ShaderEffect::gloss, .strength = 0.7};
  configure({selected, paint});
  const SavedLook ocean = dusk("Ocean");
  write("Metrigon/looks.json", QByteArray::fromStdString(encodeJsonText(std::vector{ocean})));
  const LookBatch batch = batchOf(ocean, {});
  write("Metrigon/overlay-look-batch.json", QByteArray::fromStdString(encodeJsonText(batch)));
  const auto model = makeModel();
  model->selectLocal(model->localApps().front());
  ModelLooks looks(*model);
  LooksMenu menu(looks, [this](const LookSheetRoute& route) { opened.push_back(route); });

  // The button and the entries are triggered directly, without opening the menu; each hands
  // exactly one route to the callback, in this order.
  menu.saveButton()->click();
  entry(*menu.menu(), "Ocean")->trigger();
  entry(*menu.menu(), "Last Apply · Ocean")->trigger();
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0].id(), "save");
  EXPECT_EQ(std::get<SavedLook>(opened[1].payload), ocean);
  EXPECT_EQ(std::get<LookBatch>(opened[2].payload).id, batch.id);

  // Switches the edited side to dark, so the copy must take Paint's dark style and put it in
  // Editor's dark one. Copying the light side would give chrome at 0.3 where gloss at 0.7 is
  // expected.
  model->setEditingAppearance(IconAppearance::dark);
  entry(*entry(*menu.menu(), "Copy appearance from…")->menu(), "Paint")->trigger();
  EXPECT_EQ(model->style(), *paint.darkStyle);
  EXPECT_EQ(model->localApps().front().style, selected.style) << "the light style stays";
}

}  // namespace
}  // namespace kd
