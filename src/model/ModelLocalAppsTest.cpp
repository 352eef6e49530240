// The app-list operations: adding, selecting, editing with the delayed save, the
// separate dark style, removing and following the system's appearance.
#include "artwork/compositor/TestPixels.h"
#include "live/ai/store/AiStore.h"
#include "live/music/live/PlayerOptionsEditor.h"
#include "live/music/store/MusicStore.h"
#include "model/ModelHarness.h"
#include "platform/desktop/AppSymbol.h"
#include "testing/ScopedEnvironment.h"

#include <QElapsedTimer>
#include <QStandardPaths>

namespace kd {
namespace {

// Fills the list through addLocalApp and edits through setStyle, so the tests take the same routes
// as the user interface. A test that needs a list in place before the store starts writes the file
// itself and calls makeModel.
class ModelLocalApps : public ModelHarness {
 protected:
  // A store whose list holds the given bundles, added in order; the last is selected.
  std::unique_ptr<Model> storeWith(const std::vector<std::string>& bundles) {
    // Each addition selects its app, so an edit right after this goes to the last bundle in the
    // list.
    auto model = makeModel();
    for (const std::string& path : bundles) model->addLocalApp(url(path), false);
    return model;
  }

  // Starts from the current style, so only the hue changes. The edit shows in memory at once,
  // while the file follows after the pause.
  void edit(Model& model, double hue) {
    Style style = model.style();
    style.hue = hue;
    model.setStyle(style);
  }
};

TEST_F(ModelLocalApps, AddingABundleSavesSelectsAndSynchronises) {
  const std::string editor = bundle("Applications/Editor.app", "com.example.Editor");
  // macOS keeps a bundle's custom icon in a file of this name, ending in a carriage return. Its
  // presence is enough for hadCustomIcon; it is empty here.
  write("Applications/Editor.app/Icon\r", "");
  const auto model = makeModel();
  // Drops what the start of the store logged, so the entry checked at the end can only come from
  // the addition.
  presenters.log.clear();
  model->addLocalApp(url(editor), false);

  ASSERT_EQ(model->localApps().size(), 1u);
  const LocalApp& app = model->localApps()[0];
  EXPECT_EQ(app.bundleID, "com.example.Editor");
  EXPECT_EQ(app.url, url(editor));
  EXPECT_TRUE(app.hadCustomIcon);
  // The bundle's icon is 32 pixels wide; the capture keeps its original at 1024.
  EXPECT_EQ(QImage::fromData(app.original).size(), QSize(1024, 1024));
  EXPECT_EQ(app.style, Style{});
  EXPECT_EQ(saved(), model->localApps());
  EXPECT_EQ(model->selectedProfile(), app.id);
  // The log must hold exactly one entry: one addition configures the tiles once.
  EXPECT_EQ(presenters.entries("custom.configure"), RecordingPresenters::Log{"custom.configure Editor"});
}

TEST_F(ModelLocalApps, AnotherPathToAListedBundleSelectsItsRecord) {
  const std::string editor = bundle("Applications/Editor.app", "com.example.Editor");
  const std::string other = bundle("Applications/Other.app", "com.example.Other");
  ASSERT_TRUE(QFile::link(QString::fromStdString(editor), QString::fromStdString(folder.file("Editor link.app"))));
  const auto model = storeWith({editor, other});
  // Taken after both additions. Selecting a listed record must leave this count alone, since
  // nothing in the list changes.
  const int saves = rewards.saves;

  model->addLocalApp(url(folder.file("Editor link.app")), false);
  EXPECT_EQ(model->localApps().size(), 2u);
  // Other was added last and is selected before the call, so the selection has to move for this to
  // hold.
  EXPECT_EQ(model->selectedProfile(), model->localApps()[0].id);
  EXPECT_EQ(rewards.saves, saves);
}

TEST_F(ModelLocalApps, TheApplicationOfALiveProfileSelectsTheProfile) {
  const std::string claudeApp = bundle("Applications/Claude.app", "com.anthropic.claudefordesktop");
  const LiveProfile claude{.id = QUuid::createUuid(), .product = Product::claude, .name = "Claude"};
  // The profile has to be on disk before makeModel, because the store reads its lists when it
  // starts.
  write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(std::vector{claude})));
  const auto model = makeModel();
  // Clears the selection first, so that the profile found selected below was selected by
  // addLocalApp and not by the start.
  model->ai().newProfile();
  model->addLocalApp(url(claudeApp), false);
  EXPECT_EQ(model->selectedProfile(), claude.id);
  EXPECT_TRUE(model->localApps().empty());
}

// Through the open panel, a failed capture leaves the list as it was and shows why.
TEST_F(ModelLocalApps, PickingShowsWhyAnApplicationCannotBeAdded) {
  write("Applications/Folder/readme.txt", "text");
  // A folder that is no bundle, a plain file, and a desktop entry whose TryExec names a program
  // that doesn't exist. The last is a proper entry, so its note names the program and not the kind
  // of file.
  const struct {
    std::string chosen;
    std::string note;
  } cases[] = {
      {folder.file("Applications/Folder"),
       "Choose an application: a desktop entry (.desktop file) or an application bundle."},
      {folder.file("Applications/Folder/readme.txt"),
       "Choose an application: a desktop entry (.desktop file) or an application bundle."},
      {write("Applications/tool.desktop",
             "[Desktop Entry]\nType=Application\nName=Tool\nTryExec=kaleidrop-no-such-program\nExec=sh\n"),
       "“Tool” needs the program “kaleidrop-no-such-program”, which isn’t installed."},
  };
  const auto model = makeModel();
  for (const auto& c : cases) {
    standIn.filePanels.answer({c.chosen});
    model->pickLocalApp();
    EXPECT_EQ(model->note(), c.note) << c.chosen;
    EXPECT_TRUE(model->localApps().empty());
  }
  // No list file exists yet, so even a single save during the failed picks would show here.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(data("local-apps.json"))));
  const platform::OpenPanelRequest asked = standIn.filePanels.openRequests.at(0);
  EXPECT_EQ(asked.allowedTypes, std::vector{platform::FileType::applicationBundle});
  EXPECT_EQ(asked.directory, folder.file("Applications"));
  EXPECT_EQ(asked.prompt, "Add App");

  // A cancelled panel changes nothing; a chosen link is added as the bundle it names.
  model->pickLocalApp();
  const std::string editor = bundle("Applications/Editor.app", "com.example.Editor");
  ASSERT_TRUE(QFile::link(QString::fromStdString(editor), QString::fromStdString(folder.file("Editor link.app"))));
  standIn.filePanels.answer({folder.file("Editor link.app")});
  model->pickLocalApp();
  ASSERT_EQ(model->localApps().size(), 1u);
  // The record holds the bundle's path and not the link's, because pickLocalApp resolves the link
  // before adding.
  EXPECT_EQ(model->localApps()[0].url, url(editor));
}

// An application whose icon cannot be found is added with the generic application icon,
// and takes custom artwork like any other.
TEST_F(ModelLocalApps, AnApplicationWithoutAnIconIsAddedWithTheGenericIcon) {
  // Three ways to lack an icon: an entry naming one that doesn't exist, an entry naming none, and
  // a bundle whose Info.plist names AppIcon.png without the file being there.
  const std::string cases[] = {
      write("Applications/unknown.desktop",
            "[Desktop Entry]\nType=Application\nName=Unknown Icon\nExec=sh\nIcon=kaleidrop-no-such-icon\n"),
      write("Applications/none.desktop", "[Desktop Entry]\nType=Application\nName=No Icon\nExec=sh\n"),
      bundle("Applications/Blank.app", "com.example.Blank", false),
  };
  // Compared byte for byte below, so it has to be drawn at 1024, the size of a captured original,
  // and encoded by the same pngData.
  const QByteArray generic = pngData(platform::genericAppIcon(1024));
  const auto model = makeModel();
  for (const std::string& path : cases) {
    standIn.filePanels.answer({path});
    model->pickLocalApp();
    EXPECT_EQ(model->note(), "") << path;
    // The addition selects the new app, so localApp() gives the record just made.
    const auto app = model->localApp();
    ASSERT_TRUE(app) << path;
    EXPECT_EQ(app->url, url(path));
    EXPECT_EQ(app->original, generic) << path;

    Style custom = model->style();
    custom.customIcon = pngData(testing::filledImage(64, 64, 0xffff0000));
    custom.artworkSource = ArtworkSource::custom;
    model->setStyle(custom);
    // Read from memory straight after the edit; the delayed save has no part in this check.
    EXPECT_EQ(model->localApp()->style, custom) << path;
  }
  // The three files make three records; none is taken for another although two share the same
  // generic icon.
  EXPECT_EQ(model->localApps().size(), std::size(cases));
}

TEST_F(ModelLocalApps, TurningOnThePlayerOfAListedMusicAppHappensOnce) {
  const std::string music = bundle("System/Applications/Music.app", "com.apple.Music");
  const auto model = storeWith({music});
  // Adding with enablePlayback false gives no player, even for a music app, so the next call has
  // something to turn on.
  EXPECT_FALSE(model->localApps()[0].isLiveIcon());
  presenters.log.clear();
  const int saves = rewards.saves;

  model->addLocalApp(url(music), true);
  PlayerOptions expected;
  // A player just turned on differs from default options in this one field: the album cover is off
  // until the user asks for it.
  expected.albumArtwork = false;
  EXPECT_EQ(model->localApps()[0].playback, expected);
  EXPECT_EQ(saved()[0].playback, expected);
  // Exactly one save for turning the player on. The second call below finds playback set, so it
  // selects the record and the count stays at saves + 1.
  EXPECT_EQ(rewards.saves, saves + 1);
  EXPECT_EQ(presenters.entries("custom.configure"), RecordingPresenters::Log{"custom.configure Apple Music"});

  model->addLocalApp(url(music), true);
  EXPECT_EQ(rewards.saves, saves + 1);
}

// Edits of one app are written once, a pause after the last; an unchanged style
// neither writes nor restarts the pause.
TEST_F(ModelLocalApps, EditsOfOneAppAreWrittenOnceAfterThePause) {
  const auto model = storeWith({bundle("Applications/Editor.app", "com.example.Editor")});
  const QUuid id = model->localApps()[0].id;
  // The addition has already saved the list, so the tests count saves from here and not from zero.
  const int saves = rewards.saves;
  QElapsedTimer clock;
  clock.start();
  for (int hue = 1; hue <= 5; ++hue) edit(*model, hue);
  // Sets the same style again; editLocal returns at the comparison and schedules nothing.
  model->setStyle(model->style());
  EXPECT_EQ(rewards.saves, saves);
  EXPECT_EQ(saved()[0].style.hue, std::nullopt);  // applied in memory only
  EXPECT_EQ(model->localApps()[0].style.hue, 5);

  ASSERT_TRUE(waitFor([&] { return !model->savePending(id); }));
  // The clock starts before the first edit, so the elapsed time covers at least the whole pause of
  // 35 ms; the bound of 30 leaves some room for the timer.
  EXPECT_GE(clock.elapsed(), 30);  // the pause, a tenth of 0.35 s
  EXPECT_EQ(rewards.saves, saves + 1);
  // Only the last of the five hues reaches the file: the save writes the record as it stands when
  // the pause ends.
  EXPECT_EQ(saved()[0].style.hue, 5);

  model->setStyle(model->style());
  EXPECT_FALSE(model->savePending(id));
}

// Each app has its own waiting save, but a save writes the whole list. The first one therefore
// also carries the other app's edit.
TEST_F(ModelLocalApps, TheFirstWaitingSaveWritesTheEditsOfEveryApp) {
  const auto model =
      storeWith({bundle("Applications/One.app", "com.example.One"), bundle("Applications/Two.app", "com.example.Two")});
  const QUuid one = model->localApps()[0].id;
  const QUuid two = model->localApps()[1].id;
  const int saves = rewards.saves;
  model->selectLocal(model->localApps()[0]);
  edit(*model, 10);
  model->selectLocal(model->localApps()[1]);
  edit(*model, 20);

  ASSERT_TRUE(waitFor([&] { return !model->savePending(one); }));
  EXPECT_EQ(saved()[0].style.hue, 10);
  // The second app's hue is in the file although only the first app's save has been waited for.
  EXPECT_EQ(saved()[1].style.hue, 20);
  ASSERT_TRUE(waitFor([&] { return !model->savePending(two); }));
  // The second app's own save still runs after the first has written its edit, which makes two in
  // all.
  EXPECT_EQ(rewards.saves, saves + 2);
}

TEST_F(ModelLocalApps, DraggingDecorationsMovesTheShownOverlayAtOnce) {
  const auto model = storeWith({bundle("Applications/Editor.app", "com.example.Editor")});
  Style style = model->style();
  style.dressUp = DressUp{.lights = true};
  model->setStyle(style);
  // The first setStyle only prepares the lights; clearing the log leaves the drag below as the one
  // source of entries.
  presenters.log.clear();
  // Removing a point is one of the four differences that count as a placement change. The unset
  // value against the set {2} makes the drag, and the overlay is refreshed without waiting for the
  // save.
  style.dressUp->removedPoints = std::set<int>{2};
  model->setStyle(style);
  EXPECT_EQ(presenters.entries("custom.refreshPlacement"), RecordingPresenters::Log{"custom.refreshPlacement Editor"});
}

TEST_F(ModelLocalApps, ADragOnAStyleNotOnDisplayMovesNothing) {
  // Set before the store starts, so that switching the separate style on opens the dark one for
  // editing.
  standIn.appearance.set(platform::Appearance::dark);
  const auto model = storeWith({bundle("Applications/Editor.app", "com.example.Editor")});
  Style lights;
  lights.dressUp = DressUp{.lights = true};
  model->setStyle(lights);
  model->setSeparateDarkAppearance(true);
  ASSERT_EQ(model->editingAppearance(), IconAppearance::dark);
  // The system turns light while the dark style stays open in the editor, so the style edited next
  // is no longer the one on display.
  standIn.appearance.set(platform::Appearance::light);
  // The change reaches the store through the event loop, so the test must let it run before
  // clearing the log.
  ASSERT_TRUE(waitFor([&] { return model->systemIconAppearance() == IconAppearance::light; }));
  presenters.log.clear();

  lights.dressUp->removedPoints = std::set<int>{1};
  model->setStyle(lights);
  EXPECT_TRUE(presenters.entries("custom.refreshPlacement").empty());
  // The edit itself is still kept, in the dark style; only the overlay stays where it was.
  EXPECT_EQ(model->localApps()[0].darkStyle, lights);
}

TEST_F(ModelLocalApps, RemovingAnAppDropsItsWaitingSaveAndTheSelection) {
  const auto model =
      storeWith({bundle("Applications/One.app", "com.example.One"), bundle("Applications/Two.app", "com.example.Two")});
  const LocalApp two = model->localApps()[1];
  // Opens the app's player editor, so that the removal also has an editor to release.
  model->music().playerEditor(two);
  // Leaves a delayed save waiting for Two, the app added last and so the selected one.
  edit(*model, 50);
  model->removeLocal(two);
  EXPECT_FALSE(model->savePending(two.id));
  EXPECT_EQ(model->selectedProfile(), std::nullopt);
  ASSERT_EQ(saved().size(), 1u);
  EXPECT_EQ(saved()[0].name(), "One");
  // Longer than the pause of 35 ms, so a save that had survived the removal would have run by now.
  QTest::qWait(60);
  EXPECT_EQ(saved().size(), 1u);
}

TEST_F(ModelLocalApps, TheSeparateDarkStyleStartsAsTheLightOneAndIsKept) {
  standIn.appearance.set(platform::Appearance::dark);
  const auto model = storeWith({bundle("Applications/Editor.app", "com.example.Editor")});
  // Edits the one style there is; its hue of 10 is what the dark style starts from.
  edit(*model, 10);
  model->setSeparateDarkAppearance(true);
  EXPECT_EQ(model->editingAppearance(), IconAppearance::dark);
  EXPECT_EQ(model->localApps()[0].darkStyle->hue, 10);
  edit(*model, 70);  // the dark style
  EXPECT_EQ(model->localApps()[0].style.hue, 10);
  // Switching off returns the editor to the light style but keeps the dark one in the record,
  // which is why 70 comes back below.
  model->setSeparateDarkAppearance(false);
  EXPECT_EQ(model->editingAppearance(), IconAppearance::light);
  EXPECT_EQ(model->style().hue, 10);
  model->setSeparateDarkAppearance(true);
  EXPECT_EQ(model->style().hue, 70);
  EXPECT_EQ(saved()[0].separateDarkAppearance, true);
  // Read without a wait: the switch writes the list as part of the change, and the hue of 70, set
  // in memory earlier, goes with it.
  EXPECT_EQ(saved()[0].darkStyle->hue, 70);
}

TEST_F(ModelLocalApps, ALiveIconKeepsOneStyle) {
  const std::string safari = bundle("Applications/Safari.app", "com.apple.Safari");
  LocalApp record{.id = QUuid::createUuid(), .url = url(safari), .bundleID = "com.apple.Safari"};
  // The compass makes this Safari record a live icon, for which the separate dark style isn't
  // supported.
  record.safariCompass = SafariCompass{};
  write("Metrigon/local-apps.json", QByteArray::fromStdString(encodeJsonText(std::vector{record})));
  const auto model = makeModel();
  const int saves = rewards.saves;
  // The guard returns before changeLocalApps, so the record stays equal to the stored one and the
  // save count doesn't move.
  model->setSeparateDarkAppearance(true);
  EXPECT_EQ(model->localApps()[0], record);
  EXPECT_EQ(rewards.saves, saves);
}

TEST_F(ModelLocalApps, TheCustomTilesFollowTheSystemAppearanceOncePerChange) {
  const auto model = storeWith({bundle("Applications/Editor.app", "com.example.Editor")});
  edit(*model, 10);
  model->setSeparateDarkAppearance(true);
  edit(*model, 20);  // the light style; the dark one keeps 10
  // Waits for the delayed save, so that what it logs is gone with the clear below and can't mix
  // with the entries of the appearance change.
  ASSERT_TRUE(waitFor([&] { return !model->savePending(model->localApps()[0].id); }));
  presenters.log.clear();

  standIn.appearance.set(platform::Appearance::dark);
  ASSERT_TRUE(waitFor([&] { return model->systemIconAppearance() == IconAppearance::dark; }));
  // A wake makes the store look at the appearance again. It finds the stored one and returns
  // early.
  standIn.wake.wake();  // the same appearance again
  // The whole log is compared, order included, so a second configure would fail the test.
  // Editor@10 shows that the tile took the dark style's hue and not the light style's 20.
  EXPECT_EQ(presenters.log,
            (RecordingPresenters::Log{"custom.configure Editor@10", "own.hasCustomArtwork false", "own.refresh"}));
  // The editor stays on the light style: the tiles follow the system, the editing appearance
  // doesn't.
  EXPECT_EQ(model->editingAppearance(), IconAppearance::light);
}

// A failed delayed save is shown whenever its app is selected, until a save of that
// app succeeds.
TEST_F(ModelLocalApps, AFailedSaveStaysWithItsApp) {
  const auto model =
      storeWith({bundle("Applications/One.app", "com.example.One"), bundle("Applications/Two.app", "com.example.Two")});
  const LocalApp one = model->localApps()[0];
  const LocalApp two = model->localApps()[1];
  const QString listFile = QString::fromStdString(data("local-apps.json"));
  // A folder in the place of the list file makes the save fail. The file has to go first, since
  // mkpath can't make a folder over it.
  ASSERT_TRUE(QFile::remove(listFile));
  ASSERT_TRUE(QDir().mkpath(listFile));
  edit(*model, 30);
  ASSERT_TRUE(waitFor([&] { return !model->savePending(two.id); }));
  // The wording comes from the system's error, so the test keeps the text and compares it later
  // instead of spelling it out.
  const std::string failure = model->note();
  EXPECT_FALSE(failure.empty());
  EXPECT_EQ(model->localApps()[1].style.hue, 30);  // kept for the next save

  // Selecting an app without a failure clears the note, though the other app's failure is still
  // kept.
  model->selectLocal(one);
  EXPECT_EQ(model->note(), "");
  model->selectLocal(two);
  EXPECT_EQ(model->note(), failure);

  ASSERT_TRUE(QDir(listFile).removeRecursively());
  // Needs a different hue: setting 30 again would equal the style in memory and schedule no save.
  edit(*model, 31);
  ASSERT_TRUE(waitFor([&] { return !model->savePending(two.id); }));
  // One successful save of the app removes its entry, so the selection below shows an empty note.
  EXPECT_TRUE(model->localErrors().empty());
  model->selectLocal(two);
  EXPECT_EQ(model->note(), "");
}

// The player options editor writes into the app's record; a save that failed leaves the
// list unsaved, so quitting writes it.
TEST_F(ModelLocalApps, PlayerOptionsAreSavedIntoTheRecordAndAFailedSaveIsWrittenOnQuit) {
  const auto model = storeWith({bundle("System/Applications/Music.app", "com.apple.Music")});
  const LocalApp music = model->localApps()[0];
  PlayerOptionsEditor& editor = model->music().playerEditor(music);
  editor.set(&PlayerOptions::template_, CoverTemplate::vinyl);
  // The option waits in the editor until flush; up to then the record on disk has no player at
  // all.
  EXPECT_FALSE(saved()[0].playback);
  editor.flush();
  ASSERT_TRUE(saved()[0].playback);
  EXPECT_EQ(saved()[0].playback->template_, CoverTemplate::vinyl);
  // Asking again for the same app gives the same editor, so the reference taken at the start may
  // be used throughout the test.
  EXPECT_EQ(&model->music().playerEditor(music), &editor);

  const QString listFile = QString::fromStdString(data("local-apps.json"));
  ASSERT_TRUE(QFile::remove(listFile));
  ASSERT_TRUE(QDir().mkpath(listFile));
  editor.set(&PlayerOptions::template_, CoverTemplate::jewel);
  editor.flush();
  EXPECT_FALSE(model->note().empty());
  // The failed save doesn't undo the option in memory, unlike a dismissed suggestion or an
  // addition, which are taken back.
  EXPECT_EQ(model->localApps()[0].playback->template_, CoverTemplate::jewel);

  ASSERT_TRUE(QDir(listFile).removeRecursively());
  // No further edit is made, so the list is written only because the store still knows it as
  // unsaved.
  model->flushForTermination();
  EXPECT_EQ(saved()[0].playback->template_, CoverTemplate::jewel);
}

TEST_F(ModelLocalApps, RemovingAMusicAppWritesItsWaitingOptionsFirst) {
  const auto model = storeWith({bundle("System/Applications/Music.app", "com.apple.Music"),
                                bundle("Applications/Other.app", "com.example.Other")});
  const LocalApp music = model->localApps()[0];
  PlayerOptionsEditor& editor = model->music().playerEditor(music);
  std::vector<std::optional<PlayerOptions>> written;
  // Reads the file at every save, so the test sees what was on disk before the removal as well as
  // after it.
  QObject::connect(model.get(), &Model::listSaved, [&] { written.push_back(saved()[0].playback); });
  editor.set(&PlayerOptions::keepPaused, false);
  model->removeLocal(music);
  ASSERT_GE(written.size(), 1u);
  // Record 0 must still be Music at the first save. Had the removal been written first, Other
  // would stand there, without a player, and the option would be lost.
  ASSERT_TRUE(written[0]);
  EXPECT_EQ(written[0]->keepPaused, false);
  EXPECT_EQ(saved().size(), 1u);
}

TEST_F(ModelLocalApps, DismissingASuggestionIsSavedOrUndone) {
  const auto model = storeWith({bundle("Applications/Editor.app", "com.example.Editor")});
  const LocalApp app = model->localApps()[0];
  const QString listFile = QString::fromStdString(data("local-apps.json"));
  ASSERT_TRUE(QFile::remove(listFile));
  ASSERT_TRUE(QDir().mkpath(listFile));
  model->dismissLiveSuggestion(app);
  // The failed save restores the former value, which was unset, so the suggestion is offered as
  // before.
  EXPECT_EQ(model->localApps()[0].liveSuggestionDismissed, std::nullopt);
  EXPECT_FALSE(model->note().empty());

  ASSERT_TRUE(QDir(listFile).removeRecursively());
  model->dismissLiveSuggestion(app);
  EXPECT_EQ(saved()[0].liveSuggestionDismissed, true);
}

TEST_F(ModelLocalApps, ExportingWritesTheStillIconAsPNG) {
  const auto model = storeWith({bundle("Applications/Editor.app", "com.example.Editor")});
  standIn.filePanels.answer({folder.file("Exported.png")});
  model->exportLocal(model->localApps()[0]);
  const QImage exported(QString::fromStdString(folder.file("Exported.png")));
  // The bundle's icon is only 32 pixels wide; the export has the size of the captured original.
  EXPECT_EQ(exported.size(), QSize(1024, 1024));
  // Checked at the centre, well away from the icon's edges.
  EXPECT_EQ(exported.pixelColor(512, 512), QColor(Qt::red));
  EXPECT_EQ(model->note(), "Saved to " + folder.file("Exported.png"));
  const platform::SavePanelRequest asked = standIn.filePanels.saveRequests.at(0);
  EXPECT_EQ(asked.allowedTypes, std::vector{platform::FileType::png});
  EXPECT_EQ(asked.suggestedName, "Editor.png");
  // Nothing has been exported yet, so no folder is remembered and the panel opens in Pictures.
  EXPECT_EQ(asked.directory, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString());
}

// The file's place is said once written, and the next export starts there; a failed
// export keeps the place it started from.
TEST_F(ModelLocalApps, ExportingSaysWhereTheFileWentAndStartsThereNextTime) {
  const auto model = storeWith({bundle("Applications/Editor.app", "com.example.Editor")});
  // Only Icons is made. The folder Missing stays absent, so the export into it fails when the file
  // is written.
  QDir().mkpath(QString::fromStdString(folder.file("Icons")));
  standIn.filePanels.answer({folder.file("Icons/Editor.png")});
  model->exportLocal(model->localApps()[0]);
  EXPECT_EQ(model->note(), "Saved to " + folder.file("Icons/Editor.png"));

  standIn.filePanels.answer({folder.file("Missing/Editor.png")});
  model->exportLocal(model->localApps()[0]);
  // The second panel opens where the first export went, before its own export fails.
  EXPECT_EQ(standIn.filePanels.saveRequests.back().directory, folder.file("Icons"));
  // True when the note doesn't begin with "Saved to ": the failure has replaced the message of
  // success.
  EXPECT_NE(model->note().rfind("Saved to ", 0), 0u);
  // A cancelled panel is enough here, since the request is recorded before the answer is used. It
  // shows that the failed export didn't change the folder.
  standIn.filePanels.answer({});
  model->exportLocal(model->localApps()[0]);
  EXPECT_EQ(standIn.filePanels.saveRequests.back().directory, folder.file("Icons"));
}

// The whole way from a stored record through the editing route to the exported file:
// default inks print black artwork in the dark ink everywhere.
TEST_F(ModelLocalApps, ExportingBlackArtworkInTwoInksGivesTheDarkInkEverywhere) {
  // Written as a stored record and not added from a bundle, so the original is exactly opaque
  // black at full size, with no capture in between.
  const LocalApp black{.id = QUuid::createUuid(),
                       .url = url(folder.file("Applications/Black.app")),
                       .bundleID = "com.example.Black",
                       .original = pngData(testing::filledImage(1024, 1024, 0xff000000))};
  write("Metrigon/local-apps.json", QByteArray::fromStdString(encodeJsonText(std::vector{black})));
  const auto model = makeModel();
  // The store selects this record when it starts, so style() and setStyle below work on it without
  // a call to selectLocal.
  ASSERT_EQ(model->selectedProfile(), black.id);
  Style style = model->style();
  style.treatment = ArtworkTreatment{.mode = ArtworkColorMode::inks};
  model->setStyle(style);

  standIn.filePanels.answer({folder.file("Black.png")});
  // Exported without waiting for the save: the treatment is already in the record in memory.
  model->exportLocal(model->localApps().at(0));
  EXPECT_EQ(model->note(), "Saved to " + folder.file("Black.png"));
  QImage exported(QString::fromStdString(folder.file("Black.png")));
  ASSERT_EQ(exported.size(), QSize(1024, 1024));
  // The pixels are compared as plain ARGB values, so the loaded image is first brought to that
  // format.
  exported.convertTo(QImage::Format_ARGB32);
  // Covers all 1024 × 1024 pixels, corners and edges included, so blending or a trace of black
  // anywhere would fail. ASSERT stops at the first wrong pixel.
  for (QRgb p : testing::argbPixels(exported)) ASSERT_EQ(p, qRgba(19, 31, 56, 255));
}

// A desktop entry's file id is no name; its localised Name is, when added and when
// read back in a later run, down to the exported file's name.
TEST_F(ModelLocalApps, ADesktopEntryGoesByItsLocalisedName) {
  // Held in an optional so that emplace can later end this setting and start the next one within
  // the same test.
  std::optional<testing::ScopedEnvironment> language(std::in_place, "LANGUAGE", "de");
  const std::string icon = folder.file("quill.png");
  ASSERT_TRUE(testing::filledImage(64, 64, 0xff3366cc).save(QString::fromStdString(icon)));
  const std::string entry = write("Applications/quillnotes.desktop",
                                  QByteArray::fromStdString("[Desktop Entry]\nType=Application\nName=Quill Notes\n"
                                                            "Name[de]=Federnotizen\nExec=sh\nIcon=" +
                                                            icon + "\n"));
  {
    // The inner block ends this store before the second one is made, as if the program had quit
    // and started again.
    const auto model = makeModel();
    presenters.log.clear();
    model->addLocalApp(url(entry), false);
    ASSERT_EQ(model->localApps().size(), 1u);
    EXPECT_EQ(model->localApps()[0].name(), "Federnotizen");
    EXPECT_EQ(presenters.entries("custom.configure"), RecordingPresenters::Log{"custom.configure Federnotizen"});
  }
  language.emplace("LANGUAGE", "en");
  // Reads the record back from the list file under the other language. The name changes from
  // Federnotizen to Quill Notes, so the one shown when the app was added isn't fixed in the
  // record.
  const auto model = makeModel();
  ASSERT_EQ(model->localApps().size(), 1u);
  EXPECT_EQ(model->localApps()[0].name(), "Quill Notes");
  // The panel is cancelled; the proposed name is in its request all the same, and no file is
  // needed.
  standIn.filePanels.answer({});
  model->exportLocal(model->localApps()[0]);
  EXPECT_EQ(standIn.filePanels.saveRequests.back().suggestedName, "Quill Notes.png");
}

TEST_F(ModelLocalApps, ExportingProposesTheAppsNameAndNeedsAnIcon) {
  // The list stays empty: exportLocal works on the record it is given and doesn't look it up.
  const auto model = makeModel();
  const struct {
    std::string path;
    std::string bundleID;
    std::string proposed;
  } cases[] = {
      {"/Applications/Spotify.app", "com.spotify.client", "Spotify.png"},
      {"/Applications/Safari.app/", "com.apple.Safari", "Safari.png"},
  };
  // The second path ends in a slash, as a folder's URL may, and must still give a name and not an
  // empty string.
  for (const auto& c : cases) {
    // No icon can be made from these bytes.
    const LocalApp app{.id = QUuid::createUuid(), .url = url(c.path), .bundleID = c.bundleID, .original = "none"};
    // The panel is answered, so the export gets past the choice of a file and fails only at the
    // rendering.
    standIn.filePanels.answer({folder.file(c.proposed)});
    model->exportLocal(app);
    EXPECT_EQ(standIn.filePanels.saveRequests.back().suggestedName, c.proposed);
    EXPECT_EQ(model->note(), "Couldn’t render the icon.");
    // The empty image is found before anything is written, so the chosen place stays without a
    // file.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder.file(c.proposed))));
  }
}

}  // namespace
}  // namespace kd
